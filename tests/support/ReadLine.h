#pragma once
// Whole lines from a text-mode reader, for tests that check what a file reads as line by line.

#include <cstddef>
#include <string>

#include "files/TextFile.h"

namespace quarnel::test {

// The next line without its LF. At most maxChars characters are kept; the rest of the line is
// skipped. False when no character at all was left to read.
inline bool ReadLine(TextFileReader& reader, std::string& line, std::size_t maxChars = std::string::npos) {
  constexpr std::size_t PieceChars = 4096;
  line.clear();
  TextFileReader::LinePiece piece = reader.ReadLinePiece(PieceChars);
  if (piece.text.empty() && piece.atEnd) return false;
  for (;;) {
    line.append(piece.text.substr(0, maxChars - line.size()));
    if (!piece.goesOn) return true;
    piece = reader.ReadLinePiece(PieceChars);
  }
}

}  // namespace quarnel::test
