#include "app/StandardErrorDialogs.h"

#include <cstdio>

namespace quarnel {

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "quarnel: %s\n", OneLine(text).c_str()); }

}  // namespace

std::string OneLine(const std::string& text) {
  std::string line;
  bool breaking = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      breaking = true;
      continue;
    }
    if (breaking && !line.empty()) line += ' ';
    breaking = false;
    line += c;
  }
  return line;
}

MessageResult StandardErrorDialogs::ShowMessage(const std::string& text, MessageKind /*kind*/, MessageButtons buttons) {
  Say(text);
  // A question nobody answers is not a yes: nothing is replaced or discarded on its account.
  return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
}

void StandardErrorDialogs::ShowErrorBox(const std::string& text) { Say(text); }

std::optional<std::string> StandardErrorDialogs::OpenFile(const FileDialogRequest& /*request*/) { return std::nullopt; }

std::optional<std::string> StandardErrorDialogs::SaveFile(const FileDialogRequest& /*request*/) { return std::nullopt; }

}  // namespace quarnel
