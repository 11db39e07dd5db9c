#pragma once
// The dialogs of a program that nobody is answering any more, as after a logout's signal: every message
// is one line on standard error, every question is cancelled, no file is chosen. Nothing waits.

#include "dialogs/Dialogs.h"

namespace quarnel {

class StandardErrorDialogs : public Dialogs {
 public:
  MessageResult ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) override;
  void ShowErrorBox(const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
};

// A box's text as one line: its runs of line breaks each become one space.
std::string OneLine(const std::string& text);

}  // namespace quarnel
