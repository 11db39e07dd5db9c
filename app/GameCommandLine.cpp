// Reading the game's arguments and naming the settings file in the configuration folder.
#include "app/GameCommandLine.h"

#include <string_view>

namespace quarnel {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args) {
  GameCommandLine line;
  bool optionsEnded = false;
  auto complain = [&line](const std::string& text) {
    if (line.error.empty()) line.error = text;
  };
  auto ask = [&line](GameCommandLine::Request request) {
    if (line.request == GameCommandLine::Request::Play) line.request = request;
  };
  for (const std::string& arg : args) {
    if (optionsEnded || arg.empty() || arg == "-" || arg[0] != '-') {
      complain("unexpected argument '" + arg + "'");
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      ask(GameCommandLine::Request::Help);
    } else if (arg == "--version") {
      ask(GameCommandLine::Request::Version);
    } else if (arg == "--xdg-config") {
      line.xdgConfig = true;
    } else {
      complain("unrecognized option '" + arg + "'");
    }
  }
  return line;
}

std::string GameHelpText() {
  return "Usage: quarnel [OPTION]...\n"
         "Three in a row on a 3 x 3 board, against the computer or another person.\n"
         "\n"
         "      --xdg-config  keep settings.cfg in $XDG_CONFIG_HOME/quarnel/ (by default\n"
         "                    ~/.config/quarnel/) instead of the current folder\n"
         "  -h, --help        show this help and exit\n"
         "      --version     show the version and exit\n"
         "\n"
         "Without options the settings are read from and saved to settings.cfg in the\n"
         "current folder. Qt's own options, such as -platform or -style, are accepted too.\n";
}

std::string GameVersionText() { return std::string("quarnel ") + QUARNEL_VERSION + "\n"; }

std::optional<std::string> XdgSettingsPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  std::string below;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
  if (IsSet(xdgConfigHome) && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (IsSet(home)) {
    base = home;
    below = "/.config";
  } else {
    return std::nullopt;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + below + "/quarnel/settings.cfg";
}

}  // namespace quarnel
