#pragma once
// Splits a text-mode file into whitespace-separated tokens in bounded memory: a token may be any length,
// but only its first KeptBytes bytes are kept, which is all the settings format ever looks at.

#include <cstddef>
#include <string>

#include "files/TextFile.h"

namespace quarnel {

struct SettingsToken {
  static constexpr std::size_t KeptBytes = 16;
  std::string head;        // the token's first min(length, KeptBytes) bytes
  std::size_t length = 0;  // the whole token's length in bytes
};

class SettingsTokenizer {
 public:
  explicit SettingsTokenizer(TextFileReader& reader) : reader_(reader) {}

  // Reads the next token. False when no token is left: at the end of the file, at a 0x1A byte, or
  // after a read error (the reader's ReadFailed() tells which).
  bool Next(SettingsToken& token);

 private:
  TextFileReader& reader_;
};

}  // namespace quarnel
