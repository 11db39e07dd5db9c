#pragma once
// A file read as raw bytes, with every failure raised as FileError.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnel {

class BinaryFileReader {
 public:
  BinaryFileReader() = default;
  BinaryFileReader(const BinaryFileReader&) = delete;
  BinaryFileReader& operator=(const BinaryFileReader&) = delete;
  ~BinaryFileReader() { Close(); }

  // False when the file cannot be opened for reading; only a regular file can (see OpenSource).
  bool Open(const std::string& path);
  // Takes over an open descriptor (standard input, a pipe), read from where it stands and closed by
  // Close(); name stands for it in errors. False for a negative fd.
  bool OpenDescriptor(int fd, const std::string& name);
  // Reads up to count bytes into out; fewer only at the end of the file. Throws FileError.
  std::size_t Read(std::uint8_t* out, std::size_t count);
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace quarnel
