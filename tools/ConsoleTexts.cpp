#include "tools/ConsoleTexts.h"

#include <cerrno>
#include <cstring>

#include "hexconv/HexFormat.h"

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

// The result of a conversion that ran to its end: the digits or bytes written, and the count check.
std::string Converted(const ConversionReport& report) {
  if (report.direction == ConversionDirection::ToBin) {
    return "Process completed - Lines converted: " + std::to_string(report.line - 1) +
           " - Bin bytes written: " + std::to_string(report.written);
  }
  return "100% - Process completed. Hex bytes written: " + std::to_string(report.written) +
         (report.outcome == ConversionOutcome::CountNotCorrect ? " (count NOT correct)" : " (correct count)");
}

}  // namespace

std::string ConsoleLine(const ConversionReport& report) {
  const std::string& path = report.path;
  switch (report.outcome) {
    case ConversionOutcome::SourceMissing: return "Source file not found: " + path + " - Conversion aborted.";
    case ConversionOutcome::SameFile:
      return "Source and destination are the same file: " + path + " - Conversion aborted.";
    case ConversionOutcome::Declined:
      return "Destination file already exists: " + path + " (use --force to replace it)";
    case ConversionOutcome::SourceUnreadable:
      return "Unable to open file for reading: " + path + " - Please make sure the disk / file is accessible." +
             Reason(report.errorNumber);
    case ConversionOutcome::DestinationUnopenable:
      return "Unable to open / create file for writing: " + path + " - Please make sure the disk is accessible." +
             Reason(report.errorNumber);
    case ConversionOutcome::InvalidHeader: return "Error, source file has invalid hex file header. Process cancelled.";
    case ConversionOutcome::EndMarkerMissing: return CutShort(report) + " (--partial converts what it holds)";
    case ConversionOutcome::Failed:
      if (report.action.empty()) return report.message;
      return report.action + ": " + path + " - " + std::strerror(report.errorNumber);
    case ConversionOutcome::InvalidPairs:  // the result line quotes the line
    case ConversionOutcome::Stopped:
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect: break;
  }
  return ResultLine(report);
}

std::string PartialWarning(const ConversionReport& report) {
  return "warning: " + CutShort(report) + "; converted what it holds";
}

std::string ResultLine(const ConversionReport& report) {
  const bool toHex = report.direction == ConversionDirection::ToHex;
  const std::string percent = std::to_string(report.percent) + "%";
  switch (report.outcome) {
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect:
    case ConversionOutcome::EndMarkerMissing: return Converted(report);
    case ConversionOutcome::SourceMissing: return "Process aborted. No source file found.";
    case ConversionOutcome::SameFile: return "Process aborted. Destination is the source file.";
    case ConversionOutcome::Declined: return "Conversion aborted by user.";
    case ConversionOutcome::SourceUnreadable: return "Error loading source file.";
    case ConversionOutcome::DestinationUnopenable: return "Error opening / creating destination file.";
    case ConversionOutcome::InvalidHeader:
      // Refused before its first line, the conversion had shown nothing but that it was starting.
      return "Preparing to convert... - Process stopped. Invalid or corrupt hex file.";
    case ConversionOutcome::InvalidPairs:
      return "Error - Process cancelled. Invalid hex pairs encountered at line: " + std::to_string(report.line) +
             " - Line value: " + report.lineText;
    case ConversionOutcome::Stopped:
      return toHex ? percent + " - Process cancelled by user."
                   : "Processing line: " + std::to_string(report.line) + " - Process cancelled by user.";
    case ConversionOutcome::Failed:
      return toHex ? percent + " - Error occured. Process stopped."
                   : "Error occured at line " + std::to_string(report.line - 1) + " - Process stopped.";
  }
  return {};
}

}  // namespace quarnel
