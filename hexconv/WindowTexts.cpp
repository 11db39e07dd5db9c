/*
 * Turns the report of an ended conversion into the boxes, progress text and colour to show, and
 * shows nothing itself. WindowTextsFor gets the result line from ResultText, then chooses by
 * outcome: Progress builds an ending without a box, Refusal one with a box. Some cases then set
 * one more field on the struct before returning it.
 */
#include "hexconv/WindowTexts.h"

#include "hexconv/OutcomeTexts.h"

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

// Without a colour the field keeps the one it has, as after Completed and Stopped.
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
  std::string result = ResultText(report, progressNow);
  // Each case returns, so result is moved from once at most.
  switch (report.outcome) {
    case ConversionOutcome::Completed: return Progress(std::move(result));
    case ConversionOutcome::CountNotCorrect: return Progress(std::move(result), WindowTexts::WarningColour);
    // The text ran out before its marker: whole, or cut short on the way here. Nothing tells which.
    case ConversionOutcome::EndMarkerMissing:
      return Progress(std::move(result) + EndMarkerMissingNote, WindowTexts::WarningColour);
    case ConversionOutcome::SourceMissing:
    case ConversionOutcome::SameFile:
      // The dereference relies on PathMessageFor giving a message for this outcome; the same holds
      // for the two outcomes below.
      return Refusal(InABox(*PathMessageFor(report)), std::move(result), WindowTexts::WarningColour);
    case ConversionOutcome::SourceUnreadable:
    case ConversionOutcome::DestinationUnopenable:
      return Refusal(InABox(*PathMessageFor(report)), std::move(result), WindowTexts::ErrorColour);
    case ConversionOutcome::Declined: {
      WindowTexts texts = Refusal("Conversion process aborted.", std::move(result), WindowTexts::WarningColour);
      // Plain takes the application title as caption; Refusal leaves the default kind, captioned
      // "Error".
      texts.boxKind = MessageKind::Plain;
      return texts;
    }
    case ConversionOutcome::InvalidHeader:
      return Refusal(InvalidHeaderText, std::move(result), WindowTexts::ErrorColour);
    case ConversionOutcome::InvalidPairs: {
      WindowTexts texts = Refusal(InvalidPairsText(report), std::move(result), WindowTexts::ErrorColour);
      texts.progressFirst = true;
      return texts;
    }
    case ConversionOutcome::Stopped: return Progress(std::move(result));
    case ConversionOutcome::Failed: {
      WindowTexts texts = Refusal(
          std::string("Error occured in function: ") + (toHex ? "ConvertBinToHex" : "ConvertHexToBin") + "()",
          std::move(result), WindowTexts::ErrorColour);
      // Shown ahead of the box that names the function, so two boxes appear.
      texts.standardError = report.message;
      return texts;
    }
  }
  // Reached only by an outcome matching no case: empty progress text, no box, colour unchanged.
  return {};
}

}  // namespace quarnel
