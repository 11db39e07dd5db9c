#pragma once
// The steps both conversions take before they open any file, and the reports they share.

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

// The refusal of a destination that is the source file itself.
ConversionOutcome ReportSameFile(ConverterHost& host, const std::string& destination);

// The two open failures, reported as both conversions report them.
ConversionOutcome ReportUnreadableSource(ConverterHost& host, const std::string& source);
ConversionOutcome ReportUnopenableDestination(ConverterHost& host, const std::string& destination);

// The exception path: the error's own message in the standard error box, then the box naming the
// routine ("ConvertBinToHex", "ConvertHexToBin"). The caller closes its files and sets the progress field.
void ReportConversionError(ConverterHost& host, const std::string& message, const char* routine);

}  // namespace quarnel
