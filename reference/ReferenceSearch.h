#pragma once
// A second, deliberately plain implementation of the move search, written straight from the rules: the
// line table walked cell by cell, one function per side, every draw through the RandomSource interface.
// Tests compare the real search with it on many positions and seeds, so a faster way of doing a step
// cannot quietly change what is searched, what is counted or the order of the draws; the benchmarks
// time it beside the real one. Its home is neither the tests nor the benchmarks, since both use it.

#include <cstdint>

#include "game/Board.h"
#include "game/PlayerConfig.h"
#include "game/Random.h"

namespace quarnel::reference {

class ReferenceSearch {
 public:
  ReferenceSearch(AIDifficulty difficulty, RandomSource& random) : difficulty_(difficulty), random_(random) {}

  int positions = 0;
  int bestCell = -1;

  int SearchX(BoardWord board, int depth, int beta, int alpha) {
    ++positions;
    if (LineOf(2, board)) return 1;
    int best = 2;
    int order[9];
    Shuffle(order);
    int switches = 0;
    for (int k = 0; k < 9; ++k) {
      const int c = order[k];
      if (MarkAt(board, c) != 0) continue;
      BoardWord next = board;
      PlaceMark(next, c, 1);
      const int v = SearchO(next, depth + 1, beta, alpha);
      if (depth == 0 && v == best && switches < 2 && Switches()) {
        bestCell = c;
        ++switches;
      }
      if (v < best) {
        best = v;
        if (depth == 0) bestCell = c;
      }
      if (v < beta) beta = v;
      if (alpha >= beta) return beta;
    }
    return best == 2 ? 0 : best;
  }

  int SearchO(BoardWord board, int depth, int beta, int alpha) {
    ++positions;
    if (LineOf(1, board)) return -1;
    int best = -2;
    int order[9];
    Shuffle(order);
    int switches = 0;
    for (int k = 0; k < 9; ++k) {
      const int c = order[k];
      if (MarkAt(board, c) != 0) continue;
      BoardWord next = board;
      PlaceMark(next, c, 2);
      const int v = SearchX(next, depth + 1, beta, alpha);
      if (depth == 0 && v == best && switches < 2 && Switches()) {
        bestCell = c;
        ++switches;
      }
      if (v > best) {
        best = v;
        if (depth == 0) bestCell = c;
      }
      if (v > alpha) alpha = v;
      if (alpha >= beta) return alpha;
    }
    return best == -2 ? 0 : best;
  }

 private:
  static bool LineOf(int mark, BoardWord board) {
    for (int line = 0; line < 8; ++line) {
      int k = 0;
      while (k < 3 && MarkAt(board, WinLines[3 * line + k]) == mark) ++k;
      if (k == 3) return true;
    }
    return false;
  }

  void Shuffle(int (&order)[9]) {
    for (int i = 0; i < 9; ++i) order[i] = i;
    for (int i = 0; i < 9; ++i) {
      if (random_.Draw() % 100 <= 50) continue;
      int j = random_.Draw() % 9;
      while (j == i) j = random_.Draw() % 9;
      const int held = order[i];
      order[i] = order[j];
      order[j] = held;
    }
  }

  // Called only when the other three conditions of a tie switch hold, so a draw is taken only then.
  bool Switches() {
    switch (difficulty_) {
      case AIDifficulty::SmartAlec: return false;
      case AIDifficulty::Laddy: return random_.Draw() % 100 > 85;
      case AIDifficulty::Doofis: return random_.Draw() % 100 > 60;
    }
    return false;
  }

  AIDifficulty difficulty_;
  RandomSource& random_;
};

}  // namespace quarnel::reference
