#include "files/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace quarnel {

namespace {

int ErrorForNonRegular(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

// The descriptor was opened with O_NONBLOCK only so that open() itself could not wait; reads and
// writes then wait as usual. Closes fd and gives -1 when that cannot be done.
int Blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenSource(const std::string& path) {
  // Looked at before the open: some devices act on being opened at all.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = ErrorForNonRegular(st);
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISREG(st.st_mode) ? errno : ErrorForNonRegular(st);
    ::close(fd);
    errno = error;
    return -1;
  }
  return Blocking(fd);
}

int OpenDestination(const std::string& path) {
  // A name that is no symbolic link when looked at is opened as no link: a link that another program
  // puts in its place meanwhile is refused (ELOOP), never written through. A link that is there already
  // is the one the caller asked about, and is followed.
  struct stat st {};
  const bool isLink = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (isLink ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  return Blocking(fd);
}

}  // namespace quarnel
