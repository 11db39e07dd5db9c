#include "platform/QtDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "platform/QtTranslations.h"

namespace quarnel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Qt's file dialog closes with its name field's completion list still open: the list is a popup of its
// own that holds the pointer grab until the dialog is destroyed, after the dialog has left the screen. A
// click made in that moment goes to the vanished list and is lost. Hiding the list first hands the
// pointer back before the dialog goes. Only the dialog's own lists are hidden, each once: hiding one
// that is already hidden does nothing.
class FileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void done(int result) override {
    for (QCompleter* completer : findChildren<QCompleter*>()) {
      if (QWidget* list = completer->popup(); list != nullptr && list->isVisible()) list->hide();
    }
    QFileDialog::done(result);
  }
};

// Qt's file dialog keeps its history, last folder and view in Qt's settings, which it writes to
// ~/.config/QtProject.conf when it closes. This program writes nothing but its own files, so Qt's
// settings get a folder that cannot be made (inside a device file, for every user, root included): Qt
// then reads and writes nothing there, and every dialog opens as a first one does, where the program
// asks (the windows remember the last path chosen themselves).
void KeepQtSettingsInMemory() {
  static const bool kept = [] {
    const QString nowhere = QStringLiteral("/dev/null/quarnel-keeps-no-qt-settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    return true;
  }();
  (void)kept;
}

std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  KeepQtSettingsInMemory();
  // Owned by the window that asks, so it gets no taskbar entry of its own and stays above that window.
  // The message boxes stay unowned: they are centred on the screen, not on a window.
  FileDialog dialog(QApplication::activeWindow());
  // Qt's own window in Qt's words, laid out as they read: right to left where the desktop's language is
  // (the program's own windows and boxes stay left to right).
  dialog.setLayoutDirection(QtWordsDirection());
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // Qt's own dialog shows each filter's description as given (the details hidden below are the real
  // patterns); a desktop's native dialog would show the patterns too.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex >= 0 && request.filterIndex < filters.size() ? request.filterIndex : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.initialName.empty()) dialog.selectFile(Q(request.initialName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
  QStringList result;
  for (const FilterEntry& entry : ParseFilterList(filter)) {
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) patterns << (pattern == "*.*" ? QString("*") : Q(pattern));
    if (patterns.isEmpty()) patterns << "*";
    result << Q(entry.description) + " (" + patterns.join(' ') + ")";
  }
  return result;
}

MessageResult QtDialogs::ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) {
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, Q(MessageCaption(kind)),
                  Q(text), QMessageBox::NoButton, nullptr);
  if (buttons == MessageButtons::Ok) {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return MessageResult::Ok;
  }
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Yes);
  // The title bar's close button and Esc both answer Cancel.
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == box.button(QMessageBox::Yes)) return MessageResult::Yes;
  if (clicked == box.button(QMessageBox::No)) return MessageResult::No;
  return MessageResult::Cancel;
}

void QtDialogs::ShowErrorBox(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, Q(ApplicationTitle()), Q(text), QMessageBox::Ok, nullptr);
  box.exec();
}

std::optional<std::string> QtDialogs::OpenFile(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogRequest& request) {
  // QFileDialog asks before it accepts an existing file (no DontConfirmOverwrite option).
  return RunFileDialog(request, QFileDialog::AcceptSave);
}

}  // namespace quarnel
