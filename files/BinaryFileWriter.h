#pragma once
// A file written as raw bytes, unbuffered (the caller gathers its data), with every failure of a
// write or of the close raised as FileError: a full disk never passes for success.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/WriteWait.h"

namespace quarnel {

class BinaryFileWriter {
 public:
  BinaryFileWriter() = default;
  BinaryFileWriter(const BinaryFileWriter&) = delete;
  BinaryFileWriter& operator=(const BinaryFileWriter&) = delete;
  ~BinaryFileWriter() { Abandon(); }

  // Creates the file or cuts it to nothing; false on failure (see OpenDestination). A pipe or device
  // that takes nothing for a while is waited for as wait says; a wait given up raises WriteGivenUp.
  bool Open(const std::string& path, WriteWait wait = {});
  // Takes over an open descriptor (standard output, a file made by the caller), written from where it
  // stands and closed by Close(); name stands for it in errors. False for a negative fd.
  bool OpenDescriptor(int fd, const std::string& name);
  void Write(const std::uint8_t* data, std::size_t count);
  // Closes and reports a failed close (some file systems report write errors only there).
  void Close();
  // Closes without reporting, for paths that are already reporting another error.
  void Abandon();

 private:
  int fd_ = -1;
  std::string path_;
  WriteWait wait_;
};

}  // namespace quarnel
