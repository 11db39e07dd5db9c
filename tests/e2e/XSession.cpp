/*
 * Runs an Xvfb server as a child process and examines its windows over an Xlib connection, while
 * pointer and keyboard input goes through xdotool on the same display. The constructor forks the
 * server, reads the display number from a pipe and then connects, and the queries all use that
 * connection. Searches by title or popup kind go through TopLevels, and the waiting methods repeat
 * such queries until a deadline. To read a fresh copy, call ClaimClipboard first, let the program
 * copy, then call Clipboard.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace quarnel::e2e {

namespace {

// Xvfb writes the display number it took to this pipe once it accepts connections, so no display number
// is guessed and no fixed sleep is needed.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd p{fd, POLLIN, 0};
  // The 20 seconds limit each wait for a byte, not the whole number. End of file or an error also
  // ends the loop, so the result is empty if Xvfb wrote nothing.
  while (::poll(&p, 1, 20000) > 0) {
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n <= 0 || c == '\n') break;
    number.push_back(c);
  }
  return number;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool Screenshot::SavePpm(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (const Rgb& p : pixels) {
    out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
  }
  return static_cast<bool>(out);
}

XSession::XSession(const std::string& screen) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  serverPid_ = ::fork();
  if (serverPid_ < 0) throw std::runtime_error("fork failed");
  if (serverPid_ == 0) {
    ::close(fds[0]);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDERR_FILENO);
    ::dup2(devnull, STDOUT_FILENO);
    // The write end has no close-on-exec flag, so it stays open across execlp and Xvfb can write
    // to it under this number.
    std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // With the parent's copy of the write end closed, an Xvfb that exits early gives end of file at
  // once instead of using up the whole wait.
  std::string number = ReadDisplayNumber(fds[0]);
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  displayName_ = ":" + number;
  display_ = XOpenDisplay(displayName_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to Xvfb at " + displayName_);
  // A window can vanish between finding and reading it; that must not abort the test program.
  XSetErrorHandler(IgnoreXErrors);
}

XSession::~XSession() {
  // Disconnect while the server still lives: Xlib treats a lost connection as fatal and would end
  // the test program.
  if (display_ != nullptr) XCloseDisplay(display_);
  if (serverPid_ > 0) {
    ::kill(serverPid_, SIGTERM);
    ::waitpid(serverPid_, nullptr, 0);
  }
}

std::string XSession::TitleOf(Window w) {
  Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  // The UTF-8 title is preferred, and the older WM_NAME is read when this property is absent. The
  // length 1024 counts 32-bit units, so up to 4096 bytes are read.
  if (XGetWindowProperty(display_, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display_, w, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// Passes each viewable direct child of the root window to keep, with its override-redirect flag,
// and returns those it accepts in the server's stacking order, bottom first. Windows nested deeper
// are not examined.
template <typename Keep>
std::vector<Window> XSession::TopLevels(Keep keep) {
  Window root, parentOut;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parentOut, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attrs;
    // A window destroyed since XQueryTree fails here and is skipped, as is one that is not mapped.
    if (!XGetWindowAttributes(display_, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    if (keep(children[i], attrs.override_redirect != 0)) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::vector<Window> XSession::FindIn(const std::string& prefix, bool exact) {
  return TopLevels([&](Window w, bool) {
    const std::string title = TitleOf(w);
    // rfind from position 0 can match only at the start: "Quarnel" finds "Quarnel - Version 1.0"
    // as a prefix, but not when exact is set.
    return exact ? title == prefix : title.rfind(prefix, 0) == 0;
  });
}

std::vector<Window> XSession::Popups() {
  XSync(display_, False);
  // Override-redirect windows bypass the window manager, as menus do; that flag is the whole test
  // for a popup.
  return TopLevels([](Window, bool popup) { return popup; });
}

// The count must match exactly, so 0 waits until every popup has gone. The check comes before the
// clock, so even a zero timeout looks once.
bool XSession::WaitForPopups(std::size_t count, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    if (Popups().size() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool XSession::WaitForUnmapped(Window w, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    XSync(display_, False);
    XWindowAttributes attrs;
    // Failing to read the attributes counts as unmapped, since a destroyed window has none.
    if (!XGetWindowAttributes(display_, w, &attrs) || attrs.map_state != IsViewable) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::vector<std::string> XSession::DescribeWindows() {
  XSync(display_, False);
  std::vector<std::string> lines;
  for (Window w : TopLevels([](Window, bool) { return true; })) {
    const WindowGeometry g = Geometry(w);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", w);
    // Gives lines such as 0x200007 'Extract Source Code' 552x99+236+250: id, title, size, then
    // position on the screen.
    lines.push_back(std::string(id) + " '" + TitleOf(w) + "' " + std::to_string(g.width) + "x" +
                    std::to_string(g.height) + "+" + std::to_string(g.x) + "+" + std::to_string(g.y));
  }
  return lines;
}

std::vector<Window> XSession::WindowsTitled(const std::string& title) {
  XSync(display_, False);
  return FindIn(title, /*exact=*/true);
}

