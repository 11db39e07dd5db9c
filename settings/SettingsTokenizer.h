#pragma once
// Splits the settings file's text into whitespace-separated tokens: a token may be any length, but only
// its first KeptBytes bytes are kept, which is all the settings format ever looks at.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

struct SettingsToken {
  static constexpr std::size_t KeptBytes = 16;
  std::string head;        // the token's first min(length, KeptBytes) bytes
  std::size_t length = 0;  // the whole token's length in bytes
};

class SettingsTokenizer {
 public:
  // text: the file's text as text mode reads it (CRs gone, cut at a 0x1A byte); it must outlive this.
  explicit SettingsTokenizer(std::string_view text) : text_(text) {}

  // Reads the next token. False when no token is left.
  bool Next(SettingsToken& token);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace quarnel
