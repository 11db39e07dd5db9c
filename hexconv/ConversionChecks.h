#pragma once
// The steps both conversions take before they open any file, and the reports they share.

#include <exception>
#include <optional>
#include <string>

#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// Each check returns the outcome when the conversion must end there, already reported to the host;
// nothing when it may go on.
// The source exists.
std::optional<ConversionOutcome> CheckSource(ConverterHost& host, const std::string& source);
// The destination is not the source (source empty: none to compare), and an existing destination may
// be replaced (asking when confirmOverwrite is set). A name chosen in the save dialog replaces
// destination and is compared with the source again.
std::optional<ConversionOutcome> CheckDestination(ConverterHost& host, const std::string& source,
                                                  std::string& destination, bool confirmOverwrite);
// Both, in that order.
std::optional<ConversionOutcome> CheckSourceAndDestination(ConverterHost& host, const std::string& source,
                                                           std::string& destination, bool confirmOverwrite);

// Reports an outcome that concerns path alone (SameFile, SourceUnreadable, DestinationUnopenable, ...)
// and returns it. errorNumber: the system's reason, where the caller knows it.
ConversionOutcome ReportRefusal(ConverterHost& host, ConversionOutcome outcome, const std::string& path,
                                int errorNumber = 0);

// Ends a conversion that got as far as its files: sets report's outcome, reports it and returns it.
ConversionOutcome ReportEnd(ConverterHost& host, ConversionReport& report, ConversionOutcome outcome);

// Notes in report what an error raised while converting says of itself: its message, and for a file's
// error the operation, the file and the system's error number.
void NoteFailure(ConversionReport& report, const std::exception& error);

}  // namespace quarnel
