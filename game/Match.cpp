#include "game/Match.h"

#include "game/MoveSearch.h"

namespace quarnel {

namespace {

constexpr int WaitPollMs = 20;
constexpr int MovePauseMs = 250;
constexpr int ResultPauseMs = 500;

// Counts one running command for as long as it lives.
class NestingLevel {
 public:
  explicit NestingLevel(int& depth) : depth_(depth) { ++depth_; }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace

Match::Match(MatchState& state, MatchHost& host, RandomSource& random) : state_(state), host_(host), random_(random) {}

void Match::StartMatch() {
  state_.board = 0;
  // Continuous play adds the search statistics up over all its games.
  if (!state_.continuous) {
    state_.evalTotal = 0;
    state_.evalMax = 0;
  }
  state_.gameOver = false;
  state_.xToMove = true;
  state_.matchStarted = true;
  state_.winner = -1;
  state_.moveCount = 0;
  state_.display = host_.CurrentDisplayOptions();
  host_.DrawFrame();
  // Only the low 32 bits of the clock vary from game to game; that is all the generator keeps.
  random_.Seed(static_cast<std::uint32_t>(host_.CurrentTimeSeconds()));
  RunTurnLoop();
  StopMatch();
}

void Match::StopMatch() { state_.gameOver = true; }

void Match::RunTurnLoop() {
  for (;;) {
    state_.xToMove = true;
    host_.DrawFrame();
    // No stop test before X's move: a computer X still moves after a stop; the test below drops it.
    PlayMove(host_.CurrentPlayerConfig().x, XMark);
    if (state_.gameOver) return;
    if (RecordResult(XMark)) break;

    state_.xToMove = false;
    host_.DrawFrame();
    if (state_.display.delayOn) host_.SleepMs(MovePauseMs);
    host_.ProcessPendingEvents();
    if (state_.gameOver) return;

    PlayMove(host_.CurrentPlayerConfig().o, OMark);
    if (state_.gameOver) return;
    if (RecordResult(OMark)) break;

    // The frame after O's move still announces O; X is announced by the next cycle's first frame.
    host_.DrawFrame();
    if (state_.display.delayOn) host_.SleepMs(MovePauseMs);
    host_.ProcessPendingEvents();
    if (state_.gameOver) return;
  }

  // The game has a result; a stop during its last frame or pause changes nothing of it.
  host_.DrawFrame();
  if (state_.display.delayOn) host_.SleepMs(ResultPauseMs);
  host_.ProcessPendingEvents();
}

void Match::PlayMove(SideConfig side, Mark mark) {
  state_.evalThisMove = 0;
  if (side.kind == PlayerKind::Human) {
    WaitForHumanMove(mark);
    return;
  }
  const MoveChoice move = ChooseMove(state_.board, mark, side.difficulty, random_);
  PlaceMark(state_.board, move.cell, mark);
  state_.bestCell = move.cell;
  state_.evalThisMove = move.positions;
  state_.evalTotal += move.positions;
  if (move.positions > state_.evalMax) state_.evalMax = move.positions;
}

bool Match::RecordResult(Mark mark) {
  ++state_.moveCount;
  // The win test comes first: a ninth mark that completes a line wins.
  if (HasThreeInRow(mark, state_.board)) {
    state_.winner = mark;
    if (mark == XMark) {
      state_.resultText = "X Wins!!! O takes a swim.";
      ++state_.winsX;
    } else {
      state_.resultText = "O Wins!!! X tried to mark the spot.";
      ++state_.winsO;
    }
    return true;
  }
  if (state_.moveCount == CellCount) {
    state_.winner = 0;
    state_.resultText = "TIE!!! X and O had a cat fight.";
    ++state_.ties;
    return true;
  }
  return false;
}

void Match::WaitForHumanMove(Mark mark) {
  // A release made before the wait began is not this person's move.
  state_.clickedCell = -1;
  for (;;) {
    const int cell = state_.clickedCell;
    // A release on a taken cell is ignored; so is a cell number no board has (the pointer handler only
    // writes 0..8, but a bad value must not become a shift past the board word).
    if (cell >= 0 && cell < CellCount && MarkAt(state_.board, cell) == EmptyMark) {
      PlaceMark(state_.board, cell, mark);
      return;
    }
    host_.SleepMs(WaitPollMs);
    host_.ProcessPendingEvents();
    if (state_.gameOver) return;
  }
}

void Match::ClearTallies() {
  state_.winsX = 0;
  state_.winsO = 0;
  state_.gamesPlayed = 0;
  state_.ties = 0;
  host_.ResetFramesDrawn();
}

void Match::Start() {
  if (depth_ >= MaxNesting) return;
  const NestingLevel level(depth_);
  ClearTallies();
  StartMatch();
  host_.DrawFrame();
}

void Match::End() {
  StopMatch();
  host_.DrawFrame();
  state_.continuous = false;
}

void Match::PlayContinuous() {
  if (depth_ >= MaxNesting) return;
  const NestingLevel level(depth_);
  ClearTallies();
  state_.continuous = true;
  do {
    StartMatch();
    // A game during which End or Exit came is not counted, even when it had reached its result.
    if (state_.continuous) ++state_.gamesPlayed;
    host_.DrawFrame();
  } while (state_.continuous);
}

void Match::BeginExit() {
  StopMatch();
  state_.continuous = false;
  state_.exiting = true;
}

}  // namespace quarnel
