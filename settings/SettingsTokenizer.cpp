#include "settings/SettingsTokenizer.h"

namespace quarnel {

namespace {
// The C locale's white space; CR never arrives, text mode drops it.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

bool SettingsTokenizer::Next(SettingsToken& token) {
  token.head.clear();
  token.length = 0;
  int c = reader_.Get();
  while (c >= 0 && IsBlank(c)) c = reader_.Get();
  while (c >= 0 && !IsBlank(c)) {
    if (token.length < SettingsToken::KeptBytes) token.head.push_back(static_cast<char>(c));
    ++token.length;
    c = reader_.Get();
  }
  return token.length > 0;
}

}  // namespace quarnel
