#pragma once
// A Dialogs double for window tests: records every box and dialog the program shows and answers from a
// script. Install it with DialogsOverride. An OK-only box needs no scripted answer; a Yes/No/Cancel box
// or a file dialog without one fails the running test and answers Cancel / nothing.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace quarnel {

struct ShownDialog {
  enum class Type { Message, ErrorBox, OpenFile, SaveFile };
  Type type = Type::Message;
  std::string text;                       // the box's text (empty for file dialogs)
  std::string caption;                    // the box's caption (empty for file dialogs)
  MessageKind kind = MessageKind::Plain;  // Message only; the standard error box records Error
  MessageButtons buttons = MessageButtons::Ok;
  FileDialogRequest request;  // file dialogs only
};

class ScriptedDialogs final : public Dialogs {
 public:
  // Answers are taken in the order given, the message answers and the file answers separately.
  void AnswerMessage(MessageResult result) { messageAnswers_.push_back(result); }
  void AnswerFile(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }

  // Runs while a box or dialog "is open", after it was recorded and before it answers; lets a test act
  // as the user would at that moment (e.g. check what the window looks like behind the box).
  std::function<void(const ShownDialog&)> onShow;

  const std::vector<ShownDialog>& Shown() const { return shown_; }
  // Texts of the message boxes and error boxes, in order.
  std::vector<std::string> Texts() const;
  bool AllAnswersUsed() const { return messageAnswers_.empty() && fileAnswers_.empty(); }
  void Clear();

  MessageResult ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) override;
  void ShowErrorBox(const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;

 private:
  std::optional<std::string> NextFile(const char* what);

  std::vector<ShownDialog> shown_;
  std::deque<MessageResult> messageAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
};

}  // namespace quarnel
