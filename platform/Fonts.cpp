/*
 * Builds the window fonts in steps: the two-argument form sets every property, the one-argument
 * form supplies the screen ratio, and NameFont changes only the style strategy.
 */
#include "platform/Fonts.h"

#include <QGuiApplication>

namespace quarnel {

QFont StandInFont(int points, qreal devicePixelRatio) {
  QFont font(QString::fromLatin1(StandInFontFamily));
  font.setPixelSize(PointsToPixels(points));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  font.setHintingPreference(devicePixelRatio == 1.0 ? QFont::PreferFullHinting : QFont::PreferNoHinting);
  return font;
}

QFont StandInFont(int points) {
  // The largest ratio of all screens: 1 only when every screen has 1.
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  return StandInFont(points, ratio);
}

QFont NameFont(int points) {
  QFont font = StandInFont(points);
  // Replaces the whole strategy, which drops NoFontMerging; NoAntialias has to be named again to
  // stay.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace quarnel
