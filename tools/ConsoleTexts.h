#pragma once
// The command line's words for how a conversion ended, told as lines on stderr. The result lines and
// the refusals that name a file are the converter window's words (hexconv/OutcomeTexts.h), set on one
// line; the rest (the --force hint, the system's reason, a cut text's warning) is the command line's own.

#include <string>

#include "hexconv/ConversionOutcome.h"

namespace quarnel {

// The one line for a report that did not succeed: what went wrong, with the system's reason in brackets
// where the report has one; the result line where that says it best (an invalid pair, quoted).
std::string ConsoleLine(const ConversionReport& report);
// The warning for a hex text without its end marker that --partial converted all the same.
std::string PartialWarning(const ConversionReport& report);
// The result line that --verbose prints: the figures of a conversion that ran to its end, or where it
// stopped. For scripts that read both, it keeps the words the converter window's progress field has
// for the same outcome; a text without its end marker is told by the warning line, not here.
std::string ResultLine(const ConversionReport& report);

}  // namespace quarnel
