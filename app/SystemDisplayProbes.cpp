#include "app/SystemDisplayProbes.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace quarnel {

namespace {

xcb_connection_t* heldOpen = nullptr;

// One connection attempt, shared between the thread that makes it and the caller that may stop
// waiting for it; whichever leaves last frees it.
struct Attempt {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  xcb_connection_t* connection = nullptr;
  int screen = 0;
};

void Connect(const std::shared_ptr<Attempt>& attempt, const std::string& display) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
  const std::lock_guard lock(attempt->mutex);
  if (attempt->abandoned) {
    xcb_disconnect(connection);
    return;
  }
  attempt->connection = connection;
  attempt->screen = screen;
  attempt->finished = true;
  attempt->done.notify_one();
}

// The answer of the server at display; an accepted connection is left in heldOpen.
XAnswer Connection(const std::string& display, std::chrono::milliseconds limit) {
  // xcb_connect waits for the server's answer without a limit: it runs on a thread of its own, left
  // behind when the server stays silent (the program is about to end then).
  auto attempt = std::make_shared<Attempt>();
  std::thread(Connect, attempt, display).detach();
  std::unique_lock lock(attempt->mutex);
  if (!attempt->done.wait_for(lock, limit, [&attempt] { return attempt->finished; })) {
    attempt->abandoned = true;
    return XAnswer::Silent;
  }
  xcb_connection_t* connection = attempt->connection;
  // xcb_connect never returns null: a failed connection is an object in an error state, freed alike.
  if (const int error = xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    // libxcb checks the screen number against the server's own list as it connects.
    return error == XCB_CONN_CLOSED_INVALID_SCREEN ? XAnswer::NoScreen : XAnswer::Refused;
  }
  const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
  if (attempt->screen < 0 || attempt->screen >= screens) {
    xcb_disconnect(connection);
    return XAnswer::NoScreen;
  }
  heldOpen = connection;
  return XAnswer::Accepted;
}

}  // namespace

XAnswer OpenXDisplay(const std::string& display, std::chrono::milliseconds limit) {
  xcb_connection_t* previous = std::exchange(heldOpen, nullptr);
  const XAnswer answer = Connection(display, limit);
  if (previous != nullptr) xcb_disconnect(previous);
  return answer;
}

bool XDisplayHeldOpen() {
  if (heldOpen == nullptr || xcb_connection_has_error(heldOpen) != 0) return false;
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(heldOpen, xcb_get_input_focus(heldOpen), nullptr);
  std::free(reply);
  return reply != nullptr;
}

void CloseXDisplay() {
  if (heldOpen != nullptr) xcb_disconnect(heldOpen);
  heldOpen = nullptr;
}

bool WaylandAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

DisplayProbes SystemDisplayProbes(std::vector<std::string> pluginFolders) {
  DisplayProbes probes;
  probes.environment = [](const char* name) -> const char* { return std::getenv(name); };
  probes.openX = [](const std::string& display) { return OpenXDisplay(display); };
  probes.waylandAnswers = WaylandAnswers;
  probes.hasPlugin = [folders = std::move(pluginFolders)](const std::string& platform) {
    // Qt's own plugins are files named after their platform, Wayland's generic one aside.
    const std::string file = platform == "wayland" ? "libqwayland-generic.so" : "libq" + platform + ".so";
    for (const std::string& folder : folders) {
      std::string path = folder;
      path += '/';
      path += file;
      if (::access(path.c_str(), R_OK) == 0) return true;
    }
    return folders.empty();  // where Qt's plugins are is unknown: Qt's to judge
  };
  return probes;
}

}  // namespace quarnel
