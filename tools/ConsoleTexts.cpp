#include "tools/ConsoleTexts.h"

#include <cerrno>
#include <cstring>

#include "hexconv/HexFormat.h"
#include "hexconv/OutcomeTexts.h"

namespace quarnel {

namespace {

// The system's reason for an open that failed, in the words a user of this program needs; nothing
// when the report knows none.
std::string Reason(int error) {
  if (error == 0) return {};
  if (error == EINVAL) return " (not a regular file)";  // OpenSource's word for a pipe or a device
  if (error == ENXIO) return " (no program is reading the named pipe)";
  if (error == EISDIR) return " (it is a folder)";
  return std::string(" (") + std::strerror(error) + ")";
}

std::string CutShort(const ConversionReport& report) {
  return "missing end marker \"" + std::string(HexEndMarker) + "\" in " + report.path + ": the hex text was cut short";
}

}  // namespace

std::string ConsoleLine(const ConversionReport& report) {
  if (const std::optional<PathMessage> message = PathMessageFor(report)) {
    // Only a file that would not open has a reason worth adding; the other two are plain.
    const bool opening = report.outcome == ConversionOutcome::SourceUnreadable ||
                         report.outcome == ConversionOutcome::DestinationUnopenable;
    return OnOneLine(*message) + (opening ? Reason(report.errorNumber) : "");
  }
  switch (report.outcome) {
    case ConversionOutcome::Declined:
      return "Destination file already exists: " + report.path + " (use --force to replace it)";
    case ConversionOutcome::InvalidHeader: return InvalidHeaderText;
    case ConversionOutcome::EndMarkerMissing: return CutShort(report) + " (--partial converts what it holds)";
    case ConversionOutcome::Failed:
      if (report.action.empty()) return report.message;
      return report.action + ": " + report.path + " - " + std::strerror(report.errorNumber);
    case ConversionOutcome::SourceMissing:
    case ConversionOutcome::SameFile:
    case ConversionOutcome::SourceUnreadable:
    case ConversionOutcome::DestinationUnopenable:  // told above
    case ConversionOutcome::InvalidPairs:           // the result line quotes the line
    case ConversionOutcome::Stopped:
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect: break;
  }
  return ResultLine(report);
}

std::string PartialWarning(const ConversionReport& report) {
  return "warning: " + CutShort(report) + "; converted what it holds";
}

// Refused before its first line, a conversion has shown nothing but that it was starting.
std::string ResultLine(const ConversionReport& report) { return ResultText(report, PreparingText); }

}  // namespace quarnel
