#pragma once
// A position is one 32-bit word: cell i holds its mark in bits 2i (low) and 2i + 1; bits 18..31 stay 0.
// Cells run backwards through reading order: 8 is the top-left cell, 0 the bottom-right one.

#include <algorithm>
#include <array>
#include <cstdint>

namespace quarnel {

using Mark = std::uint8_t;  // 0 empty, 1 X, 2 O; 3 never occurs
using BoardWord = std::uint32_t;

inline constexpr Mark EmptyMark = 0;
inline constexpr Mark XMark = 1;
inline constexpr Mark OMark = 2;
inline constexpr int CellCount = 9;

// The eight lines, three cells each, in the order the win test walks them.
// The table keeps one group of three cells per line.
// clang-format off
inline constexpr std::uint8_t WinLines[24] = {
    8, 7, 6,  5, 4, 3,  2, 1, 0,   // rows, top to bottom
    7, 4, 1,  8, 5, 2,  6, 3, 0,   // middle, left and right columns
    8, 4, 0,  6, 4, 2,             // the two diagonals
};
// clang-format on

// cell: 0..8. Returns the mark held there.
constexpr Mark MarkAt(BoardWord board, int cell) { return static_cast<Mark>((board >> (2 * cell)) & 3u); }

// Only sets bits: the caller places a mark into an empty cell.
constexpr void PlaceMark(BoardWord& board, int cell, Mark mark) { board |= static_cast<BoardWord>(mark) << (2 * cell); }

namespace detail {

// For each entry of WinLines, the word with a 1 in the low bit of each of its three cells. Multiplying
// it by a mark gives that line filled with the mark; by 3, both bits of the line's cells. The cells sit
// two bits apart, so neither product carries from one cell into the next.
constexpr std::array<BoardWord, 8> MakeLineLowBits() {
  std::array<BoardWord, 8> lows{};
  for (int line = 0; line < 8; ++line) {
    for (int k = 0; k < 3; ++k) lows[line] |= BoardWord{1} << (2 * WinLines[3 * line + k]);
  }
  return lows;
}

inline constexpr std::array<BoardWord, 8> LineLowBits = MakeLineLowBits();

}  // namespace detail

// mark: 1 or 2. True when every cell of some line holds it. The search calls this at every position it
// counts, so it compares whole lines at once instead of walking cell by cell; the answer is the same.
constexpr bool HasThreeInRow(Mark mark, BoardWord board) {
  return std::ranges::any_of(detail::LineLowBits,
                             [board, mark](BoardWord low) { return (board & (low * 3u)) == low * mark; });
}

}  // namespace quarnel
