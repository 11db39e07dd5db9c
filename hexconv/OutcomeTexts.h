#pragma once
// The words for how a conversion ended, written once for every program that tells it: the result line
// (the converter window's progress field, quarnel-hex --verbose) and the message of a refusal that
// names a file. The window sets such a message in a box, the path on a line of its own; the command
// line keeps it on one line. Colours, boxes and the command line's own words (its --force hint, the
// system's reason) stay with each program. No Qt here.

#include <optional>
#include <string>

#include "hexconv/ConversionOutcome.h"

namespace quarnel {

// What a conversion shows while it starts, before its first progress point.
inline constexpr const char* PreparingText = "Preparing to convert...";

// A refusal that names a file: lead, the path, and what to do or what happened next.
struct PathMessage {
  std::string lead;  // ends with ":"
  std::string path;
  std::string advice;
  bool pathOnOwnLine = true;  // in a box, the path sits between blank lines rather than after the lead
};

// The message in a box: "lead\n\npath\n\nadvice" (or "lead path\n\nadvice").
std::string InABox(const PathMessage& message);
// The message as one line: "lead path - advice".
std::string OnOneLine(const PathMessage& message);

// The refusal of report that names its file (no source, the source as destination, a file that would not
// open); nothing for any other outcome.
std::optional<PathMessage> PathMessageFor(const ConversionReport& report);

// The error of a hex text whose first line is not the header.
inline constexpr const char* InvalidHeaderText = "Error, source file has invalid hex file header. Process cancelled.";
// The error of a line that is no run of digit pairs, at its line number.
std::string InvalidPairsText(const ConversionReport& report);

// The result line of report, where a conversion ended; progressNow is what the progress field held then
// (an invalid header is told after it). A text read without its end marker gets the plain result: each
// program tells the missing marker its own way.
std::string ResultText(const ConversionReport& report, const std::string& progressNow);

}  // namespace quarnel
