#pragma once
// The settings file "settings.cfg": a header line and three lines of three digits. Reading and writing
// only; the main window turns the result into menu ticks and shows the message, if any.

#include <optional>
#include <string>

#include "game/PlayerConfig.h"

namespace quarnel {

inline constexpr const char* SettingsFileName = "settings.cfg";
inline constexpr const char* ConfigHeader = "QRNConfig1.0";

struct SettingsMessage {
  enum class Kind {
    ErrorBox,          // message box of the error kind, one OK button
    StandardErrorBox,  // the application's standard error box (title as caption, stop icon)
  };
  Kind kind;
  std::string text;
  bool operator==(const SettingsMessage&) const = default;
};

struct LoadedSettings {
  PlayerConfig players;
  DisplayOptions display;
  std::optional<SettingsMessage> message;  // at most one box to show
};

// Starts from the given defaults and applies the file at path, if any. The file is applied only when
// every digit it holds is valid; a file that ends early applies the lines it has and the missing lines
// keep the given values. Never changes the file.
LoadedSettings ReadSettingsFile(const std::string& path, const PlayerConfig& players, const DisplayOptions& display);

// Saves the text to path and keeps the file what it was: a regular file with one name, in a folder that
// takes a new file, is replaced atomically by one with its owner, group, mode, ACL and extended
// attributes; a link is followed and stays a link; a file with several names, a device, a file in a
// folder that takes no new file, or one whose owner or attributes a new file could not be given (another
// user's) is written in place. A write-protected file is not saved. The folders of path that are missing
// are made first, private to the user (mode 0700). Returns the message to show when the file was not
// written; a failed atomic save leaves the old file as it was and no temporary file.
std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display);

// The file's text before text mode: four lines, each ended by LF (CR LF on disk).
std::string SettingsText(const PlayerConfig& players, const DisplayOptions& display);

}  // namespace quarnel
