#pragma once
// The Dialogs of a running program: QMessageBox and QFileDialog, modal, centred on the screen.

#include <QString>
#include <QStringList>

#include "platform/Dialogs.h"

namespace quarnel {

class QtDialogs final : public Dialogs {
 public:
  MessageResult ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) override;
  void ShowErrorBox(const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
};

// Qt's name filters for a filter list: "Description (p1 p2)", the description exactly as given. Qt
// filters by the patterns in the last parentheses, which a dialog with HideNameFilterDetails does not
// show, so "Compressed (*.zip, *.rar)" keeps its own text while the real patterns do the matching.
// "*.*" becomes "*", because here a file name need not contain a dot.
QStringList QtNameFilters(const std::string& filter);

}  // namespace quarnel
