/*
 * Holds one descriptor at a time, until Close(), the destructor or the next open, and turns the
 * errno that ReadAll returns into an exception.
 */
#include "files/BinaryFileReader.h"

#include <unistd.h>
#include <cerrno>

#include "files/AllBytes.h"
#include "files/FileError.h"
#include "files/OpenFile.h"

namespace quarnel {

bool BinaryFileReader::Open(const std::string& path) {
  Close();
  fd_ = OpenSource(path);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

bool BinaryFileReader::OpenDescriptor(int fd, const std::string& name) {
  Close();
  fd_ = fd;
  path_ = name;
  return fd_ >= 0;
}

std::size_t BinaryFileReader::Read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  if (const int error = ReadAll(fd_, out, count, done)) throw FileError("Error reading file", path_, error);
  return done;
}

void BinaryFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 makes a second Close(), such as the destructor's, do nothing.
  fd_ = -1;
}

}  // namespace quarnel
