#pragma once
// The game's command line. Without arguments the game behaves as it always has; the options add a help
// text, the version and a settings file kept in the user's configuration folder.
//
// The whole line is read before Qt starts, so that a wrong option is a usage error even where Qt could
// not start (no display). Qt's own options (-platform, -display, -style...) are told apart by name:
// they are in the same table as the game's, each as Qt spells it with the value it takes, and are handed
// on to Qt; whatever is in neither is refused.

#include <optional>
#include <string>
#include <vector>

namespace quarnel {

inline constexpr const char* DesktopId = "io.github.kvrsoftware.Quarnel";

struct GameCommandLine {
  enum class Request { Play, Help, Version, UsageError };
  // Decided by the first of --help, --version and a wrong option; then by any operand (the game takes
  // none).
  Request request = Request::Play;
  bool xdgConfig = false;                // settings.cfg lives in the user's configuration folder
  std::vector<std::string> qtArguments;  // Qt's options in the order given, each "-name" and its value
  std::string error;  // an operand's complaint, one line; empty when getopt has already said what was wrong
};

// args: the arguments without the program's name. Read by getopt_long_only, so the game's options and
// Qt's take one dash or two, a value after "=" or as the next argument, and unique abbreviations; its
// state is reset first. getopt's own complaint about a wrong option goes to standard error as it words
// it ("quarnel: unrecognized option '--x'").
GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args);

std::string GameHelpText();
std::string GameVersionText();  // "quarnel " and the version, one line

// The settings file in the configuration folder: $XDG_CONFIG_HOME/quarnel/settings.cfg when that
// variable holds an absolute path, else <home>/.config/quarnel/settings.cfg. A null or empty
// xdgConfigHome or home counts as unset; nothing when no folder can be named.
std::optional<std::string> XdgSettingsPath(const char* xdgConfigHome, const char* home);

}  // namespace quarnel