bool XSession::WaitForWindowsTitled(const std::string& title, std::size_t count, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    if (WindowsTitled(title).size() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::optional<Window> XSession::WaitForWindow(const std::string& prefix, std::chrono::milliseconds timeout,
                                              bool exact) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    XSync(display_, False);
    std::vector<Window> found = FindIn(prefix, exact);
    // With several matches this is the lowest in the stacking order, not the newest.
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

WindowGeometry XSession::Geometry(Window w) {
  // Zeroed first, so a window that has vanished comes out with no width or height, and Grab then
  // returns an empty shot.
  XWindowAttributes attrs{};
  XGetWindowAttributes(display_, w, &attrs);
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent; translating the window's origin gives
  // it relative to the root, which Grab needs for clipping.
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attrs.width, attrs.height};
}

Screenshot XSession::Grab(Window w) {
  XSync(display_, False);
  WindowGeometry g = Geometry(w);
  Screenshot shot;
  // X gives only pixels on the screen: a window that runs off its right or bottom edge is cut there.
  if (g.x < 0 || g.y < 0) return shot;
  // On a screen 1024 wide, a window at x = 900 with width 200 keeps 1024 - 900 = 124 columns.
  g.width = std::min(g.width, DisplayWidth(display_, DefaultScreen(display_)) - g.x);
  g.height = std::min(g.height, DisplayHeight(display_, DefaultScreen(display_)) - g.y);
  if (g.width <= 0 || g.height <= 0) return shot;
  XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = g.width;
  shot.height = g.height;
  shot.pixels.reserve(static_cast<std::size_t>(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      // Pixels are stored row by row. The shifts fit a layout with red in bits 16 to 23, green in
      // 8 to 15 and blue in 0 to 7: 0xFF8000 becomes 255, 128, 0.
      shot.pixels.push_back({static_cast<int>((p & image->red_mask) >> 16),
                             static_cast<int>((p & image->green_mask) >> 8), static_cast<int>(p & image->blue_mask)});
    }
  }
  XDestroyImage(image);
  return shot;
}

Screenshot XSession::GrabScreen() { return Grab(DefaultRootWindow(display_)); }

// Takes the clipboard for a window of this connection, so that Clipboard can tell a new copy from
// none: ownership moves only when another client copies. The window is created once, then reused,
// and is never mapped.
void XSession::ClaimClipboard() {
  if (clipboardOwner_ == 0) {
    clipboardOwner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  }
  XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), clipboardOwner_, CurrentTime);
  // The server must have handled the claim before the program is told to copy over another
  // connection, or the claim could arrive last and displace the copy.
  XSync(display_, False);
}

std::optional<std::string> XSession::Clipboard(std::chrono::milliseconds timeout) {
  const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
  // Still the owner, so nothing has been copied since the claim.
  if (clipboardOwner_ != 0 && XGetSelectionOwner(display_, clipboard) == clipboardOwner_) return std::nullopt;
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const Atom into = XInternAtom(display_, "QUARNEL_E2E_CLIPBOARD", False);
  // The owner answers by writing the text to a property of a window of ours and telling us so.
  const Window requestor = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(display_, clipboard, utf8, into, requestor, CurrentTime);
  XFlush(display_);
  std::optional<std::string> text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    // This check returns at once when no answer has come, which keeps the deadline in force; a
    // blocking wait for the event would not.
    if (!XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (event.xselection.property == 0) break;  // no owner, or it refused
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // True deletes the property once it is read to the end. The limit of 65536 units of 32 bits is
    // 256 KiB.
    if (XGetWindowProperty(display_, requestor, into, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      text.emplace(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    break;
  }
  // Reached after a timeout as well. Each call has its own requestor, so a late answer cannot be
  // taken for the next call's text.
  XDestroyWindow(display_, requestor);
  XFlush(display_);
  return text;
}

// Sends the message a window manager sends for its close button, so the program runs its own close
// handling instead of being cut off. With an empty event mask it goes to the client that created
// the window.
void XSession::RequestClose(Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &ev);
  XFlush(display_);
}

int XSession::Xdotool(const std::string& args) {
  std::string command = "DISPLAY=" + displayName_ + " xdotool " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // The shell reports 127 when xdotool is not found; -1 means that the shell did not exit normally
  // or could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quarnel::e2e
