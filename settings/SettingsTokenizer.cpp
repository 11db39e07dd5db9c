#include "settings/SettingsTokenizer.h"

namespace quarnel {

namespace {
// The C locale's white space; CR never arrives, text mode drops it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

bool SettingsTokenizer::Next(SettingsToken& token) {
  token.head.clear();
  token.length = 0;
  while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  const std::size_t start = at_;
  while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
  token.length = at_ - start;
  token.head.assign(text_.substr(start, std::min(token.length, SettingsToken::KeptBytes)));
  return token.length > 0;
}

}  // namespace quarnel
