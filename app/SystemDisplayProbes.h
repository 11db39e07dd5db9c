#pragma once
// The display check's questions asked of this machine: the X server through libxcb, as Qt's X11 plugin
// connects; the Wayland compositor's socket; Qt's platform plugin files.

#include <chrono>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"

namespace quarnel {

// How long an X server may take to answer a connection before it is given up (a stopped server never
// answers; a live one, even a remote one, answers in well under a second).
inline constexpr std::chrono::milliseconds XAnswerLimit{5000};

// Connects to the X server of display; on Accepted the connection stays open until CloseXDisplay: an
// X server whose last client leaves resets itself (xinit, Xvfb), and Qt's own connection, made during
// the reset, would be refused. For the same reason a connection an earlier call left open is closed
// only once this one is made. Waits at most limit for the server's answer.
XAnswer OpenXDisplay(const std::string& display, std::chrono::milliseconds limit = XAnswerLimit);
// Whether the connection OpenXDisplay left is still open and answers a request.
bool XDisplayHeldOpen();
// Closes the connection OpenXDisplay left open, if any; call once Qt has made its own.
void CloseXDisplay();

// Whether something accepts a connection on the Unix socket at path.
bool WaylandAnswers(const std::string& path);

// The probes of this machine; pluginFolders: the folders that hold Qt's platform plugins
// (".../plugins/platforms"), in Qt's order.
DisplayProbes SystemDisplayProbes(std::vector<std::string> pluginFolders);

}  // namespace quarnel
