#pragma once
// Whether the game has a display to open, decided before Qt starts: Qt's X11 plugin aborts the program
// when it cannot connect, with a core and a hint to reinstall, where one line saying why is what a user
// needs. Only the X11 case is judged here; on any other platform (Wayland, off-screen) Qt decides.

#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// Looks up an environment variable: its value, or null when it is not set (std::getenv's contract).
using EnvironmentLookup = char* (*)(const char*);
// True when an X server accepts a connection on the display so named.
using DisplayOpener = bool (*)(const std::string& display);

// Why the game cannot start on a display, as one line without the program's name ("cannot open display
// ':5'"), or nothing when it can, or when X11 is not sure to be the platform Qt takes.
//
// qtArguments: Qt's options as the game's command line hands them on ("-platform", "xcb", ...). The
// platform is the last -platform option's, else QT_QPA_PLATFORM's; with neither, X11 unless a Wayland
// session is announced (WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland), where Qt tries Wayland first. The
// display is the last -display option's, else DISPLAY's.
std::optional<std::string> UnusableDisplay(const std::vector<std::string>& qtArguments, EnvironmentLookup environment,
                                           DisplayOpener open);

// Connects to the X server of display as Qt's X11 plugin would; true when it accepts. The connection
// stays open until CloseXDisplay: an X server whose last client leaves resets itself (xinit, Xvfb), and
// Qt's own connection, made during the reset, would be refused.
bool OpenXDisplay(const std::string& display);
// Closes the connection OpenXDisplay left open, if any; call once Qt has made its own.
void CloseXDisplay();

}  // namespace quarnel
