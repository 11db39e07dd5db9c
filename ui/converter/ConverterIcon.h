#pragma once

#include <QIcon>
#include <QImage>

namespace quarnel {

// The converter window's 16 x 16 picture, 16 colours: a dog-eared page of digit pairs.
// Pixels outside the drawing are fully transparent.
QImage ConverterIconImage();
QIcon ConverterIcon();

}  // namespace quarnel
