#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QString>

#include "platform/QtDialogs.h"

namespace quarnel {

namespace {

Dialogs* installed = nullptr;
std::string applicationTitle;

}  // namespace

Dialogs& CurrentDialogs() {
  if (installed != nullptr) return *installed;
  static QtDialogs qtDialogs;
  return qtDialogs;
}

DialogsOverride::DialogsOverride(Dialogs& dialogs) : previous_(installed) { installed = &dialogs; }

DialogsOverride::~DialogsOverride() { installed = previous_; }

void SetApplicationTitle(const std::string& title) {
  applicationTitle = title;
  // The application name, not its display name: Qt would append a display name to every window caption.
  QCoreApplication::setApplicationName(QString::fromStdString(title));
}

std::string ApplicationTitle() { return applicationTitle; }

std::string MessageCaption(MessageKind kind) {
  return kind == MessageKind::Error ? std::string("Error") : ApplicationTitle();
}

void ShowStandardError(const std::string& message) { CurrentDialogs().ShowErrorBox(StandardErrorText(message)); }

}  // namespace quarnel
