#include "files/BinaryFileWriter.h"

#include <unistd.h>
#include <cerrno>
#include <utility>

#include "files/FileError.h"
#include "files/OpenFile.h"

namespace quarnel {

bool BinaryFileWriter::Open(const std::string& path, WriteWait wait) {
  Abandon();
  fd_ = OpenDestination(path);
  path_ = path;
  wait_ = std::move(wait);
  if (fd_ >= 0 && !wait_.Prepare(fd_)) Abandon();
  return fd_ >= 0;
}

bool BinaryFileWriter::OpenDescriptor(int fd, const std::string& name) {
  Abandon();
  fd_ = fd;
  path_ = name;
  wait_ = WriteWait();
  return fd_ >= 0;
}

void BinaryFileWriter::Write(const std::uint8_t* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, data + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        if (wait_.UntilWritable(fd_)) continue;
        throw WriteGivenUp(path_);
      }
      throw FileError("Error writing file", path_, errno);
    }
    // A write that takes nothing would otherwise be retried for ever; treat it as a full disk.
    if (n == 0) throw FileError("Error writing file", path_, ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

void BinaryFileWriter::Close() {
  if (fd_ < 0) return;
  int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) throw FileError("Error closing file", path_, errno);
}

void BinaryFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quarnel
