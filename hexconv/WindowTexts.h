#pragma once
// The converter window's words for how a conversion ended: its boxes, and the text and colour of its
// progress field. No Qt here; the window shows them, the tests' host records them.

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/Dialogs.h"
#include "hexconv/ConversionOutcome.h"

namespace quarnel {

struct WindowTexts {
  struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
  };
  // Text colours of the progress field. The window sets BusyColour before a conversion starts; an
  // outcome only ever switches to the other two.
  static constexpr Colour BusyColour{34, 170, 238};
  static constexpr Colour YellowColour{255, 255, 0};
  static constexpr Colour RedColour{255, 0, 0};
  // The progress field's text while a conversion starts.
  inline static const char* const PreparingText = "Preparing to convert...";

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
