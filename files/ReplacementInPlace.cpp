// The rewrite in place of the whole-file replacement (files/ReplacementFile.h): for a file that a new
// file cannot stand for, the bytes are written over the old ones.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "files/ReplacementFile.h"
#include "files/ReplacementSteps.h"

namespace quarnel {

int WriteAll(int fd, const char* bytes, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // a write that takes nothing would be retried for ever
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The bytes written to Descriptor(), from its start. Returns 0 or errno.
int ReplacementFile::ReadBack(std::string& bytes) const {
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// The new file cannot be the same file as the target: dropped, and its bytes written in place.
int ReplacementFile::RewriteInstead(std::string_view bytes) {
  DropNewFile();
  way_ = Way::InPlace;
  return Rewrite(bytes);
}

// Writes bytes over the target with one write at offset 0, cuts it to their length and syncs it.
// Returns 0 or errno.
int ReplacementFile::Rewrite(std::string_view bytes) {
  // name_ is the file itself, its links already followed: a link that appears there since is refused
  // (ELOOP), never written through.
  const int fd = ::openat(folderFd_, name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  for (std::size_t done = 0; fd >= 0 && error == 0 && done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : ENOSPC;  // a write that takes nothing would be retried for ever
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  struct stat st {};
  if (fd >= 0 && error == 0 && ::fstat(fd, &st) != 0) error = errno;
  // Some file systems (FUSE FAT) refuse to cut a file, even to the length it has.
  const bool longer = error == 0 && st.st_size > static_cast<off_t>(bytes.size());
  bool cutRefused = false;
  if (longer && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
    cutRefused = IsUnsupported(error);
  }
  if (fd >= 0 && error == 0) error = KeepMode(fd);
  if (fd >= 0 && error == 0 && policy_.sync && ::fsync(fd) != 0) error = errno;
  if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  // A file that cannot be cut would keep a stale tail after the new bytes: replaced instead, where the
  // folder takes a new file: with all the old one was where it can be given, else never wider.
  if (cutRefused) error = ReplaceWith(bytes);
  return error;
}

// The bytes as a new named file put in place of the target. Returns 0 or errno.
int ReplacementFile::ReplaceWith(std::string_view bytes) {
  int error = TakeTemporaryName(true);
  if (error == 0) error = WriteAll(fd_, bytes.data(), bytes.size());
  if (error == 0 && old_ && !TakeOver(true) && !TakeOver(false)) error = errno;
  if (error == 0 && policy_.sync && ::fsync(fd_) != 0) error = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0) error = Rename(Existing::Replaced);
  if (error == 0) temporary_.clear();
  if (error == 0 && policy_.sync) error = SyncFolder();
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
  if ((now.st_mode & 07777) == wanted || ::fchmod(fd, wanted) == 0 || IsUnsupported(errno)) return 0;
  return errno;
}

}  // namespace quarnel
