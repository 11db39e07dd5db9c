// What the window system is told about the program's windows, read from the X server itself: the side
// windows name the main window in WM_TRANSIENT_FOR, a signal ends the game through its own exit, and
// under a German desktop Qt's own dialogs carry German titles while the game's windows keep theirs.

#include <csignal>
#include <cstdio>

#include "QuarnelE2E.h"

// Xlib last: its macros (None, Bool, Status) would break the headers above. This file is compiled on
// its own for the same reason.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quarnel::e2e {
namespace {

// A connection of the test's own to the suite's X server, for the properties XSession does not read.
class PropertyReader {
 public:
  explicit PropertyReader(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~PropertyReader() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  PropertyReader(const PropertyReader&) = delete;
  PropertyReader& operator=(const PropertyReader&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The window named by w's WM_TRANSIENT_FOR, or 0 when it has none.
  Window TransientFor(Window w) {
    Window owner = 0;
    return XGetTransientForHint(display_, w, &owner) != 0 ? owner : 0;
  }

  // The first of w's _NET_WM_WINDOW_TYPE atoms, by name ("_NET_WM_WINDOW_TYPE_DIALOG"), or "".
  std::string WindowType(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    std::string name;
    if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count >= 1 && format == 32) {
      char* atomName = XGetAtomName(display_, *reinterpret_cast<Atom*>(data));
      if (atomName != nullptr) {
        name = atomName;
        XFree(atomName);
      }
    }
    if (data != nullptr) XFree(data);
    return name;
  }

  // The process id w's client put in _NET_WM_PID, or 0.
  long Pid(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
    long pid = 0;
    if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32) {
      pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

 private:
  Display* display_;
};

using WindowPropertiesE2E = QuarnelE2E;

TEST_F(WindowPropertiesE2E, EachSideWindowIsTransientForTheMainWindow) {
  PropertyReader reader(x_->DisplayName());
  ASSERT_TRUE(reader.Connected());
  ASSERT_TRUE(Launch());
  EXPECT_EQ(reader.TransientFor(window_), 0u) << "the main window belongs to no other";

  struct Side {
    std::size_t menu;  // File 0, Tools 3: their first items open the windows
    const char* title;
  };
  for (const Side& side : {Side{3, "Binary to Hex to Binary File Converter"}, Side{0, "Extract Source Code"}}) {
    ClickFirstItemOfMenu(side.menu);
    auto window = WaitForDrawnWindow(side.title, 10s);
    ASSERT_TRUE(window.has_value()) << side.title << " did not appear";
    const Window owner = reader.TransientFor(*window);
    EXPECT_EQ(owner, window_) << side.title << ": WM_TRANSIENT_FOR is 0x" << std::hex << owner << ", the main window 0x"
                              << window_;
    // A dialog to the window manager, which keeps it above the window it is transient for.
    const std::string type = reader.WindowType(*window);
    EXPECT_EQ(type, "_NET_WM_WINDOW_TYPE_DIALOG") << side.title;
    std::printf("%s: window 0x%lx, WM_TRANSIENT_FOR 0x%lx (main window 0x%lx), %s\n", side.title, *window, owner,
                window_, type.c_str());
  }
}

TEST_F(WindowPropertiesE2E, ATerminationSignalSavesAsFileExitDoesAndEndsByThatSignal) {
  PropertyReader reader(x_->DisplayName());
  ASSERT_TRUE(reader.Connected());
  ASSERT_TRUE(Launch());
  const long pid = reader.Pid(window_);
  ASSERT_GT(pid, 0) << "no _NET_WM_PID on the main window";

  // Settings, then up from the first item to the last one, "&Save Configurations on Exit".
  Key("alt+s");
  ASSERT_TRUE(x_->WaitForPopups(1, 10s)) << Evidence("Alt+S opened the Settings menu");
  Key("Up Return");
  ASSERT_TRUE(x_->WaitForPopups(0, 10s)) << Evidence("Return took the item and closed the menu");
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
  EXPECT_EQ(*status, 128 + SIGTERM) << "ended otherwise than by SIGTERM";
  EXPECT_EQ(SettingsFile(), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
}

TEST_F(WindowPropertiesE2E, UnderAGermanDesktopQtsFileDialogIsTitledInGerman) {
  // Qt's own title for a file-open dialog: "Open" in English, "Öffnen" in German (UTF-8).
  const std::string Oeffnen =
      "\xC3\x96"
      "ffnen";
  ASSERT_TRUE(Launch(
      {},
      {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANGUAGE", std::nullopt}}));
  ClickFirstItemOfMenu(3);  // Tools, the converter, under its own English title
  auto converter = WaitForDrawnWindow("Binary to Hex to Binary File Converter", 10s, /*exact=*/true);
  ASSERT_TRUE(converter.has_value()) << "the converter did not appear under its title";
  ClickWindow(*converter, 373 + 34, 70 + 12);  // "&Bro&wse..." for the source
  auto dialog = x_->WaitForWindow(Oeffnen, 10s, /*exact=*/true);
  ASSERT_TRUE(dialog.has_value()) << "no file dialog titled in German";
  EXPECT_TRUE(x_->WindowsTitled("Open").empty());
  AnswerBox(*dialog, "Escape");
  EXPECT_TRUE(x_->WaitForWindowsTitled(Oeffnen, 0, 10s)) << "the dialog did not close";
}

}  // namespace
}  // namespace quarnel::e2e
