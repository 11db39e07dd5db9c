#include "ui/main/Pictures.h"

namespace quarnel {

// The XPM arrays are declared static: they stay inside this file.
#include "ui/main/pictures/GridImage.xpm"
#include "ui/main/pictures/OImage.xpm"
#include "ui/main/pictures/XImage.xpm"

QImage GridPicture() { return QImage(GridImage_xpm); }
QImage XPicture() { return QImage(XImage_xpm); }
QImage OPicture() { return QImage(OImage_xpm); }

QImage WithWhiteTransparent(const QImage& image) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
    }
  }
  // Premultiplied is what the painter blends fastest; fully opaque and fully clear pixels keep their values.
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace quarnel
