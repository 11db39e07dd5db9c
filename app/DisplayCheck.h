#pragma once
// Whether the game has a display to open, decided before Qt starts: Qt aborts the program, with a core
// and a hint to reinstall, when no platform it tries can start, where one line saying what is missing is
// what a user needs. The check follows Qt's choice of platforms (a list is tried in order) and judges
// each as Qt would find it: an X server and its screen, a Wayland compositor, a plugin at all. A
// platform that needs neither (off-screen, a frame buffer) is Qt's to judge.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// What an X server said to a connection.
enum class XAnswer {
  Accepted,  // connected, and the screen named is there
  Refused,   // no server, or it would not take the connection
  NoScreen,  // connected, but the server has no screen of that number
  Silent,    // no answer within the time allowed (a stopped server)
};

// The questions the check asks of the machine, so that its rules can be tried without one.
struct DisplayProbes {
  // An environment variable's value, or null when it is not set (std::getenv's contract).
  std::function<const char*(const char*)> environment;
  // Connects to the X display so named, as Qt's X11 plugin would.
  std::function<XAnswer(const std::string& display)> openX;
  // Whether a Wayland compositor accepts a connection on the socket at this path.
  std::function<bool(const std::string& socket)> waylandAnswers;
  // Whether Qt has a platform plugin of this name ("xcb", "wayland", "offscreen").
  std::function<bool(const std::string& platform)> hasPlugin;
};

// Why the game cannot start, as one line without the program's name ("cannot open display ':5'"), or
// nothing when one of the platforms Qt would try can start, or Qt alone can tell.
//
// qtArguments: Qt's options as the game's command line hands them on ("-platform", "xcb", ...). The
// platforms are the last -platform option's, else QT_QPA_PLATFORM's; with neither, X11, after Wayland
// where a Wayland session is announced (WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland). The X display is
// the last -display option's, else DISPLAY's.
std::optional<std::string> UnusableDisplay(const std::vector<std::string>& qtArguments, const DisplayProbes& probes);

}  // namespace quarnel
