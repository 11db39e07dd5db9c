/*
 * Turns a conversion report into the words shown to the user. PathMessageFor picks the parts of a
 * refusal that names a file, and InABox or OnOneLine then joins those parts for the place they are
 * shown in. ResultText works apart from them and gives one line for the same report, worded by
 * direction where the two directions count different things. Nothing here keeps state: the texts
 * depend on the arguments alone.
 */
#include "hexconv/OutcomeTexts.h"

namespace quarnel {

std::string InABox(const PathMessage& message) {
  // With pathOnOwnLine false, lead and path share a line: "Source file not found: a.bin", a blank
  // line, then the advice.
  return message.lead + (message.pathOnOwnLine ? "\n\n" : " ") + message.path + "\n\n" + message.advice;
}

std::string OnOneLine(const PathMessage& message) { return message.lead + " " + message.path + " - " + message.advice; }

std::optional<PathMessage> PathMessageFor(const ConversionReport& report) {
  const std::string& path = report.path;
  switch (report.outcome) {
    case ConversionOutcome::SourceMissing:
      // The only refusal here that sets pathOnOwnLine to false; the others keep the default of
      // true.
      return PathMessage{"Source file not found:", path, "Conversion aborted.", false};
    case ConversionOutcome::SameFile:
      return PathMessage{"Source and destination are the same file:", path, "Conversion aborted."};
    case ConversionOutcome::SourceUnreadable:
      return PathMessage{"Unable to open file for reading:", path, "Please make sure the disk / file is accessible."};
    case ConversionOutcome::DestinationUnopenable:
      return PathMessage{"Unable to open / create file for writing:", path, "Please make sure the disk is accessible."};
    // Outcomes without a file message are listed rather than left to a default, so a compiler that
    // checks switches can report a new enumerator.
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect:
    case ConversionOutcome::Declined:
    case ConversionOutcome::InvalidHeader:
    case ConversionOutcome::InvalidPairs:
    case ConversionOutcome::Stopped:
    case ConversionOutcome::EndMarkerMissing:
    case ConversionOutcome::Failed: break;
  }
  return std::nullopt;
}

std::string InvalidPairsText(const ConversionReport& report) {
  return "Error - Process cancelled. Invalid hex pairs encountered at line: " + std::to_string(report.line);
}

std::string ResultText(const ConversionReport& report, const std::string& progressNow) {
  const bool toHex = report.direction == ConversionDirection::ToHex;
  const std::string percent = std::to_string(report.percent) + "%";
  switch (report.outcome) {
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect:
    case ConversionOutcome::EndMarkerMissing:
      if (!toHex) {
        return "Process completed - Lines converted: " + std::to_string(report.line - 1) +
               " - Bin bytes written: " + std::to_string(report.written);
      }
      // The "100%" is fixed text, whatever report.percent holds.
      return "100% - Process completed. Hex bytes written: " + std::to_string(report.written) +
             (report.outcome == ConversionOutcome::CountNotCorrect ? " (count NOT correct)" : " (correct count)");
    case ConversionOutcome::SourceMissing: return "Process aborted. No source file found.";
    case ConversionOutcome::SameFile: return "Process aborted. Destination is the source file.";
    case ConversionOutcome::Declined: return "Conversion aborted by user.";
    case ConversionOutcome::SourceUnreadable: return "Error loading source file.";
    case ConversionOutcome::DestinationUnopenable: return "Error opening / creating destination file.";
    // The one outcome that uses progressNow; the caller must pass the field's text as it was
    // before this result replaces it.
    case ConversionOutcome::InvalidHeader: return progressNow + " - Process stopped. Invalid or corrupt hex file.";
    case ConversionOutcome::InvalidPairs: return InvalidPairsText(report) + " - Line value: " + report.lineText;
    case ConversionOutcome::Stopped:
      return toHex ? percent + " - Process cancelled by user."
                   : "Processing line: " + std::to_string(report.line) + " - Process cancelled by user.";
    case ConversionOutcome::Failed:
      return toHex ? percent + " - Error occured. Process stopped."
                   : "Error occured at line " + std::to_string(report.line - 1) + " - Process stopped.";
  }
  // Every case above returns, so only a value without a case gets this empty text.
  return {};
}

}  // namespace quarnel
