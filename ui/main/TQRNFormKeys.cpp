// Playing without a pointer: the digit keys place marks, and two more keys start a match and exit.
#include <QAction>
#include <QKeyEvent>
#include <QShortcut>

#include "ui/main/TQRNForm.h"

namespace quarnel {

int TQRNForm::CellOfKey(int Key, Qt::KeyboardModifiers Shift) {
  // With Num Lock off the keypad sends its second meanings; the key is the same place on the pad.
  static constexpr struct {
    int key;
    int digit;
  } KeypadNavigation[] = {
      {Qt::Key_Home, 7},  {Qt::Key_Up, 8},  {Qt::Key_PageUp, 9}, {Qt::Key_Left, 4},     {Qt::Key_Clear, 5},
      {Qt::Key_Right, 6}, {Qt::Key_End, 1}, {Qt::Key_Down, 2},   {Qt::Key_PageDown, 3},
  };
  // Ctrl, Alt and Meta with a digit mean something else to the desktop. Shift is left alone: a key counts
  // by what it types, a digit where the layout's digits need Shift, punctuation where Shift makes them so.
  if (Shift.testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
  int digit = 0;
  if (Key >= Qt::Key_1 && Key <= Qt::Key_9) {
    digit = Key - Qt::Key_0;
  } else if (Shift.testFlag(Qt::KeypadModifier)) {
    for (const auto& entry : KeypadNavigation) {
      if (entry.key == Key) digit = entry.digit;
    }
  }
  if (digit == 0) return -1;
  // 7 8 9 is the top row, 1 2 3 the bottom one; cells count backwards from the top-left cell 8.
  const int row = 2 - (digit - 1) / 3;
  const int column = (digit - 1) % 3;
  return 8 - (3 * row + column);
}

void TQRNForm::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) {
  const int cell = CellOfKey(Key, Shift);
  if (cell < 0) return;
  Key = 0;
  // Exactly a pointer release over the middle of the cell, so the match flow cannot tell them apart.
  const Rect& r = board_.cellRects[cell];
  FormMouseUp(this, Qt::NoButton, Shift, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TQRNForm::keyPressEvent(QKeyEvent* event) {
  // A held key repeats; a pointer cannot release twice without pressing again.
  if (event->isAutoRepeat() && CellOfKey(event->key(), event->modifiers()) >= 0) return event->accept();
  int key = event->key();
  FormKeyDown(this, key, event->modifiers());
  if (key == 0) return event->accept();
  QMainWindow::keyPressEvent(event);
}

void TQRNForm::BuildKeys() {
  // Beside the keys the menu shows, not instead of them; they reach the same menu commands.
  auto* start = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
  connect(start, &QShortcut::activated, menu_.StartGame1, &QAction::trigger);
  auto* exit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(exit, &QShortcut::activated, menu_.Exit1, &QAction::trigger);
}

}  // namespace quarnel
