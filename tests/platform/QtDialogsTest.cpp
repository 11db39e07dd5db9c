// The real Qt message boxes, driven by keys the way a person answers them: which button Enter presses,
// what Esc and the title bar's close button answer. A box that stays open fails the test in seconds.
#include "platform/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quarnel {
namespace {

// Runs action on the message box the code under test opens next. Should the box still be open after a
// few seconds, the watchdog closes it and fails the test instead of letting it hang.
class OnNextBox {
 public:
  explicit OnNextBox(std::function<void(QMessageBox&)> action) {
    QTimer::singleShot(0, [action] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        ADD_FAILURE() << "no message box open";
        return;
      }
      action(*box);
    });
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the message box did not close";
        box->done(QMessageBox::Cancel);
      }
    });
    watchdog_.start(5000);
  }

 private:
  QTimer watchdog_;
};

void Press(QMessageBox& box, Qt::Key key) {
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &box;
  QTest::keyClick(target, key);
}

TEST(QtDialogs, TheDefaultOfAYesNoCancelBoxIsYes) {
  QtDialogs dialogs;
  bool yesIsDefault = false;
  OnNextBox answer([&](QMessageBox& box) {
    yesIsDefault = box.defaultButton() == box.button(QMessageBox::Yes);
    Press(box, Qt::Key_Return);
  });
  EXPECT_EQ(dialogs.ShowMessage("Overwrite this file?", MessageKind::Error, MessageButtons::YesNoCancel),
            MessageResult::Yes);
  EXPECT_TRUE(yesIsDefault);
}

struct KeyCase {
  const char* label;
  MessageButtons buttons;
  std::function<void(QMessageBox&)> act;
  MessageResult expected;
};

TEST(QtDialogs, EveryWayOfLeavingABoxGivesItsAnswer) {
  const KeyCase cases[] = {
      {"Enter on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { Press(b, Qt::Key_Enter); },
       MessageResult::Yes},
      {"Esc on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { Press(b, Qt::Key_Escape); },
       MessageResult::Cancel},
      {"close on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { b.close(); },
       MessageResult::Cancel},
      {"No clicked", MessageButtons::YesNoCancel, [](QMessageBox& b) { b.button(QMessageBox::No)->click(); },
       MessageResult::No},
      {"Cancel clicked", MessageButtons::YesNoCancel,
       [](QMessageBox& b) { b.button(QMessageBox::Cancel)->click(); }, MessageResult::Cancel},
      {"Enter on OK", MessageButtons::Ok, [](QMessageBox& b) { Press(b, Qt::Key_Return); }, MessageResult::Ok},
      {"Esc on OK", MessageButtons::Ok, [](QMessageBox& b) { Press(b, Qt::Key_Escape); }, MessageResult::Ok},
  };
  QtDialogs dialogs;
  for (const KeyCase& c : cases) {
    OnNextBox answer(c.act);
    EXPECT_EQ(dialogs.ShowMessage("Question", MessageKind::Plain, c.buttons), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace quarnel
