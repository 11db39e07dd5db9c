#pragma once
// Who plays each side, and how the window shows a match. The menu ticks are the live copy of both.

namespace quarnel {

enum class PlayerKind { Human, Computer };
enum class AIDifficulty { Doofis, Laddy, SmartAlec };

struct SideConfig {
  PlayerKind kind;
  AIDifficulty difficulty;  // kept while a person plays the side; used only by the computer
  bool operator==(const SideConfig&) const = default;
};

struct PlayerConfig {
  SideConfig x{PlayerKind::Human, AIDifficulty::SmartAlec};
  SideConfig o{PlayerKind::Computer, AIDifficulty::SmartAlec};
  bool operator==(const PlayerConfig&) const = default;
};

struct DisplayOptions {
  bool delayOn = true;  // a quarter-second pause after each move
  bool showStats = true;
  bool showFrames = false;
  bool operator==(const DisplayOptions&) const = default;
};

}  // namespace quarnel
