/*
 * Sends each call either to standard output or to the replacement file, by a flag that Open() sets
 * from the path and Commit() or Discard() clears.
 */
#include "tools/OutputFile.h"

#include <unistd.h>
#include <cerrno>

namespace quarnel {

int OutputFile::Open(const std::string& path) {
  Discard();
  standardOutput_ = path == "-";
  return standardOutput_ ? 0 : file_.Open(path);
}

int OutputFile::Descriptor() const { return standardOutput_ ? STDOUT_FILENO : file_.Descriptor(); }

bool OutputFile::WritesStraight() const {
  return standardOutput_ || file_.HowWritten() == ReplacementFile::Way::Straight;
}

int OutputFile::Commit(bool replace) {
  if (standardOutput_) {
    standardOutput_ = false;
    // Some file systems report a failed write only when the file is closed.
    return ::close(STDOUT_FILENO) == 0 ? 0 : errno;
  }
  return file_.Commit(replace ? ReplacementFile::Existing::Replaced : ReplacementFile::Existing::Kept);
}

void OutputFile::Discard() {
  // Standard output is not closed here, and bytes already written to it stay written.
  standardOutput_ = false;
  file_.Discard();
}

}  // namespace quarnel
