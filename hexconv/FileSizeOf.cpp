#include "hexconv/FileSizeOf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

std::optional<double> FileSizeOf(const std::string& path) {
  // O_NONBLOCK: a named pipe must not hold the caller until a writer turns up.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) return std::nullopt;
  return static_cast<double>(st.st_size);
}

}  // namespace quarnel
