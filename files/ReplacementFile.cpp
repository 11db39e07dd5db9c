#include "files/ReplacementFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <vector>

#include "files/FileAttributes.h"
#include "files/FileFacts.h"
#include "files/OpenFile.h"
#include "files/ReplacementSteps.h"
#include "files/TemporaryName.h"
#include "files/UnnamedFile.h"

namespace quarnel {

namespace {

constexpr int RandomNameAttempts = 100;
// As many links as the system itself follows in one path.
constexpr int MaxLinkDepth = 40;

// The last component of a path: the name inside its folder (only "/" separates on Linux).
std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int OpenFolder(int base, const std::string& folder) {
  return ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What a folder answers when it takes no new file.
bool IsNoNewFileError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

void ReplacementFile::RemoveTemporaryOnSignal() { RemoveHookedTemporaryName(); }

int ReplacementFile::Open(const std::string& path) {
  Discard();
  way_ = Way::NewFile;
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
  // Every name of a file with several sees the new bytes.
  if (keepFile && old_ && old_->st_nlink > 1) return CreateInMemory();
  return CreateNewFile();
}

int ReplacementFile::OpenStraight(const std::string& path, const struct stat& st) {
  const bool replaceName = policy_.identity == ReplacementPolicy::Identity::ReplaceName;
  if (replaceName && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return ENODEV;
  way_ = Way::Straight;
  fd_ = OpenDestination(path);  // a named pipe without a reader is refused, not waited on
  return fd_ >= 0 ? 0 : errno;
}

// Follows the links at path (when followLinks) to the name the new file will take; a link that leads
// nowhere ends the chain only when no file was found at path.
int ReplacementFile::FindTarget(const std::string& path, bool followLinks) {
  folderFd_ = OpenFolder(AT_FDCWD, FolderOf(path));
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
    const int next = OpenFolder(folderFd_, FolderOf(target));
    if (next < 0) return errno;
    ::close(folderFd_);
    folderFd_ = next;
    name_ = LastComponent(target);
  }
  return 0;
}

int ReplacementFile::CreateNewFile() {
  int error = 0;
  if (preferred_ == Temporary::Anonymous) {
    fd_ = CreateUnnamedFile(".", folderFd_, NewFileMode());
    if (fd_ < 0 && !IsUnsupported(errno)) error = errno;
  }
  if (fd_ < 0 && error == 0) error = TakeTemporaryName(true);
  if (error != 0) {
    // Another user's leftover under the fixed temporary name, in a sticky folder, cannot be removed.
    const bool nameBlocked = error == EEXIST && policy_.fixedTemporaryName;
    if (policy_.identity != ReplacementPolicy::Identity::KeepFile || !old_ ||
        !(IsNoNewFileError(error) || nameBlocked)) {
      return error;
    }
    return CreateInMemory();
  }
  // The mode at once, so that a file that cannot have it is refused before anything is written.
  if (policy_.identity == ReplacementPolicy::Identity::ReplaceName && old_ && !TakeOver(false)) {
    error = errno;
    Discard();
    return error;
  }
  return 0;
}

// For a rewrite in place: the bytes wait in memory, where no folder's rules reach them, until Commit()
// writes them over the target at once.
int ReplacementFile::CreateInMemory() {
  way_ = Way::InPlace;
  fd_ = ::memfd_create("replacement", MFD_CLOEXEC);
  return fd_ >= 0 ? 0 : errno;
}

// Gives the new file a temporary name in the folder: a new file made under it (create), or the unnamed
// file linked to it, from where Commit() renames it (a rename cannot take an unnamed file, a link can).
int ReplacementFile::TakeTemporaryName(bool create) {
  const bool fixed = policy_.fixedTemporaryName;
  for (int attempt = 0; attempt < (fixed ? 2 : RandomNameAttempts); ++attempt) {
    const std::string name = fixed ? name_ + ".save" : RandomName(policy_.temporaryPrefix);
    SignalsBlocked blocked(!fixed);
    const bool taken = create ? CreateNamedFile(name) : NameUnnamedFile(fd_, name, folderFd_);
    if (taken) {
      temporary_ = name;
      if (!fixed) HookTemporaryName(folderFd_, temporary_);
      return 0;
    }
    if (errno != EEXIST) return errno;
    if (fixed) ::unlinkat(folderFd_, name.c_str(), 0);  // left by a replacement that did not finish
  }
  return EEXIST;
}

// A new file under name, as Descriptor(). False with errno set (EEXIST: the name is taken).
bool ReplacementFile::CreateNamedFile(const std::string& name) {
  fd_ = ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
  return fd_ >= 0;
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
  fd_ = -1;
  int result = TakeTemporaryName(true);
  std::vector<char> buffer(std::size_t{64} * 1024);
  for (off_t at = 0; result == 0;) {
    const ssize_t n = ::pread(unnamed, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result = n < 0 ? errno : 0;
      break;
    }
    result = WriteAll(fd_, buffer.data(), static_cast<std::size_t>(n));
    at += n;
  }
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
  if (way_ == Way::NewFile) {
    error = CommitNewFile(existing);
  } else {
    std::string bytes;
    if (way_ == Way::InPlace) error = ReadBack(bytes);
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (way_ == Way::InPlace && error == 0) error = Rewrite(bytes);
  }
  Discard();
  return error;
}

int ReplacementFile::CommitNewFile(Existing existing) {
  int error = temporary_.empty() ? NameNewFile() : 0;
  const bool keepFile = policy_.identity == ReplacementPolicy::Identity::KeepFile;
  if (error == EEXIST && keepFile && policy_.fixedTemporaryName) return CommitWithoutTemporaryName();
  // Kept for a rewrite in place, should the new file turn out unable to be the same file as the old.
  std::string bytes;
  if (error == 0 && keepFile && old_) error = ReadBack(bytes);
  // The owner, attributes and mode come after the bytes: a write by this process would clear a set-ID
  // bit. Under ReplaceName Open() has given them already, to a file that a copy may have replaced.
  if (error == 0 && old_ && !TakeOver(keepFile)) {
    error = errno;
    if (keepFile) return RewriteInstead(bytes);
  }
  if (error == 0 && policy_.sync && ::fsync(fd_) != 0) error = errno;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) return error;
  return PutInPlace(existing, bytes);
}

// The fixed temporary name is another user's file, which a sticky folder keeps from being removed: the
// save goes on without it rather than fail every time. An old file is written in place; a first save
// links the unnamed new file, whole and synced, to the target's name, only where none is.
int ReplacementFile::CommitWithoutTemporaryName() {
  std::string bytes;
  int error = ReadBack(bytes);
  if (error != 0) return error;
  if (old_) return RewriteInstead(bytes);
  if (policy_.sync && ::fsync(fd_) != 0) return errno;
  error = NameUnnamedFile(fd_, name_, folderFd_) ? 0 : errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && policy_.sync) error = SyncFolder();
  return error;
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
  // A file system with neither (FAT): the name is first taken by an empty file of this process's own,
  // made only where no file has it, and the new file is renamed over that one. A file another program
  // makes meanwhile is refused the name (its O_EXCL fails), and is never the one replaced.
  const int reserved = ::openat(folderFd_, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (reserved < 0) return errno;
  ::close(reserved);
  if (::renameat(folderFd_, from, folderFd_, to) == 0) return 0;
  const int error = errno;
  // The reservation goes again, unless someone has written into it since.
  struct stat st {};
  if (::fstatat(folderFd_, to, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
    ::unlinkat(folderFd_, to, 0);
  }
  return error;
}

// bytes: what the new file holds, for a rewrite in place under Identity::KeepFile.
int ReplacementFile::PutInPlace(Existing existing, std::string_view bytes) {
  int error = 0;
  {
    const bool hooked = !policy_.fixedTemporaryName;
    SignalsBlocked blocked(hooked);
    error = Rename(existing);
    if (error == 0) {
      temporary_.clear();
      if (hooked) UnhookTemporaryName();
    }
  }
  // A folder with the sticky bit (as /tmp) lets only the owner replace a file that is not its own.
  if (policy_.identity == ReplacementPolicy::Identity::KeepFile && old_ && (error == EPERM || error == EACCES)) {
    return RewriteInstead(bytes);
  }
  if (error == 0 && policy_.sync) error = SyncFolder();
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

// Closes the new file and removes its temporary name, if it has one.
void ReplacementFile::DropNewFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const bool hooked = !policy_.fixedTemporaryName;
  SignalsBlocked blocked(hooked);
  if (!temporary_.empty()) ::unlinkat(folderFd_, temporary_.c_str(), 0);
  temporary_.clear();
  if (hooked) UnhookTemporaryName();
}

void ReplacementFile::Discard() {
  DropNewFile();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  name_.clear();
  old_.reset();
}

}  // namespace quarnel
