/*
 * Turns a grid of characters into the window's icon: each character picks an entry of a 16-colour
 * table or leaves its pixel transparent, and the finished image is wrapped as a pixmap in the
 * icon.
 */
#include "ui/converter/ConverterIcon.h"

#include <QPixmap>

#include <array>

namespace quarnel {

namespace {

// One character a pixel: "." transparent, "0".."F" an entry of the classic 16-colour palette.
constexpr std::array<const char*, 16> Art = {
    ".0000000000.....", ".0FFFFFFFF00....", ".0FFFFFFFF070...", ".0FFFFFFFF0770..",
    ".0FFFFFFFF00000.", ".0FFFFFFFFFFFF0.", ".0FCCFCCFCCFCC0.", ".0FFFFFFFFFFFF0.",
    ".0F99F99F99F990.", ".0FFFFFFFFFFFF0.", ".0FCCFCCFCCFCC0.", ".0FFFFFFFFFFFF0.",
    ".0F22F22F22FFF0.", ".0FFFFFFFFFFFF0.", ".0FFFFFFFFFFFF0.", ".00000000000000.",
};

constexpr std::array<QRgb, 16> Palette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Takes the digits 0-9 and the capitals A-F only: "C" gives 67 - 65 + 10 = 12, while "." would
// give -2, so the caller must sort that out first.
int PaletteIndex(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

QImage ConverterIconImage() {
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char c = Art[static_cast<std::size_t>(y)][x];
      image.setPixel(x, y, c == '.' ? 0u : Palette[static_cast<std::size_t>(PaletteIndex(c))]);
    }
  }
  return image;
}

QIcon ConverterIcon() { return QIcon(QPixmap::fromImage(ConverterIconImage())); }

}  // namespace quarnel
