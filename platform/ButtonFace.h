#pragma once
// The faces of buttons whose captions carry fixed colours (black, green, red on the side windows). The
// desktop's theme gives buttons its own face, dark in a dark theme, where those captions could not be
// read; such a button keeps the face its colour was chosen for, in every theme. Qt only.

#include <QColor>

class QWidget;

namespace quarnel {

// The light face of the default desktop the captions were chosen on: the specified green reads on it at
// 4.5:1, black at 18:1.
inline const QColor LightFace(240, 240, 240);

// Gives button (a push button, or a spin box's arrow buttons) face in every state, and the light outline
// a style draws around a dark face (the outline is a shade of the window colour, black on the side
// windows). Red, 3.5:1 on the light face and below 4:1 on any light face, takes the black of its window
// (5.3:1).
void SetButtonFace(QWidget& button, const QColor& face);

}  // namespace quarnel
