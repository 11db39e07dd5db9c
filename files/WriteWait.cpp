#include "files/WriteWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <cerrno>

namespace quarnel {

bool WriteWait::Prepare(int fd) const {
  if (!Asks()) return true;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool WriteWait::UntilWritable(int fd) {
  for (;;) {
    // Asked when the destination has held the writer for a while, and at most every AskEvery while a
    // slow reader keeps it waiting a little at a time: enough for the window, cheap for a fast reader.
    const auto now = std::chrono::steady_clock::now();
    if (Asks() && now - lastAsked_ >= AskEvery) {
      lastAsked_ = now;
      if (!keepWaiting_()) return false;
    }
    pollfd watched{fd, POLLOUT, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(AskEvery.count()));
    // Writable, or an error (a reader that left) that the next write turns into its errno.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;
  }
}

}  // namespace quarnel
