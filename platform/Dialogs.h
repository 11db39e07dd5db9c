#pragma once
// Which Dialogs the windows ask: the Qt dialogs of a running program, or a double a test installs, so
// every box and dialog can be answered and checked without a person. Also the application title that
// plain boxes and the standard error box carry.

#include <string>

#include "dialogs/Dialogs.h"

namespace quarnel {

// The Dialogs in force: the one installed last by a live DialogsOverride, else the Qt dialogs.
Dialogs& CurrentDialogs();

// Installs dialogs for its lifetime (tests); overrides nest and restore in reverse order.
class DialogsOverride {
 public:
  explicit DialogsOverride(Dialogs& dialogs);
  ~DialogsOverride();
  DialogsOverride(const DialogsOverride&) = delete;
  DialogsOverride& operator=(const DialogsOverride&) = delete;

 private:
  Dialogs* previous_;
};

// The application's title: caption of plain boxes and of the standard error box. Set once at start-up.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// The caption a message box of this kind carries.
std::string MessageCaption(MessageKind kind);

// Shows an error's message in the standard error box of the current dialogs.
void ShowStandardError(const std::string& message);

}  // namespace quarnel
