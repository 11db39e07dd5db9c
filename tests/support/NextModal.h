#pragma once
// Answering the modal box or dialog that the code under test opens next, as a person would, with a
// watchdog: should it still be open after a while, the test fails and the dialog is closed, so that a
// dialog nobody answers fails the test instead of stalling the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace quarnel::test {

// Dialog: QMessageBox, QFileDialog or any other QDialog. Make one just before the call that opens the
// dialog: action runs on it as soon as events are processed, so the dialog's own event loop must be the
// first to process them. A dialog of another kind, or none, fails the test; so does a dialog still open
// after patience, which is then closed.
template <class Dialog>
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(Dialog&)> action,
                       std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    QTimer::singleShot(0, &context_, [this, action = std::move(action)] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " open";
        return;
      }
      seen_ = dialog;
      action(*dialog);
    });
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, &context_, [this] {
      // The dialog answered, or else whatever dialog is open instead.
      QDialog* open = !seen_.isNull() ? seen_.data() : qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (open == nullptr || !open->isVisible()) return;
      ADD_FAILURE() << "the " << open->metaObject()->className() << " did not close";
      open->reject();
    });
    watchdog_.start(patience);
  }
  OnNextModal(const OnNextModal&) = delete;
  OnNextModal& operator=(const OnNextModal&) = delete;

 private:
  QObject context_;  // the pending action and the watchdog end with the helper
  QTimer watchdog_;
  QPointer<Dialog> seen_;
};

}  // namespace quarnel::test
