#pragma once
// A text colour of the Qt-free code (dialogs/TextColour.h) as Qt paints it.

#include <QColor>

#include "dialogs/TextColour.h"

namespace quarnel {

inline QColor ToQColor(const TextColour& colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace quarnel
