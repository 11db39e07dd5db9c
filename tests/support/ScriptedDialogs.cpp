/*
 * Stands in for the program's dialogs in tests: each call records what would be shown, runs the
 * onShow hook if one is set, and returns at once. Message boxes and file dialogs then take their
 * answers from two separate queues, oldest first. A missing answer fails the test but still
 * returns a value, so the code under test runs on.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace quarnel {

std::vector<std::string> ScriptedDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const ShownDialog& d : shown_) {
    if (d.type == ShownDialog::Type::Message || d.type == ShownDialog::Type::ErrorBox) texts.push_back(d.text);
  }
  return texts;
}

void ScriptedDialogs::Clear() {
  shown_.clear();
  messageAnswers_.clear();
  fileAnswers_.clear();
}

MessageResult ScriptedDialogs::ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) {
  ShownDialog d;
  d.type = ShownDialog::Type::Message;
  d.text = text;
  d.caption = MessageCaption(kind);
  d.kind = kind;
  d.buttons = buttons;
  shown_.push_back(d);
  // The hook gets the local copy, which stays valid even if it clears the record. The queue is
  // read only afterwards, so a change the hook makes to it counts for this box.
  if (onShow) onShow(d);
  if (!messageAnswers_.empty()) {
    const MessageResult answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    if (buttons == MessageButtons::Ok && answer != MessageResult::Ok) {
      ADD_FAILURE() << "scripted answer other than OK for an OK-only box: " << text;
    }
    return answer;
  }
  if (buttons == MessageButtons::Ok) return MessageResult::Ok;
  ADD_FAILURE() << "no scripted answer for the box: " << text;
  return MessageResult::Cancel;
}

void ScriptedDialogs::ShowErrorBox(const std::string& text) {
  ShownDialog d;
  d.type = ShownDialog::Type::ErrorBox;
  d.text = text;
  d.caption = ApplicationTitle();
  d.kind = MessageKind::Error;
  shown_.push_back(d);
  if (onShow) onShow(d);
}

std::optional<std::string> ScriptedDialogs::NextFile(const char* what) {
  if (fileAnswers_.empty()) {
    ADD_FAILURE() << "no scripted answer for the " << what << " dialog";
    return std::nullopt;
  }
  // Open and save dialogs draw on the same queue, so their answers must be queued in the order the
  // dialogs come.
  auto answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
  ShownDialog d;
  d.type = ShownDialog::Type::OpenFile;
  d.request = request;
  shown_.push_back(d);
  if (onShow) onShow(d);
  return NextFile("open");
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  ShownDialog d;
  d.type = ShownDialog::Type::SaveFile;
  d.request = request;
  shown_.push_back(d);
  if (onShow) onShow(d);
  return NextFile("save");
}

}  // namespace quarnel
