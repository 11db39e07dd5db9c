/*
 * Passes bytes straight to a descriptor it owns; either open drops the previous one unreported, so
 * a caller that needs its outcome calls Close() first.
 */
#include "files/BinaryFileWriter.h"

#include <unistd.h>
#include <cerrno>
#include <utility>

#include "files/AllBytes.h"
#include "files/FileError.h"
#include "files/OpenFile.h"

namespace quarnel {

bool BinaryFileWriter::Open(const std::string& path, WriteWait wait) {
  Abandon();
  fd_ = OpenDestination(path);
  path_ = path;
  wait_ = std::move(wait);
  // Abandon() leaves fd_ at -1, so a failed Prepare() makes Open() return false.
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
  const int error = WriteAll(fd_, data, count, AtPosition, &wait_);
  if (error == WaitGivenUp) throw WriteGivenUp(path_);
  if (error != 0) throw FileError("Error writing file", path_, error);
}

void BinaryFileWriter::Close() {
  if (fd_ < 0) return;
  int result = ::close(fd_);
  // Cleared before the throw, so that the destructor cannot close this number again.
  fd_ = -1;
  if (result != 0) throw FileError("Error closing file", path_, errno);
}

void BinaryFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quarnel
