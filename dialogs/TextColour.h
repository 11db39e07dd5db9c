#pragma once
// The colour of a text a window shows, as 8-bit RGB, and the colour two windows share. No Qt here: a
// core that decides a text's colour (the converter's outcome texts, hexconv/WindowTexts.h) and the
// windows that paint it use the same definitions; platform/QtColour.h turns one into a QColor.

#include <cstdint>

namespace quarnel {

struct TextColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const TextColour&, const TextColour&) = default;
};

// Texts that inform and ask nothing: the converter's two notes and its progress while it converts, the
// main window's frame counter. A light blue.
inline constexpr TextColour InfoColour{34, 170, 238};

}  // namespace quarnel
