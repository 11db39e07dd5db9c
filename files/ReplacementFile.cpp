#include "files/ReplacementFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <random>
#include <vector>

#include "files/FileAttributes.h"
#include "files/FileFacts.h"
#include "files/OpenFile.h"
#include "files/UnnamedFile.h"

namespace quarnel {

namespace {

constexpr int RandomNameAttempts = 100;
// As many links as the system itself follows in one path.
constexpr int MaxLinkDepth = 40;

// The temporary name the signal hook removes; written only while signals are blocked.
char hookedName[NAME_MAX + 1] = {};
volatile sig_atomic_t hookedFolder = -1;

// Blocks every signal that can arrive from outside for its lifetime (when block is set), so that a file
// can be created and handed to the hook, or renamed and taken from it, without a handler in between.
class SignalsBlocked {
 public:
  explicit SignalsBlocked(bool block) : block_(block) {
    if (!block_) return;
    sigset_t set;
    sigfillset(&set);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&set, fault);
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsBlocked() {
    if (block_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  bool block_;
  sigset_t saved_{};
};

// Call with signals blocked. A name too long to keep is not handed over (no random name is).
void Hook(int folderFd, const std::string& name) {
  if (name.size() >= sizeof hookedName) return;
  name.copy(hookedName, name.size());
  hookedName[name.size()] = '\0';
  hookedFolder = folderFd;
}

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

// What a folder answers when it takes no new file.
bool IsNoNewFileError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// What a file system answers for a step it does not have (FAT, exFAT and many FUSE mounts lack unnamed
// files, links, renameat2's flags, modes or folder syncs): the next step of the ladder is taken.
bool IsUnsupported(int error) { return error == EOPNOTSUPP || error == EPERM || error == EINVAL || error == ENOSYS; }

// Writes all of bytes at the descriptor's position. Returns 0 or errno.
int WriteAll(int fd, const char* bytes, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // a write that takes nothing would be retried for ever
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void ReplacementFile::RemoveTemporaryOnSignal() {
  if (hookedName[0] != '\0') ::unlinkat(hookedFolder, hookedName, 0);
}

int ReplacementFile::Open(const std::string& path) {
  Discard();
  const bool keepFile = policy_.identity == ReplacementPolicy::Identity::KeepFile;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // A rename would not ask what opening the file for writing asks.
    if (keepFile && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return OpenStraight(path, st);
    old_ = st;
  } else if (errno != ENOENT) {
    return errno;  // a loop of links, a folder that cannot be searched, ...
  }
  if (int error = FindTarget(path, old_.has_value() || policy_.followDanglingLinks)) return error;
  if (keepFile && old_ && old_->st_nlink > 1) {
    way_ = Way::InPlace;  // every name sees the new bytes
    return 0;
  }
  return CreateNewFile();
}

int ReplacementFile::OpenStraight(const std::string& path, const struct stat& st) {
  const bool replaceName = policy_.identity == ReplacementPolicy::Identity::ReplaceName;
  if (replaceName && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return ENODEV;
  way_ = Way::Straight;
  straightPath_ = path;
  fd_ = OpenDestination(path);  // a named pipe without a reader is refused, not waited on
  return fd_ >= 0 ? 0 : errno;
}

// Follows the links at path (when followLinks) to the name the new file will take; a link that leads
// nowhere ends the chain only when no file was found at path.
int ReplacementFile::FindTarget(const std::string& path, bool followLinks) {
  folderPath_ = FolderOf(path);
  folderFd_ = OpenFolder(AT_FDCWD, folderPath_);
  if (folderFd_ < 0) return errno;
  name_ = LastComponent(path);
  for (int depth = 0; followLinks; ++depth) {
    struct stat st {};
    if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT && !old_ ? 0 : errno;
    }
    if (!S_ISLNK(st.st_mode)) return 0;
    if (depth == MaxLinkDepth) return ELOOP;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folderFd_, name_.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is read from the link's own folder, which is where openat() starts.
    const std::string folder = FolderOf(target);
    const int next = OpenFolder(folderFd_, folder);
    if (next < 0) return errno;
    ::close(folderFd_);
    folderFd_ = next;
    folderPath_ = target.front() == '/' ? folder : folderPath_ + "/" + folder;
    name_ = LastComponent(target);
  }
  return 0;
}

int ReplacementFile::CreateNewFile() {
  way_ = Way::NewFile;
  int error = 0;
  if (preferred_ == Temporary::Anonymous) {
    fd_ = CreateUnnamedFile(".", folderFd_, NewFileMode());
    if (fd_ < 0 && !IsUnsupported(errno)) error = errno;
  }
  if (fd_ < 0 && error == 0) error = TakeTemporaryName(true);
  if (error != 0) {
    if (policy_.identity != ReplacementPolicy::Identity::KeepFile || !old_ || !IsNoNewFileError(error)) return error;
    way_ = Way::InPlace;
    return 0;
  }
  // The mode at once, so that a file that cannot have it is refused before anything is written.
  if (policy_.identity == ReplacementPolicy::Identity::ReplaceName && old_ && !TakeOver(false)) {
    error = errno;
    Discard();
    return error;
  }
  return 0;
}

std::string ReplacementFile::PathToWrite() const {
  if (way_ == Way::Straight) return straightPath_;
  if (way_ == Way::InPlace) return folderPath_ + "/" + name_;
  // An unnamed file is reached through its descriptor.
  return temporary_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : folderPath_ + "/" + temporary_;
}

// Gives the new file a temporary name in the folder: a new file made under it (create), or the unnamed
// file linked to it, from where Commit() renames it (a rename cannot take an unnamed file, a link can).
int ReplacementFile::TakeTemporaryName(bool create) {
  const bool fixed = policy_.fixedTemporaryName;
  for (int attempt = 0; attempt < (fixed ? 2 : RandomNameAttempts); ++attempt) {
    const std::string name = fixed ? name_ + ".save" : RandomName();
    SignalsBlocked blocked(!fixed);
    if (create) {
      fd_ = ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
    }
    if (create ? fd_ >= 0 : NameUnnamedFile(fd_, name, folderFd_)) {
      temporary_ = name;
      if (!fixed) Hook(folderFd_, temporary_);
      return 0;
    }
    if (errno != EEXIST) return errno;
    if (fixed) ::unlinkat(folderFd_, name.c_str(), 0);  // left by a replacement that did not finish
  }
  return EEXIST;
}

// The mode a new file is made with: never more than the old file allows, so that not even a temporary
// name shows the bytes to more people than the old file did.
mode_t ReplacementFile::NewFileMode() const { return old_ ? old_->st_mode & 0666 : 0666; }

// Gives the new file what the old one was. exact: its owner and group, every extended attribute (its
// ACL among them) and its mode, or false when any of them cannot be given (the caller then writes in
// place). Else, as `mv` leaves a name: the file is this user's, with the old one's ACL and mode, and
// lets nobody do more than the old one did: a group that cannot be kept gets no permissions, and a
// file system without modes must have given one no wider. False with errno set.
bool ReplacementFile::TakeOver(bool exact) {
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return false;
  mode_t wanted = old_->st_mode & 07777;
  if (exact) {
    // Only root may give a file to another user.
    if ((now.st_uid != old_->st_uid || now.st_gid != old_->st_gid) && ::fchown(fd_, old_->st_uid, old_->st_gid) != 0) {
      return false;
    }
  } else if (now.st_gid != old_->st_gid && ::fchown(fd_, static_cast<uid_t>(-1), old_->st_gid) != 0) {
    wanted &= ~static_cast<mode_t>(S_IRWXG);
  }
  if (const int error = CopyAttributes(folderFd_, name_, fd_, exact ? Attributes::All : Attributes::AclOnly)) {
    errno = error;
    return false;
  }
  // After the owner, whose change clears the set-ID bits, and after the ACL, whose mask the group bits
  // are. A file system without modes refuses even a mode that would not change.
  if (::fstat(fd_, &now) != 0) return false;
  if ((now.st_mode & 07777) == wanted || ::fchmod(fd_, wanted) == 0) return true;
  const int error = errno;
  const bool noWider = ::fstat(fd_, &now) == 0 && (now.st_mode & 07777 & ~wanted) == 0;
  errno = error;
  return !exact && IsUnsupported(error) && noWider;
}

// Gives the unnamed file a temporary name: a link, or, on a file system that makes unnamed files but
// cannot link them, a named file with a copy of its bytes.
int ReplacementFile::NameNewFile() {
  const int error = TakeTemporaryName(false);
  if (!IsUnsupported(error)) return error;
  const int unnamed = fd_;
  const int from = ::open(("/proc/self/fd/" + std::to_string(unnamed)).c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno;
  fd_ = -1;
  int result = TakeTemporaryName(true);
  std::vector<char> buffer(std::size_t{64} * 1024);
  while (result == 0) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result = n < 0 ? errno : 0;
      break;
    }
    result = WriteAll(fd_, buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(from);
  // Commit() closes the copy, or the unnamed file where no copy could be made.
  if (fd_ < 0) {
    fd_ = unnamed;
  } else {
    ::close(unnamed);
  }
  return result;
}

int ReplacementFile::Commit(Existing existing) {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (way_ == Way::Straight) {
    if (::close(fd_) != 0) error = errno;
    fd_ = -1;
    Discard();
    return error;
  }
  if (temporary_.empty()) error = NameNewFile();
  // The owner, attributes and mode come after the bytes: a write by this process would clear a set-ID
  // bit. Under ReplaceName Open() has given them already, to a file that a copy may have replaced.
  const bool keepFile = policy_.identity == ReplacementPolicy::Identity::KeepFile;
  if (error == 0 && old_ && !TakeOver(keepFile)) {
    error = errno;
    if (keepFile) {
      DropNewFile();
      way_ = Way::InPlace;
      return error;
    }
  }
  if (error == 0 && policy_.sync && ::fsync(fd_) != 0) error = errno;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) {
    Discard();
    return error;
  }
  return PutInPlace(existing);
}

// Renames the new file to the target's name; with Existing::Kept, only where no file has that name.
// Returns 0 or errno.
int ReplacementFile::Rename(Existing existing) {
  const char* from = temporary_.c_str();
  const char* to = name_.c_str();
  if (existing == Existing::Replaced) return ::renameat(folderFd_, from, folderFd_, to) == 0 ? 0 : errno;
  if (::renameat2(folderFd_, from, folderFd_, to, RENAME_NOREPLACE) == 0) return 0;
  if (!IsUnsupported(errno)) return errno;
  // link() refuses an existing name just as well.
  if (::linkat(folderFd_, from, folderFd_, to, 0) == 0) return ::unlinkat(folderFd_, from, 0) == 0 ? 0 : errno;
  if (!IsUnsupported(errno)) return errno;
  // A file system with neither (FAT): the name is looked at right before the rename, as close to it as
  // such a file system allows.
  struct stat st {};
  if (::fstatat(folderFd_, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::renameat(folderFd_, from, folderFd_, to) == 0 ? 0 : errno;
}

int ReplacementFile::PutInPlace(Existing existing) {
  SignalsBlocked blocked(!policy_.fixedTemporaryName);
  int error = Rename(existing);
  if (error == 0) temporary_.clear();
  // A folder with the sticky bit (as /tmp) lets only the owner replace a file that is not its own.
  if (policy_.identity == ReplacementPolicy::Identity::KeepFile && old_ && (error == EPERM || error == EACCES)) {
    DropNewFile();
    way_ = Way::InPlace;
    return error;
  }
  if (error == 0 && policy_.sync) error = SyncFolder();
  Discard();
  return error;
}

// The rename itself reaches the disk with the folder. A folder that cannot be opened for reading cannot
// be synced; a file system without folder syncs has nothing more to sync. Returns 0 or errno.
int ReplacementFile::SyncFolder() const {
  const int folder = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  const int error = ::fsync(folder) == 0 || IsUnsupported(errno) ? 0 : errno;
  ::close(folder);
  return error;
}

int ReplacementFile::Rewrite(std::string_view bytes) {
  if (way_ != Way::InPlace || folderFd_ < 0) return EBADF;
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
  Discard();
  return error;
}

// The bytes as a new named file put in place of the target. Returns 0 or errno.
int ReplacementFile::ReplaceWith(std::string_view bytes) {
  way_ = Way::NewFile;
  int error = TakeTemporaryName(true);
  if (error == 0) error = WriteAll(fd_, bytes.data(), bytes.size());
  if (error == 0 && old_ && !TakeOver(true) && !TakeOver(false)) error = errno;
  if (error == 0 && policy_.sync && ::fsync(fd_) != 0) error = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0) error = Rename(Existing::Replaced);
  if (error == 0) temporary_.clear();
  if (error == 0 && policy_.sync) error = SyncFolder();
  way_ = Way::InPlace;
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

// Closes the new file and removes its temporary name, if it has one.
void ReplacementFile::DropNewFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const bool hooked = !policy_.fixedTemporaryName;
  SignalsBlocked blocked(hooked);
  if (!temporary_.empty()) ::unlinkat(folderFd_, temporary_.c_str(), 0);
  temporary_.clear();
  if (hooked) hookedName[0] = '\0';
}

void ReplacementFile::Discard() {
  DropNewFile();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  way_ = Way::NewFile;
  folderPath_.clear();
  name_.clear();
  straightPath_.clear();
  old_.reset();
}

}  // namespace quarnel
