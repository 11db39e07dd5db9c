#pragma once
// A private X server (Xvfb) for one test suite, and the few things the tests do with it: find a top-level
// window by its title, read its pixels, ask it to close as a window manager's close button would, and send
// real input through xdotool.

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xlib's own header stays in XSession.cpp: its macros (None, Bool, Status, True) break headers read
// after it. These are its names for a connection and a window.
using Display = struct _XDisplay;
using Window = unsigned long;

namespace quarnel::e2e {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool SavePpm(const std::string& path) const;  // for looking at a failure
};

struct WindowGeometry {
  int x, y, width, height;
};

class XSession {
 public:
  // Starts Xvfb on a free display with one screen of the size given ("WxHxDEPTH") and connects; throws
  // std::runtime_error on failure.
  explicit XSession(const std::string& screen = "1024x768x24");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& DisplayName() const { return displayName_; }

  // The first mapped top-level window whose title starts with prefix (or equals it, when exact),
  // waiting up to timeout.
  std::optional<Window> WaitForWindow(const std::string& prefix, std::chrono::milliseconds timeout, bool exact = false);
  // Every mapped top-level window titled exactly title, as they are now.
  std::vector<Window> WindowsTitled(const std::string& title);
  // Waits up to timeout until exactly count mapped top-level windows are titled title; false if never.
  bool WaitForWindowsTitled(const std::string& title, std::size_t count, std::chrono::milliseconds timeout);
  // The mapped top-level windows that no window manager would frame (menus, completion lists), as they
  // are now.
  std::vector<Window> Popups();
  // Waits up to timeout until count popups are mapped; false if never.
  bool WaitForPopups(std::size_t count, std::chrono::milliseconds timeout);
  // Every mapped top-level window, each as "0xID 'title' WxH+X+Y", for telling what was on the screen.
  std::vector<std::string> DescribeWindows();
  // Waits up to timeout until w is no longer mapped (or no longer exists); false if it stays.
  bool WaitForUnmapped(Window w, std::chrono::milliseconds timeout);
  WindowGeometry Geometry(Window w);
  Screenshot Grab(Window w);  // the part of w on the screen, from its top-left corner
  Screenshot GrabScreen();
  // Makes the clipboard ours (holding nothing), so that Clipboard() tells whether a program copied since.
  void ClaimClipboard();
  // The text the clipboard holds, as UTF-8; nothing if it is still ours or no owner answered in time.
  std::optional<std::string> Clipboard(std::chrono::milliseconds timeout);
  // Sends WM_DELETE_WINDOW, as the close button of a title bar does.
  void RequestClose(Window w);

  // Runs xdotool with the given arguments on this display; returns its exit status.
  int Xdotool(const std::string& args);

 private:
  // The mapped top-level windows whose title starts with prefix (or equals it, when exact).
  std::vector<Window> FindIn(const std::string& prefix, bool exact);
  std::string TitleOf(Window w);
  // The mapped children of the root for which keep(window, attributes-are-override-redirect) holds.
  template <typename Keep>
  std::vector<Window> TopLevels(Keep keep);

  Window clipboardOwner_ = 0;  // a window of ours, never mapped
  pid_t serverPid_ = -1;
  std::string displayName_;
  Display* display_ = nullptr;
};

}  // namespace quarnel::e2e
