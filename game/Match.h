#pragma once
// The flow of a match: turns, waits for a person, computer moves, tallies, pauses, and the commands that
// start and stop matches. A match runs inside the command that started it and keeps the window alive
// through the host, so commands arrive nested inside a running match.

#include "game/Board.h"
#include "game/MatchHost.h"
#include "game/MatchState.h"
#include "game/Random.h"

namespace quarnel {

class Match {
 public:
  // A Start or Play Continuous command arriving deeper than this is ignored, so holding F3 during a
  // match cannot exhaust the stack.
  static constexpr int MaxNesting = 16;

  Match(MatchState& state, MatchHost& host, RandomSource& random);

  // One game from the empty board; returns with gameOver true.
  void StartMatch();
  void StopMatch();

  // The menu commands. Start clears the tallies and plays one match; End stops the running match and
  // continuous play; PlayContinuous clears the tallies and plays matches until End or Exit.
  void Start();
  void End();
  void PlayContinuous();
  // The first steps of the exit sequence: stop, end continuous play, mark the program as exiting.
  void BeginExit();

  // Start and Play Continuous commands still running, nested ones included; each runs at most one
  // match at a time. 0..MaxNesting.
  int NestingDepth() const { return depth_; }

 private:
  void RunTurnLoop();
  void WaitForHumanMove(Mark mark);

  // One move of the side playing mark (1 X, 2 O), by a person or by the computer as side says.
  void PlayMove(SideConfig side, Mark mark);
  // After mark's move: records a win or a tie and returns true when the move ended the game.
  bool RecordResult(Mark mark);
  // What Start and Play Continuous clear before their first match.
  void ClearTallies();

  MatchState& state_;
  MatchHost& host_;
  RandomSource& random_;
  int depth_ = 0;
};

}  // namespace quarnel
