#include "hexconv/WindowTexts.h"

namespace quarnel {

namespace {

using Colour = WindowTexts::Colour;

WindowTexts Refusal(std::string box, std::string progress, Colour colour) {
  WindowTexts texts;
  texts.box = std::move(box);
  texts.progress = std::move(progress);
  texts.colour = colour;
  return texts;
}

WindowTexts Progress(std::string progress, std::optional<Colour> colour = std::nullopt) {
  WindowTexts texts;
  texts.progress = std::move(progress);
  texts.colour = colour;
  return texts;
}

}  // namespace

std::string OverwriteQuestion(const std::string& path) {
  return "Destination file already exists:\n\n" + path + "\n\nOverwrite this file?";
}

WindowTexts WindowTextsFor(const ConversionReport& report, const std::string& progressNow) {
  const bool toHex = report.direction == ConversionDirection::ToHex;
  const std::string percent = std::to_string(report.percent) + "%";
  const std::string& path = report.path;
  switch (report.outcome) {
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect:
    case ConversionOutcome::EndMarkerMissing: {
      if (!toHex) {
        const std::string result = "Process completed - Lines converted: " + std::to_string(report.line - 1) +
                                   " - Bin bytes written: " + std::to_string(report.written);
        // The text ran out before its marker: whole, or cut short on the way here. Nothing tells which.
        if (report.outcome == ConversionOutcome::EndMarkerMissing) {
          return Progress(result + EndMarkerMissingNote, WindowTexts::WarningColour);
        }
        return Progress(result);
      }
      const std::string result = "100% - Process completed. Hex bytes written: " + std::to_string(report.written);
      if (report.outcome == ConversionOutcome::CountNotCorrect) {
        return Progress(result + " (count NOT correct)", WindowTexts::WarningColour);
      }
      return Progress(result + " (correct count)");
    }
    case ConversionOutcome::SourceMissing:
      return Refusal("Source file not found: " + path + "\n\nConversion aborted.",
                     "Process aborted. No source file found.", WindowTexts::WarningColour);
    case ConversionOutcome::SameFile:
      return Refusal("Source and destination are the same file:\n\n" + path + "\n\nConversion aborted.",
                     "Process aborted. Destination is the source file.", WindowTexts::WarningColour);
    case ConversionOutcome::Declined: {
      WindowTexts texts = Refusal("Conversion process aborted.", "Conversion aborted by user.",
                                  WindowTexts::WarningColour);
      texts.boxKind = MessageKind::Plain;
      return texts;
    }
    case ConversionOutcome::SourceUnreadable:
      return Refusal(
          "Unable to open file for reading:\n\n" + path + "\n\nPlease make sure the disk / file is accessible.",
          "Error loading source file.", WindowTexts::ErrorColour);
    case ConversionOutcome::DestinationUnopenable:
      return Refusal(
          "Unable to open / create file for writing:\n\n" + path + "\n\nPlease make sure the disk is accessible.",
          "Error opening / creating destination file.", WindowTexts::ErrorColour);
    case ConversionOutcome::InvalidHeader:
      return Refusal("Error, source file has invalid hex file header. Process cancelled.",
                     progressNow + " - Process stopped. Invalid or corrupt hex file.", WindowTexts::ErrorColour);
    case ConversionOutcome::InvalidPairs: {
      const std::string where = "Error - Process cancelled. Invalid hex pairs encountered at line: " +
                                std::to_string(report.line);
      WindowTexts texts = Refusal(where, where + " - Line value: " + report.lineText, WindowTexts::ErrorColour);
      texts.progressFirst = true;
      return texts;
    }
    case ConversionOutcome::Stopped:
      return Progress(toHex ? percent + " - Process cancelled by user."
                            : "Processing line: " + std::to_string(report.line) + " - Process cancelled by user.");
    case ConversionOutcome::Failed: {
      WindowTexts texts = Refusal(
          std::string("Error occured in function: ") + (toHex ? "ConvertBinToHex" : "ConvertHexToBin") + "()",
          toHex ? percent + " - Error occured. Process stopped."
                : "Error occured at line " + std::to_string(report.line - 1) + " - Process stopped.",
          WindowTexts::ErrorColour);
      texts.standardError = report.message;
      return texts;
    }
  }
  return {};
}

}  // namespace quarnel
