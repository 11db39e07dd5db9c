#include "platform/Fonts.h"

namespace quarnel {

QFont StandInFont(int points) {
  QFont font(QString::fromLatin1(StandInFontFamily));
  font.setPixelSize(PointsToPixels(points));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  return font;
}

}  // namespace quarnel
