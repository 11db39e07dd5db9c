// Whether the game can start on the display it is given, judged before Qt starts as Qt would find it:
// the platforms Qt tries in order, the X display and its screen, the Wayland compositor, a plugin of
// that name at all. Where no platform can start, one line names what is missing.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"
#include "app/SystemDisplayProbes.h"
#include "tests/app/OneScreenServer.h"
#include "tests/support/TempFolder.h"

namespace quarnel::test {
namespace {

// A machine as the check sees it: an X server on :0 with one screen, a silent one on :3, a compositor
// at /run/user/1/wayland-1, and Qt's usual plugins.
struct FakeMachine {
  std::map<std::string, std::string> environment;
  std::vector<std::string> opened;  // the X displays tried
  std::set<std::string> plugins{"xcb", "wayland", "wayland-egl", "offscreen", "minimal", "vnc", "eglfs"};

  DisplayProbes Probes() {
    DisplayProbes probes;
    probes.environment = [this](const char* name) -> const char* {
      auto found = environment.find(name);
      return found != environment.end() ? found->second.c_str() : nullptr;
    };
    probes.openX = [this](const std::string& display) {
      opened.push_back(display);
      if (display == ":0" || display == ":0.0") return XAnswer::Accepted;
      if (display == ":0.1") return XAnswer::NoScreen;
      if (display == ":3") return XAnswer::Silent;
      return XAnswer::Refused;
    };
    probes.waylandAnswers = [](const std::string& socket) { return socket == "/run/user/1/wayland-1"; };
    probes.hasPlugin = [this](const std::string& platform) { return plugins.count(platform) > 0; };
    return probes;
  }
};

TEST(DisplayCheck, EveryPlatformQtWouldTryIsJudgedInItsOrder) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> qtArguments;
    std::optional<std::string> reason;
    std::vector<std::string> opened;  // the X displays tried
  };
  const std::optional<std::string> fine;
  const std::string runtime = "/run/user/1";
  const Case cases[] = {
      {"nothing set", {}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"an empty DISPLAY", {{"DISPLAY", ""}}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"a display that answers", {{"DISPLAY", ":0"}}, {}, fine, {":0"}},
      {"a display that does not", {{"DISPLAY", ":5"}}, {}, "cannot open display ':5'", {":5"}},
      {"a screen the server lacks", {{"DISPLAY", ":0.1"}}, {}, "display ':0.1' has no such screen", {":0.1"}},
      {"a stopped server", {{"DISPLAY", ":3"}}, {}, "display ':3' does not answer", {":3"}},
      {"xcb named", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":5"}}, {}, "cannot open display ':5'", {":5"}},
      {"xcb with options", {{"QT_QPA_PLATFORM", "xcb:nograb"}}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"-display over DISPLAY", {{"DISPLAY", ":0"}}, {"-display", ":7"}, "cannot open display ':7'", {":7"}},
      {"the last -display", {}, {"-display", ":7", "-display", ":0"}, fine, {":0"}},
      {"-platform xcb over offscreen",
       {{"QT_QPA_PLATFORM", "offscreen"}},
       {"-platform", "xcb"},
       "cannot open a display: DISPLAY is not set",
       {}},
      {"an X11 session type", {{"XDG_SESSION_TYPE", "x11"}}, {}, "cannot open a display: DISPLAY is not set", {}},
      // Platforms that need no display are Qt's to judge, once it has their plugin.
      {"off-screen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, fine, {}},
      {"-platform offscreen", {{"DISPLAY", ":5"}}, {"-platform", "offscreen"}, fine, {}},
      {"an unknown platform", {{"QT_QPA_PLATFORM", "nosuch"}}, {}, "no platform plugin 'nosuch'", {}},
      {"-platform unknown", {{"DISPLAY", ":0"}}, {"-platform", "nosuch"}, "no platform plugin 'nosuch'", {}},
      // Wayland: the compositor's socket, by WAYLAND_DISPLAY (default wayland-0) in XDG_RUNTIME_DIR.
      {"a live compositor",
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       fine,
       {}},
      {"an absolute socket",
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", runtime + "/wayland-1"}},
       {},
       fine,
       {}},
      {"wayland without a compositor",
       {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       "no Wayland compositor at 'wayland-0'",
       {}},
      {"wayland without a runtime folder",
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       {},
       "no Wayland compositor: XDG_RUNTIME_DIR is not set",
       {}},
      {"a list, both dead",
       {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":5"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       "no Wayland compositor at 'wayland-0', and cannot open display ':5'",
       {":5"}},
      {"a list, X alive",
       {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       fine,
       {":0"}},
      {"a list, Wayland alive",
       {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       fine,
       {}},
      // A Wayland session announced: Qt tries Wayland, then X11.
      {"a dead Wayland display alone",
       {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       "no Wayland compositor at 'wayland-9', and cannot open a display: DISPLAY is not set",
       {}},
      {"a dead Wayland session alone",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       "no Wayland compositor at 'wayland-9', and cannot open a display: DISPLAY is not set",
       {}},
      {"a dead Wayland display, X alive",
       {{"WAYLAND_DISPLAY", "wayland-9"}, {"DISPLAY", ":0"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       fine,
       {":0"}},
      {"a Wayland session",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime}},
       {},
       fine,
       {}},
  };
  for (const Case& c : cases) {
    FakeMachine machine;
    machine.environment = c.environment;
    EXPECT_EQ(UnusableDisplay(c.qtArguments, machine.Probes()), c.reason) << c.what;
    EXPECT_EQ(machine.opened, c.opened) << c.what;
  }
}

TEST(DisplayCheck, WithoutQtsWaylandPluginAWaylandSessionFallsBackToX11) {
  FakeMachine machine;
  machine.plugins.erase("wayland");
  machine.environment = {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1"}, {"DISPLAY", ":0"}};
  EXPECT_EQ(UnusableDisplay({}, machine.Probes()), std::nullopt);
  machine.environment.erase("DISPLAY");
  EXPECT_EQ(UnusableDisplay({}, machine.Probes()),
            "no platform plugin 'wayland', and cannot open a display: DISPLAY is not set");
}

TEST(DisplayCheck, AnXServerThatIsNotThereCannotBeOpened) {
  // No X server listens on this display number, nor on a socket path that does not exist.
  EXPECT_EQ(OpenXDisplay(":98765"), XAnswer::Refused);
  EXPECT_EQ(OpenXDisplay("not a display name"), XAnswer::Refused);
  EXPECT_FALSE(XDisplayHeldOpen());
  CloseXDisplay();
}

TEST(DisplayCheck, AWaylandSocketAnswersOnlyWhileSomethingListens) {
  TempFolder folder{"wayland"};
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf("wayland-1");
  EXPECT_FALSE(WaylandAnswers(path));
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(WaylandAnswers(path)) << "a socket file nobody listens on is a dead compositor";
  ASSERT_EQ(::listen(listening, 4), 0);
  EXPECT_TRUE(WaylandAnswers(path));
  ::close(listening);
}

TEST(DisplayCheck, AScreenTheServerLacksAndAStoppedServerAreSaidNotWaitedFor) {
  const OneScreenServer server;
  if (server.Display().empty()) GTEST_SKIP() << "Xvfb (package xvfb) is not installed or did not start";
  EXPECT_EQ(OpenXDisplay(server.Display() + ".1"), XAnswer::NoScreen);
  EXPECT_FALSE(XDisplayHeldOpen());
  server.Stop();
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenXDisplay(server.Display(), std::chrono::milliseconds(300)), XAnswer::Silent);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  server.Continue();
}

// The check's connection is the server's only client until Qt connects: closed at once, the server
// would reset under Qt. It stays open and answering until CloseXDisplay.
TEST(DisplayCheck, TheCheckedConnectionIsHeldOpenUntilClosed) {
  const OneScreenServer server;
  if (server.Display().empty()) GTEST_SKIP() << "Xvfb (package xvfb) is not installed or did not start";
  ASSERT_EQ(OpenXDisplay(server.Display()), XAnswer::Accepted);
  EXPECT_TRUE(XDisplayHeldOpen());
  EXPECT_EQ(OpenXDisplay(server.Display() + ".0"), XAnswer::Accepted);
  EXPECT_TRUE(XDisplayHeldOpen());
  CloseXDisplay();
  EXPECT_FALSE(XDisplayHeldOpen());
}

}  // namespace
}  // namespace quarnel::test
