#pragma once
// The converter window's words for how a conversion ended: its boxes, and the text and colour of its
// progress field, from the words it shares with the command line (OutcomeTexts.h). No Qt here; the
// window shows them, the tests' host records them.

#include <optional>
#include <string>

#include "dialogs/Dialogs.h"
#include "dialogs/TextColour.h"
#include "hexconv/ConversionOutcome.h"
#include "hexconv/OutcomeTexts.h"

namespace quarnel {

struct WindowTexts {
  using Colour = TextColour;
  // Text colours of the progress field. The window sets BusyColour before a conversion starts; an
  // outcome only ever switches to one of the other two.
  static constexpr Colour BusyColour = InfoColour;
  // Yellow: refused before it began (no source, the source as destination, declined), a count that is
  // off, a text cut short.
  static constexpr Colour WarningColour{255, 255, 0};
  // Red: a file that would not open, a hex text found invalid, a conversion that failed on the way.
  static constexpr Colour ErrorColour{255, 0, 0};
  // The application's standard error box with an error's own message, shown first.
  std::optional<std::string> standardError;
  // Then a box with the OK button only.
  std::optional<std::string> box;
  MessageKind boxKind = MessageKind::Error;
  // The progress field: its new text, and its new colour (nothing: unchanged).
  std::string progress;
  std::optional<Colour> colour;
  // The field changes before the boxes show, rather than after them.
  bool progressFirst = false;
};

// Appended to the result line of a hex text read back without its end marker, in yellow.
inline constexpr const char* EndMarkerMissingNote = " (end marker ZZ missing: the text may be cut short)";

// The texts for report; progressNow is what the progress field holds when the conversion ends.
WindowTexts WindowTextsFor(const ConversionReport& report, const std::string& progressNow);

// The overwrite question's text for an existing destination.
std::string OverwriteQuestion(const std::string& path);

}  // namespace quarnel
