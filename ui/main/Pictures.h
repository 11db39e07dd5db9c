#pragma once
// The main window's three 16-colour pictures (made by pictures/make-pictures.py, compiled in).

#include <QImage>

namespace quarnel {

// 80 x 60: red frame, yellow and blue dividers, white elsewhere.
QImage GridPicture();
// 88 x 64: a red X on white.
QImage XPicture();
// 88 x 64: a green O on white.
QImage OPicture();

// image in 32 bits per pixel with every pixel of exactly pure white made fully transparent, so that
// drawing it leaves the destination showing there.
QImage WithWhiteTransparent(const QImage& image);

}  // namespace quarnel
