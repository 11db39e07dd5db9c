// Reading the game's arguments and naming the settings file in the configuration folder.
#include "app/GameCommandLine.h"

#include <getopt.h>

#include <array>
#include <iterator>

#include "app/ArgumentVector.h"

namespace quarnel {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The options Qt 6 takes out of the command line itself, by the part of Qt that reads them. Qt accepts
// each with one dash or two; those with a value take it as the next argument.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption QtOptions[] = {
    // QGuiApplication; -geometry, -title and -icon are the X11 spellings of the -qwindow... ones.
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"testability", false},
    // QApplication
    {"stylesheet", true},
    {"widgetcount", false},
    {"qdevel", false},
    {"qdebug", false},
    // QCoreApplication
    {"qmljsdebugger", true},
    // the X11 platform plugin
    {"display", true},
    {"name", true},
    {"visual", true},
    {"nograb", false},
    {"dograb", false},
};
constexpr int QtOptionCount = static_cast<int>(std::size(QtOptions));

enum : int { XdgConfigOption = 256, VersionOption, FirstQtOption };

// The game's options, then Qt's, then the end mark.
std::array<option, 3 + QtOptionCount + 1> LongOptions() {
  std::array<option, 3 + QtOptionCount + 1> options{};
  options[0] = {"xdg-config", no_argument, nullptr, XdgConfigOption};
  options[1] = {"help", no_argument, nullptr, 'h'};
  options[2] = {"version", no_argument, nullptr, VersionOption};
  for (int i = 0; i < QtOptionCount; ++i) {
    options[3 + i] = {QtOptions[i].name, QtOptions[i].takesValue ? required_argument : no_argument, nullptr,
                      FirstQtOption + i};
  }
  return options;
}

}  // namespace

GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args) {
  GameCommandLine line;
  // getopt names the program by argv[0] and may reorder argv, so it reads a copy named "quarnel".
  ArgumentVector copy("quarnel", args);
  char** const argv = copy.Argv();
  const int argc = copy.Count();
  const auto options = LongOptions();

  optind = 0;  // glibc: start over
  opterr = 1;  // getopt words its own complaints
  for (;;) {
    const int ch = getopt_long_only(argc, argv, "h", options.data(), nullptr);
    if (ch == -1) break;
    if (ch == 'h') {
      line.request = GameCommandLine::Request::Help;
      return line;
    }
    if (ch == VersionOption) {
      line.request = GameCommandLine::Request::Version;
      return line;
    }
    if (ch == XdgConfigOption) {
      line.xdgConfig = true;
    } else if (ch >= FirstQtOption && ch < FirstQtOption + QtOptionCount) {
      const QtOption& qt = QtOptions[ch - FirstQtOption];
      line.qtArguments.push_back(std::string("-") + qt.name);
      if (qt.takesValue) line.qtArguments.emplace_back(optarg);
    } else {
      line.request = GameCommandLine::Request::UsageError;
      return line;
    }
  }
  if (optind < argc) {
    line.request = GameCommandLine::Request::UsageError;
    line.error = std::string("unexpected argument '") + argv[optind] + "'";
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
