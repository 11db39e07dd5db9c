#include "files/UnnamedFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace quarnel {

int CreateUnnamedFile(const std::string& folder, int base, mode_t mode) {
  // Without /proc the file could be made but never named.
  if (::access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::openat(base, folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  // EISDIR and EINVAL: a system without O_TMPFILE; EOPNOTSUPP: a file system without it.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

int NameUnnamedFile(int fd, const std::string& path, int base) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), base, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace quarnel
