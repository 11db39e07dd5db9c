// Which display the game would open, and whether it is judged before Qt starts: only where Qt is sure
// to take X11 does the game check the display itself; anywhere else Qt decides.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"

namespace quarnel::test {
namespace {

// The environment of the case being run, and the displays that accept a connection.
std::map<std::string, std::string> environment;
std::vector<std::string> opened;

char* Lookup(const char* name) {
  auto found = environment.find(name);
  return found != environment.end() ? found->second.data() : nullptr;
}

bool OpenOnlyColonZero(const std::string& display) {
  opened.push_back(display);
  return display == ":0";
}

TEST(DisplayCheck, OnlyX11IsJudgedAndItsDisplayIsTheOneQtWouldOpen) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> qtArguments;
    std::optional<std::string> reason;
    std::vector<std::string> opened;  // the displays tried
  };
  const std::optional<std::string> fine;
  const Case cases[] = {
      {"nothing set", {}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"an empty DISPLAY", {{"DISPLAY", ""}}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"a display that answers", {{"DISPLAY", ":0"}}, {}, fine, {":0"}},
      {"a display that does not", {{"DISPLAY", ":5"}}, {}, "cannot open display ':5'", {":5"}},
      {"xcb named", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":5"}}, {}, "cannot open display ':5'", {":5"}},
      {"xcb with options", {{"QT_QPA_PLATFORM", "xcb:nograb"}}, {}, "cannot open a display: DISPLAY is not set", {}},
      {"-display over DISPLAY", {{"DISPLAY", ":0"}}, {"-display", ":7"}, "cannot open display ':7'", {":7"}},
      {"the last -display", {}, {"-display", ":7", "-display", ":0"}, fine, {":0"}},
      {"-platform xcb over offscreen",
       {{"QT_QPA_PLATFORM", "offscreen"}},
       {"-platform", "xcb"},
       "cannot open a display: DISPLAY is not set",
       {}},
      // Qt's to decide: platforms that need no X server, or that Qt tries before X11.
      {"off-screen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, fine, {}},
      {"-platform offscreen", {{"DISPLAY", ":5"}}, {"-platform", "offscreen"}, fine, {}},
      {"wayland", {{"QT_QPA_PLATFORM", "wayland"}}, {}, fine, {}},
      {"a list", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":5"}}, {}, fine, {}},
      {"a Wayland session", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":5"}}, {}, fine, {}},
      {"a Wayland session type", {{"XDG_SESSION_TYPE", "wayland"}}, {}, fine, {}},
      {"an X11 session type", {{"XDG_SESSION_TYPE", "x11"}}, {}, "cannot open a display: DISPLAY is not set", {}},
  };
  for (const Case& c : cases) {
    environment = c.environment;
    opened.clear();
    EXPECT_EQ(UnusableDisplay(c.qtArguments, Lookup, OpenOnlyColonZero), c.reason) << c.what;
    EXPECT_EQ(opened, c.opened) << c.what;
  }
}

TEST(DisplayCheck, AnXServerThatIsNotThereCannotBeOpened) {
  // No X server listens on this display number, nor on a socket path that does not exist.
  EXPECT_FALSE(OpenXDisplay(":98765"));
  EXPECT_FALSE(OpenXDisplay("not a display name"));
  CloseXDisplay();
}

}  // namespace
}  // namespace quarnel::test
