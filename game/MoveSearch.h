#pragma once
// The computer's move: a complete minimax search with alpha-beta cut-offs over the rest of the game, with
// the order of the cells shuffled afresh at every position. Scores are seen from X's side: -1 X wins,
// 0 draw, +1 O wins. The three difficulties run the same search; Laddy and Doofis may in addition switch,
// at the top level only, to a later cell whose score merely equals the best so far.
//
// Every position the search visits is counted, and the random draws are taken in one fixed order (the
// shuffle of a position before any of its children, a tie draw right after the top-level child it
// judges), so a seeded game replays move for move.

#include <cstdint>

#include "game/Board.h"
#include "game/PlayerConfig.h"
#include "game/Random.h"

namespace quarnel {

using Score = std::int16_t;

// The remainder (of a draw modulo 100) above which Laddy and Doofis switch on a tie; -1 for Smart Alec,
// which never switches.
constexpr int TieThreshold(AIDifficulty difficulty) {
  switch (difficulty) {
    case AIDifficulty::Laddy: return 85;
    case AIDifficulty::Doofis: return 60;
    case AIDifficulty::SmartAlec: break;
  }
  return -1;
}

// Shuffles the nine cell indexes of order in place. Each slot in turn keeps its value when a draw's
// remainder modulo 100 is 50 or less; otherwise it swaps with the slot given by the first further draw
// whose remainder modulo 9 differs from its own index.
void ShuffleMoveOrder(std::int8_t (&order)[CellCount], RandomSource& random);

class MoveSearch {
 public:
  MoveSearch(AIDifficulty difficulty, RandomSource& random);

  // The value of board with X (SearchX) or O (SearchO) to move. depth 0 is the top level, where the best
  // cell is chosen; beta is the upper bound X lowers, alpha the lower bound O raises (2 and -2 at the
  // top). Precondition at depth 0: at least one empty cell and no line of either mark (below the top
  // level any board the game can reach is fine). Returns -1, 0 or +1.
  Score SearchX(BoardWord board, int depth, int beta, int alpha) { return Search(board, XMark, depth, beta, alpha); }
  Score SearchO(BoardWord board, int depth, int beta, int alpha) { return Search(board, OMark, depth, beta, alpha); }

  // Positions counted (search calls made) since construction.
  std::int32_t Positions() const { return positions_; }
  // The cell the last top-level search chose, 0..8; -1 before the first one.
  int BestCell() const { return bestCell_; }

 private:
  // mover: the mark to move, 1 or 2.
  Score Search(BoardWord board, Mark mover, int depth, int beta, int alpha);

  RandomSource& random_;
  const int tieThreshold_;
  int bestCell_ = -1;
  std::int32_t positions_ = 0;
};

struct MoveChoice {
  int cell;                // 0..8, empty before the move
  std::int32_t positions;  // positions the search counted, the top level included
};

// The move of the side playing mark (1 X, 2 O) on board at the given difficulty; board itself is left as
// it is. Precondition: at least one empty cell and no line of either mark.
MoveChoice ChooseMove(BoardWord board, Mark mark, AIDifficulty difficulty, RandomSource& random);

}  // namespace quarnel
