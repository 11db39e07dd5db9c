/*
 * Finds the computer's move by trying empty cells and calling itself for the other side on a copy
 * of the board, so no move has to be undone. All depths share the position count, while the chosen
 * cell is written only at depth 0. ChooseMove makes a new search object per move, which starts the
 * count at zero.
 */
#include "game/MoveSearch.h"

namespace quarnel {

void ShuffleMoveOrder(std::int8_t (&order)[CellCount], RandomSource& random) {
  for (int i = 0; i < CellCount; ++i) {
    if (random.Draw() % 100 <= 50) continue;
    int j;
    do {
      j = random.Draw() % 9;
    } while (j == i);
    const std::int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
  }
}

MoveSearch::MoveSearch(AIDifficulty difficulty, RandomSource& random)
    : random_(random), tieThreshold_(TieThreshold(difficulty)) {}

Score MoveSearch::Search(BoardWord board, Mark mover, int depth, int beta, int alpha) {
  const Mark other = mover == XMark ? OMark : XMark;
  // X minimises, O maximises; the starting best lies outside every score a child can return.
  const int worst = mover == XMark ? 2 : -2;

  ++positions_;
  // Only the side that has just moved can have a line here.
  if (HasThreeInRow(other, board)) return mover == XMark ? 1 : -1;

  std::int8_t order[CellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  ShuffleMoveOrder(order, random_);
  int best = worst;
  int switches = 0;

  for (const std::int8_t cell : order) {
    if (MarkAt(board, cell) != EmptyMark) continue;
    BoardWord next = board;
    PlaceMark(next, cell, mover);
    const int v = Search(next, other, depth + 1, beta, alpha);
    // The draw is taken only once the three other conditions hold.
    if (depth == 0 && v == best && switches < 2 && tieThreshold_ >= 0 && random_.Draw() % 100 > tieThreshold_) {
      // An equal score may be just a bound, since the reply search stops at the first reply that
      // reaches it, so this cell can be weaker than the one it replaces.
      bestCell_ = cell;
      ++switches;
    }
    if (mover == XMark) {
      if (v < best) {
        best = v;
        if (depth == 0) bestCell_ = cell;
      }
      if (v < beta) beta = v;
      // With alpha at 0, a child scoring 0 lowers beta to 0 and ends the loop, as O already has a
      // 0 elsewhere.
      if (alpha >= beta) return static_cast<Score>(beta);
    } else {
      if (v > best) {
        best = v;
        if (depth == 0) bestCell_ = cell;
      }
      if (v > alpha) alpha = v;
      if (alpha >= beta) return static_cast<Score>(alpha);
    }
  }
  // best still equals worst only when no cell was empty, which is a draw.
  return static_cast<Score>(best == worst ? 0 : best);
}

MoveChoice ChooseMove(BoardWord board, Mark mark, AIDifficulty difficulty, RandomSource& random) {
  MoveSearch search(difficulty, random);
  if (mark == XMark) search.SearchX(board, 0, 2, -2);
  else search.SearchO(board, 0, 2, -2);
  return {search.BestCell(), search.Positions()};
}

}  // namespace quarnel
