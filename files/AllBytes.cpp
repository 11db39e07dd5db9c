/*
 * Turns the partial transfers of the system calls into whole ones: each loop counts the bytes
 * moved so far and asks again for the rest. Neither loop closes the descriptor, and a count of
 * zero makes no system call and gives 0.
 */
#include "files/AllBytes.h"

#include <unistd.h>
#include <cerrno>

#include "files/WriteWait.h"

namespace quarnel {

int WriteAll(int fd, const void* bytes, std::size_t count, off_t at, WriteWait* wait) {
  const auto* from = static_cast<const char*>(bytes);
  for (std::size_t done = 0; done < count;) {
    // With count 10 and at 100, a first write of 4 leaves 6 bytes, which go to offset 104.
    const ssize_t n = at == AtPosition ? ::write(fd, from + done, count - done)
                                       : ::pwrite(fd, from + done, count - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && wait != nullptr) {
      if (wait->UntilWritable(fd)) continue;
      return WaitGivenUp;
    }
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // a write that takes nothing would be retried for ever
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadAll(int fd, void* out, std::size_t count, std::size_t& got, Fill fill, off_t at) {
  auto* into = static_cast<char*>(out);
  got = 0;
  while (got < count) {
    const ssize_t n = at == AtPosition ? ::read(fd, into + got, count - got)
                                       : ::pread(fd, into + got, count - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    // Leaves after the first read that delivered something, even if got is below count.
    if (fill == Fill::FirstBytes) break;
  }
  return 0;
}

}  // namespace quarnel
