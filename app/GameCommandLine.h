#pragma once
// The game's command line. Without arguments the game behaves as it always has; the options add a help
// text, the version and a settings file kept in the user's configuration folder.
//
// Qt takes its own options (-platform, -style, ...) out of argv when the application object is made, and
// that needs a display. So the arguments are read twice: before Qt, for --help and --version alone,
// which then answer without a display; and after Qt, when whatever is left must be ours.

#include <optional>
#include <string>
#include <vector>

namespace quarnel {

inline constexpr const char* DesktopId = "io.github.kvrsoftware.Quarnel";

struct GameCommandLine {
  enum class Request { Play, Help, Version };
  Request request = Request::Play;  // the first of --help and --version given, even beside a wrong one
  bool xdgConfig = false;           // settings.cfg lives in the user's configuration folder
  std::string error;                // the first wrong argument as a one-line complaint; empty when none
};

// args: the arguments without the program's name.
GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args);

std::string GameHelpText();
std::string GameVersionText();  // "quarnel " and the version, one line

// The settings file in the configuration folder: $XDG_CONFIG_HOME/quarnel/settings.cfg when that
// variable holds an absolute path, else <home>/.config/quarnel/settings.cfg. A null or empty
// xdgConfigHome or home counts as unset; nothing when no folder can be named.
std::optional<std::string> XdgSettingsPath(const char* xdgConfigHome, const char* home);

}  // namespace quarnel
