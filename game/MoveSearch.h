#pragma once
// The computer's move: a complete minimax search with alpha-beta cut-offs over the rest of the game, with
// the order of the cells shuffled afresh at every position. Scores are seen from X's side: -1 X wins,
// 0 draw, +1 O wins. The three difficulties run the same search; Laddy and Doofis may in addition switch,
// at the top level only, to a later cell whose score merely equals the best so far.
//
// Every position the search visits is counted, and the random draws are taken in one fixed order (the
// shuffle of a position before any of its children, a tie draw right after the top-level child it
// judges), so a seeded game replays move for move. The search is a template on the random source so that
// a concrete generator costs no virtual call per draw; RandomSource itself works as well.

#include <cstdint>

#include "game/Board.h"
#include "game/LcgShuffle.h"
#include "game/MatchState.h"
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
template <typename Random>
void ShuffleMoveOrder(std::int8_t (&order)[CellCount], Random& random) {
  for (int i = 0; i < CellCount; ++i) {
    // Draws are 0..32767, so unsigned remainders equal the signed ones and cost less.
    if (static_cast<unsigned>(random.Draw()) % 100u <= 50u) continue;
    unsigned j;
    do {
      j = static_cast<unsigned>(random.Draw()) % 9u;
    } while (j == static_cast<unsigned>(i));
    const std::int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
  }
}

template <typename Random>
class MoveSearch {
 public:
  // bestCell starts from the value the caller holds: only a top-level search changes it.
  MoveSearch(AIDifficulty difficulty, Random& random, std::int32_t bestCell = 0)
      : random_(random), tieThreshold_(TieThreshold(difficulty)), bestCell_(bestCell) {}

  // The value of board with X (SearchX) or O (SearchO) to move. depth 0 is the top level, where bestCell
  // is chosen; beta is the upper bound X lowers, alpha the lower bound O raises (2 and -2 at the top).
  // Precondition at depth 0: at least one empty cell and no line of either mark (below the top level any
  // board the game can reach is fine). Returns -1, 0 or +1.
  Score SearchX(BoardWord board, int depth, int beta, int alpha) {
    return depth == 0 ? Search<XMark, true>(board, beta, alpha) : Search<XMark, false>(board, beta, alpha);
  }
  Score SearchO(BoardWord board, int depth, int beta, int alpha) {
    return depth == 0 ? Search<OMark, true>(board, beta, alpha) : Search<OMark, false>(board, beta, alpha);
  }

  // Positions counted (search calls made) since construction.
  std::int32_t Positions() const { return positions_; }
  // The cell the last top-level search chose, 0..8.
  std::int32_t BestCell() const { return bestCell_; }

 private:
  // mover: the mark to move. Top: this call is the top level (depth 0); no depth beyond that matters.
  template <Mark mover, bool top>
  Score Search(BoardWord board, int beta, int alpha) {
    constexpr Mark other = mover == XMark ? OMark : XMark;
    // X minimises, O maximises; the starting best lies outside every score a child can return.
    constexpr int worst = mover == XMark ? 2 : -2;

    ++positions_;
    if (HasThreeInRow(other, board)) return mover == XMark ? 1 : -1;

    std::int8_t order[CellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ShuffleMoveOrder(order, random_);
    int best = worst;
    [[maybe_unused]] int switches = 0;

    // The empty cells in shuffled order, gathered without a branch per slot.
    const BoardWord empties = ~(board | (board >> 1)) & 0x15555u;  // the low bit of each empty cell
    std::int8_t moves[CellCount];
    int moveCount = 0;
    for (const std::int8_t cell : order) {
      moves[moveCount] = cell;
      moveCount += static_cast<int>((empties >> (2u * static_cast<unsigned>(cell))) & 1u);
    }

    for (int k = 0; k < moveCount; ++k) {
      const std::int8_t cell = moves[k];
      const BoardWord next = board | (BoardWord{mover} << (2u * static_cast<unsigned>(cell)));
      const int v = Search<other, false>(next, beta, alpha);
      if constexpr (top) {
        // The draw is taken only once the three cheaper conditions hold.
        if (v == best && switches < 2 && tieThreshold_ >= 0 &&
            static_cast<int>(static_cast<unsigned>(random_.Draw()) % 100u) > tieThreshold_) {
          bestCell_ = cell;
          ++switches;
        }
      }
      if constexpr (mover == XMark) {
        if (v < best) {
          best = v;
          if constexpr (top) bestCell_ = cell;
        }
        if (v < beta) beta = v;
        if (alpha >= beta) return static_cast<Score>(beta);
      } else {
        if (v > best) {
          best = v;
          if constexpr (top) bestCell_ = cell;
        }
        if (v > alpha) alpha = v;
        if (alpha >= beta) return static_cast<Score>(alpha);
      }
    }
    return static_cast<Score>(best == worst ? 0 : best);
  }

  Random& random_;
  const int tieThreshold_;
  std::int32_t bestCell_;
  std::int32_t positions_ = 0;
};

// X's (ChooseMoveX) or O's (ChooseMoveO) move on state.board at the given difficulty: searches from the
// top level, adds the positions counted to state.evalThisMove, sets state.bestCell and places the mark
// there. Same precondition as the search.
template <typename Random>
void ChooseMoveX(MatchState& state, AIDifficulty difficulty, Random& random) {
  MoveSearch<Random> search(difficulty, random, state.bestCell);
  search.SearchX(state.board, 0, 2, -2);
  state.evalThisMove += search.Positions();
  state.bestCell = search.BestCell();
  PlaceMark(state.board, state.bestCell, XMark);
}

template <typename Random>
void ChooseMoveO(MatchState& state, AIDifficulty difficulty, Random& random) {
  MoveSearch<Random> search(difficulty, random, state.bestCell);
  search.SearchO(state.board, 0, 2, -2);
  state.evalThisMove += search.Positions();
  state.bestCell = search.BestCell();
  PlaceMark(state.board, state.bestCell, OMark);
}

}  // namespace quarnel
