// The rewrite in place of the whole-file replacement (files/ReplacementFile.h): for a file that a new
// file cannot stand for, the bytes are written over the old ones. Each step returns 0 or errno.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "files/AllBytes.h"
#include "files/ErrnoMeanings.h"
#include "files/ReplacementFile.h"

namespace quarnel {

// The bytes wait in memory, where no folder's rules reach them, until Commit() writes them over the
// target at once.
int ReplacementFile::CreateInMemory() {
  fd_ = ::memfd_create("replacement", MFD_CLOEXEC);
  return fd_ >= 0 ? 0 : errno;
}

// The bytes written to Descriptor(), from its start.
int ReplacementFile::ReadBack(std::string& bytes) const {
  char buffer[4096];
  for (off_t at = 0;;) {
    std::size_t got = 0;
    if (const int error = ReadAll(fd_, buffer, sizeof buffer, got, Fill::FirstBytes, at)) return error;
    if (got == 0) return 0;
    bytes.append(buffer, got);
    at += static_cast<off_t>(got);
  }
}

int ReplacementFile::CommitInPlace() {
  std::string bytes;
  int error = ReadBack(bytes);
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  return error != 0 ? error : Rewrite(bytes);
}

// A side exit of Commit(): the new file cannot be the same file as the target, so it is dropped and its
// bytes are written in place.
int ReplacementFile::RewriteInstead(std::string_view bytes) {
  DropNewFile();
  way_ = Way::InPlace;
  return Rewrite(bytes);
}

// Writes bytes over the target with one write at offset 0, cuts it to their length and syncs it.
int ReplacementFile::Rewrite(std::string_view bytes) {
  // name_ is the file itself, its links already followed: a link that appears there since is refused
  // (ELOOP), never written through.
  const int fd = ::openat(folderFd_, name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes.data(), bytes.size(), 0);
  struct stat st {};
  if (error == 0 && ::fstat(fd, &st) != 0) error = errno;
  // Some file systems (FUSE FAT) refuse to cut a file, even to the length it has.
  const bool longer = error == 0 && st.st_size > static_cast<off_t>(bytes.size());
  bool cutRefused = false;
  if (longer && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
    cutRefused = Means(error, Meaning::StepMissing);
  }
  if (error == 0) error = KeepMode(fd);
  if (error == 0 && policy_.sync && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // The way back: a file that cannot be cut would keep a stale tail after the new bytes, so it is
  // replaced instead, where the folder takes a new file.
  if (cutRefused) return ReplaceWith(bytes);
  return error;
}

// A write by a process without CAP_FSETID clears the file's set-ID bits; gives them back. Only the
// owner may: another user's file, written in place because its folder is sticky, keeps what the system
// left it.
int ReplacementFile::KeepMode(int fd) const {
  if (!old_) return 0;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  const mode_t wanted = old_->st_mode & 07777;
  if ((now.st_mode & 07777) == wanted || ::fchmod(fd, wanted) == 0 || Means(errno, Meaning::StepMissing)) return 0;
  return errno;
}

}  // namespace quarnel
