#include "tools/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "files/FileFacts.h"
#include "files/OpenFile.h"
#include "files/UnnamedFile.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

constexpr int NameAttempts = 100;

std::string RandomName(const std::string& folder) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = folder + "/.quarnel-hex-";
  for (int i = 0; i < 8; ++i) name += Letters[random() % (sizeof Letters - 1)];
  return name;
}

}  // namespace

int OutputFile::Open(const std::string& path) {
  Discard();
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    straight_ = true;
    return 0;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      straight_ = true;
      fd_ = OpenDestination(path);  // a named pipe without reader is refused, not waited on
      return fd_ >= 0 ? 0 : errno;
    }
    if (!S_ISREG(st.st_mode)) return ENODEV;  // block devices, sockets
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return errno;
    target_ = resolved;
    keepMode_ = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    target_ = path;  // nothing there, or a link to nothing: either is replaced by the new file
  } else {
    return errno;  // a loop of links, a folder that cannot be searched, ...
  }
  folder_ = FolderOf(target_);
  return CreateTemporary();
}

int OutputFile::CreateTemporary() {
  if (preferred_ == Temporary::Anonymous) {
    fd_ = CreateUnnamedFile(folder_);
    if (fd_ < 0 && errno != EOPNOTSUPP) return errno;
  }
  if (fd_ < 0) {
    if (int error = CreateNamed()) return error;
  }
  if (keepMode_ && ::fchmod(fd_, *keepMode_) != 0) {
    int error = errno;
    Discard();
    return error;
  }
  return 0;
}

int OutputFile::CreateNamed() {
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string name = RandomName(folder_);
    StopSignalsBlocked blocked;
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      named_ = name;
      RemoveOnStop(named_);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Links the anonymous file into the folder under a temporary name of its own.
int OutputFile::GiveName() {
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string name = RandomName(folder_);
    StopSignalsBlocked blocked;
    if (NameUnnamedFile(fd_, name)) {
      named_ = name;
      RemoveOnStop(named_);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int OutputFile::Commit(bool replace) {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (!straight_ && named_.empty()) error = GiveName();
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (straight_ || error != 0) {
    Discard();
    return error;
  }
  StopSignalsBlocked blocked;
  int result = replace ? ::rename(named_.c_str(), target_.c_str())
                       : ::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (result != 0 && !replace && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just as well.
    result = ::link(named_.c_str(), target_.c_str());
    if (result == 0) ::unlink(named_.c_str());
  }
  error = result == 0 ? 0 : errno;
  if (result == 0) named_.clear();
  Discard();
  return error;
}

void OutputFile::Discard() {
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
  fd_ = -1;
  StopSignalsBlocked blocked;
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
  RemoveOnStop("");
  straight_ = false;
  keepMode_.reset();
  target_.clear();
  folder_.clear();
}

}  // namespace quarnel
