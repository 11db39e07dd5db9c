#include "platform/ButtonFace.h"

#include <QPalette>
#include <QWidget>

namespace quarnel {

namespace {

// The frame colour of the black fields, which keeps a dark button's outline visible on black.
const QColor DarkFaceOutline(192, 192, 192);

}  // namespace

void SetButtonFace(QWidget& button, const QColor& face) {
  QPalette palette = button.palette();
  palette.setColor(QPalette::Button, face);
  // Styles shade a button's bevel from these; the theme's would be drawn on a face they were not made for.
  palette.setColor(QPalette::Light, face.lighter(150));
  palette.setColor(QPalette::Midlight, face.lighter(125));
  palette.setColor(QPalette::Mid, face.darker(150));
  palette.setColor(QPalette::Dark, face.darker(200));
  if (face.lightness() < 128) palette.setColor(QPalette::Window, DarkFaceOutline);
  button.setPalette(palette);
}

}  // namespace quarnel
