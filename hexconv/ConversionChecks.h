#pragma once
// The steps both conversions take before they open any file, and the reports they share.

#include <optional>
#include <string>

#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// Checks, in this order, that the source exists, that the destination is not the source, and that
// an existing destination may be replaced (asking when confirmOverwrite is set). A name chosen in the
// save dialog replaces destination and is checked against the source again. Returns the outcome when
// the conversion must end here, already reported to the host; nothing when it may go on.
std::optional<ConversionOutcome> CheckSourceAndDestination(ConverterHost& host, const std::string& source,
                                                           std::string& destination, bool confirmOverwrite);

// The two open failures, reported as both conversions report them.
ConversionOutcome ReportUnreadableSource(ConverterHost& host, const std::string& source);
ConversionOutcome ReportUnopenableDestination(ConverterHost& host, const std::string& destination);

// The exception path: the error's own message in the standard error box, then the box naming the
// routine ("ConvertBinToHex", "ConvertHexToBin"). The caller closes its files and sets the progress field.
void ReportConversionError(ConverterHost& host, const std::string& message, const char* routine);

}  // namespace quarnel
