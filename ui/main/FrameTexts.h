#pragma once
// The words a frame shows, shared by the renderer, which draws them, and the board's accessible text,
// which says them.

#include <cstdint>

#include "game/MatchState.h"

namespace quarnel {

inline constexpr const char* ChallengeText = "Are you ready to lose?";
inline constexpr const char* WaitingOnXText = "Waiting on player X";
inline constexpr const char* WaitingOnOText = "Waiting on player O";
inline constexpr const char* GameOverText = "GAME OVER";
inline constexpr const char* FramesDrawnLabel = "Frames Drawn: ";

// One line of the statistics block: label, then the number, with the text box's top-left corner at
// (x, client height - fromBottom).
struct StatisticLine {
  const char* label;
  std::int32_t MatchState::*value;
  int x;
  int fromBottom;
};

// In the order they are drawn.
inline constexpr StatisticLine StatisticLines[] = {
    {"Total boards evaluated: ", &MatchState::evalTotal, 5, 60},
    {"Max evaluated in 1 move: ", &MatchState::evalMax, 210, 60},
    {"Boards evaluated current move: ", &MatchState::evalThisMove, 5, 40},
    {"Games Played: ", &MatchState::gamesPlayed, 5, 20},
    {"Wins X: ", &MatchState::winsX, 140, 20},
    {"Wins O: ", &MatchState::winsO, 220, 20},
    {"Ties: ", &MatchState::ties, 300, 20},
};

}  // namespace quarnel
