#pragma once
// The window font. The layouts name "MS Sans Serif", which this platform lacks; Liberation Sans stands in,
// set by pixel size so that text looks the same at every screen density.

#include <QFont>

namespace quarnel {

inline constexpr const char* StandInFontFamily = "Liberation Sans";

// Character height in pixels of a point size at 96 dots per inch: 8 -> 11, 10 -> 13, 14 -> 19.
constexpr int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

// The stand-in face, regular, at the pixel height of points, for drawing at devicePixelRatio device
// pixels per window pixel. Glyphs are drawn without antialiasing, as the bitmap face it replaces was,
// so every text pixel has exactly the colour asked for.
//
// At ratio 1 the face is fully hinted: every glyph advance is a whole number of pixels and the strokes
// sit on the pixel grid, as a bitmap face's do. At any other ratio it is not hinted at all. Qt lays a
// text out at the window's pixel size but draws the glyphs at the device's, and hinting makes the two
// disagree: "w" hinted at 11 pixels is a pixel wider than its design, while the glyph drawn at 22 is
// not, so at ratio 2 the words would come apart ("brow se"). Unhinted, both follow the design, the letters
// keep their spacing at every ratio, and the device's pixels keep the strokes sharp.
QFont StandInFont(int points, qreal devicePixelRatio);

// The same for the screens this program draws on: unhinted when any of them has a ratio other than 1
// (a window may move between screens and keeps its font), hinted otherwise.
QFont StandInFont(int points);

// For names a person chose or typed (paths, a name read from a hex file): the stand-in face as above,
// but a letter it lacks (Chinese, Hebrew, Arabic, Thai...) is drawn from another installed font that has
// it, instead of as an empty box. Letters the stand-in has are drawn exactly as StandInFont draws them.
QFont NameFont(int points);

}  // namespace quarnel
