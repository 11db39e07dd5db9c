#include "tools/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

#include "files/FileFacts.h"
#include "files/OpenFile.h"
#include "files/UnnamedFile.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

constexpr int NameAttempts = 100;
// As many links as the system itself follows in one path.
constexpr int MaxLinkDepth = 40;

// A temporary name, inside the destination's folder.
std::string RandomName() {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = ".quarnel-hex-";
  for (int i = 0; i < 8; ++i) name += Letters[random() % (sizeof Letters - 1)];
  return name;
}

// The last component of a path: the name inside its folder (only "/" separates on Linux).
std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int OpenFolder(int base, const std::string& folder) {
  return ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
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
  bool followLinks = false;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      straight_ = true;
      fd_ = OpenDestination(path);  // a named pipe without reader is refused, not waited on
      return fd_ >= 0 ? 0 : errno;
    }
    if (!S_ISREG(st.st_mode)) return ENODEV;  // block devices, sockets
    keepMode_ = st.st_mode & 07777;
    followLinks = true;  // a link to a file stands for that file, which is the one replaced
  } else if (errno != ENOENT) {
    return errno;  // a loop of links, a folder that cannot be searched, ...
  }
  // Nothing there, or a link to nothing: either is replaced by the new file.
  if (int error = FindTarget(path, followLinks)) return error;
  return CreateTemporary();
}

// Everything from here on is done relative to a descriptor of the target's folder, so that the length
// of the folder's path never matters: a DEST that could be opened can be written.
int OutputFile::FindTarget(const std::string& path, bool followLinks) {
  folderFd_ = OpenFolder(AT_FDCWD, FolderOf(path));
  if (folderFd_ < 0) return errno;
  name_ = LastComponent(path);
  for (int depth = 0; followLinks; ++depth) {
    struct stat st {};
    if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (depth == MaxLinkDepth) return ELOOP;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folderFd_, name_.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is read from the link's own folder, which is where openat() starts.
    const int next = OpenFolder(folderFd_, FolderOf(target));
    if (next < 0) return errno;
    ::close(folderFd_);
    folderFd_ = next;
    name_ = LastComponent(target);
  }
  return 0;
}

int OutputFile::CreateTemporary() {
  if (preferred_ == Temporary::Anonymous) {
    fd_ = CreateUnnamedFile(".", folderFd_);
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
    std::string name = RandomName();
    StopSignalsBlocked blocked;
    fd_ = ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      named_ = name;
      RemoveOnStop(folderFd_, named_);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Links the anonymous file into the folder under a temporary name of its own.
int OutputFile::GiveName() {
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string name = RandomName();
    StopSignalsBlocked blocked;
    if (NameUnnamedFile(fd_, name, folderFd_)) {
      named_ = name;
      RemoveOnStop(folderFd_, named_);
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
  const char* from = named_.c_str();
  const char* to = name_.c_str();
  int result = ::renameat2(folderFd_, from, folderFd_, to, replace ? 0 : RENAME_NOREPLACE);
  if (result != 0 && !replace && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE: link() refuses an existing name just as well.
    result = ::linkat(folderFd_, from, folderFd_, to, 0);
    if (result == 0) ::unlinkat(folderFd_, from, 0);
  }
  error = result == 0 ? 0 : errno;
  if (result == 0) named_.clear();
  Discard();
  return error;
}

void OutputFile::Discard() {
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
  fd_ = -1;
  {
    StopSignalsBlocked blocked;
    if (!named_.empty()) ::unlinkat(folderFd_, named_.c_str(), 0);
    named_.clear();
    RemoveOnStop(-1, "");
  }
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  straight_ = false;
  keepMode_.reset();
  name_.clear();
}

}  // namespace quarnel
