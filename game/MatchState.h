#pragma once
// The record of the current match, the tallies and the search statistics. The main window owns the one
// instance; the match flow, the menu commands and the pointer handler write it, and the renderer reads it.

#include <cstdint>
#include <string>

#include "game/Board.h"
#include "game/PlayerConfig.h"

namespace quarnel {

struct MatchState {
  bool gameOver = true;       // no game runs, or a stop was asked for
  bool xToMove = true;        // the side the status line announces
  bool matchStarted = false;  // set by the first match, never cleared
  bool exiting = false;       // shutting down: nothing is drawn any more
  bool continuous = false;    // another game follows when one ends
  // The display options in force for drawing and pausing. The person's choice lives in the window (its
  // menu ticks, MatchHost::CurrentDisplayOptions); each match start copies it here whole, and the
  // window's toggles copy the one they change at once. All off until then, whatever the menu shows: a
  // fresh window draws no statistics even with Show Stats ticked.
  DisplayOptions display{false, false, false};
  BoardWord board = 0;
  std::int32_t winner = -1;   // -1 none yet, 0 tie, 1 X won, 2 O won
  std::int32_t bestCell = 0;  // the cell of the last computer move
  std::int32_t winsX = 0;
  std::int32_t winsO = 0;
  std::int32_t ties = 0;
  std::int32_t gamesPlayed = 0;
  std::int32_t evalTotal = 0;
  std::int32_t evalThisMove = 0;
  std::int32_t evalMax = 0;
  std::int32_t clickedCell = 0;  // -1 while a wait for a person has seen no release
  std::int32_t moveCount = 0;
  std::string resultText;
};

}  // namespace quarnel
