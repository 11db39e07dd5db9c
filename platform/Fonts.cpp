#include "platform/Fonts.h"

namespace quarnel {

QFont StandInFont(int points) {
  QFont font(QString::fromLatin1(StandInFontFamily));
  font.setPixelSize(PointsToPixels(points));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  // Whole-pixel glyph advances, as a bitmap face has: a text's width no longer depends on where it was
  // split, and the strokes stay crisp.
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace quarnel
