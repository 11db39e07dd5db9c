#pragma once
// The window font. The layouts name "MS Sans Serif", which this platform lacks; Liberation Sans stands in,
// set by pixel size so that text looks the same at every screen density.

#include <QFont>

namespace quarnel {

inline constexpr const char* StandInFontFamily = "Liberation Sans";

// Character height in pixels of a point size at 96 dots per inch: 8 -> 11, 10 -> 13, 14 -> 19.
constexpr int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

// The stand-in face, regular, at the pixel height of points. Glyphs are drawn without antialiasing, as
// the bitmap face it replaces was, so every text pixel has exactly the colour asked for, and fully
// hinted, so every glyph advance is a whole number of pixels.
QFont StandInFont(int points);

}  // namespace quarnel
