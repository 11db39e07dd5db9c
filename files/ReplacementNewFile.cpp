// The new file's steps of the whole-file replacement (files/ReplacementFile.h): made, named, given the
// old file's identity, closed, put in the target's place, its folder synced; and the way back from a
// rewrite in place to a new file. Each returns 0 or errno.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

#include "files/AllBytes.h"
#include "files/ErrnoMeanings.h"
#include "files/FileAttributes.h"
#include "files/ReplacementFile.h"
#include "files/TemporaryName.h"
#include "files/UnnamedFile.h"

namespace quarnel {

namespace {

constexpr int RandomNameAttempts = 100;
constexpr std::size_t CopyBufferSize = std::size_t{64} * 1024;

}  // namespace

// An unnamed file; else a named one.
int ReplacementFile::MakeNewFile() {
  if (preferred_ == Temporary::Anonymous) {
    fd_ = CreateUnnamedFile(".", folderFd_, NewFileMode());
    if (fd_ >= 0) return 0;
    if (!Means(errno, Meaning::StepMissing)) return errno;
  }
  return TakeTemporaryName(Naming::NewNamedFile);
}

// Gives the new file a temporary name in the folder: a new file made under it, or the unnamed file
// linked to it, from where Commit() renames it (a rename cannot take an unnamed file, a link can).
int ReplacementFile::TakeTemporaryName(Naming naming) {
  const bool fixed = policy_.fixedTemporaryName;
  for (int attempt = 0; attempt < (fixed ? 2 : RandomNameAttempts); ++attempt) {
    const std::string name = fixed ? name_ + ".save" : RandomName(policy_.temporaryPrefix);
    SignalsBlocked blocked(!fixed);
    const int error = naming == Naming::NewNamedFile ? CreateNamedFile(name) : NameUnnamedFile(fd_, name, folderFd_);
    if (error == 0) {
      temporary_ = name;
      if (!fixed) HookTemporaryName(folderFd_, temporary_);
      return 0;
    }
    if (error != EEXIST) return error;
    if (fixed) ::unlinkat(folderFd_, name.c_str(), 0);  // left by a replacement that did not finish
  }
  return EEXIST;
}

// A new file under name, as Descriptor(). EEXIST: the name is taken.
int ReplacementFile::CreateNamedFile(const std::string& name) {
  fd_ = ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
  return fd_ >= 0 ? 0 : errno;
}

// The mode a new file is made with: never more than the old file allows, so that not even a temporary
// name shows the bytes to more people than the old file did.
mode_t ReplacementFile::NewFileMode() const { return old_ ? old_->st_mode & 0666 : 0666; }

// Gives the unnamed file a temporary name: a link; else a named file with a copy of its bytes.
int ReplacementFile::NameNewFile() {
  const int error = TakeTemporaryName(Naming::LinkUnnamed);
  if (!Means(error, Meaning::StepMissing)) return error;
  return CopyToNamedFile();
}

// For a file system that makes unnamed files but cannot link them.
int ReplacementFile::CopyToNamedFile() {
  const int unnamed = fd_;
  fd_ = -1;
  int result = TakeTemporaryName(Naming::NewNamedFile);
  std::vector<char> buffer(CopyBufferSize);
  for (off_t at = 0; result == 0;) {
    std::size_t got = 0;
    result = ReadAll(unnamed, buffer.data(), buffer.size(), got, Fill::FirstBytes, at);
    if (result != 0 || got == 0) break;
    result = WriteAll(fd_, buffer.data(), got);
    at += static_cast<off_t>(got);
  }
  // Commit() closes the copy, or the unnamed file where no copy could be made.
  if (fd_ < 0) {
    fd_ = unnamed;
  } else {
    ::close(unnamed);
  }
  return result;
}

// Gives the new file what the old one was. exact: its owner and group, every extended attribute (its
// ACL among them) and its mode, or the errno of the first that cannot be given (the caller then writes
// in place). Else, as `mv` leaves a name: the file is this user's, with the old one's ACL and mode, and
// lets nobody do more than the old one did: a group that cannot be kept gets no permissions, and a
// file system without modes must have given one no wider.
int ReplacementFile::GiveIdentity(bool exact) {
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return errno;
  mode_t wanted = old_->st_mode & 07777;
  if (exact) {
    // Only root may give a file to another user.
    if ((now.st_uid != old_->st_uid || now.st_gid != old_->st_gid) && ::fchown(fd_, old_->st_uid, old_->st_gid) != 0) {
      return errno;
    }
  } else if (now.st_gid != old_->st_gid && ::fchown(fd_, static_cast<uid_t>(-1), old_->st_gid) != 0) {
    wanted &= ~static_cast<mode_t>(S_IRWXG);
  }
  if (const int error = CopyAttributes(folderFd_, name_, fd_, exact ? Attributes::All : Attributes::AclOnly)) {
    return error;
  }
  // After the owner, whose change clears the set-ID bits, and after the ACL, whose mask the group bits
  // are. A file system without modes refuses even a mode that would not change.
  if (::fstat(fd_, &now) != 0) return errno;
  if ((now.st_mode & 07777) == wanted || ::fchmod(fd_, wanted) == 0) return 0;
  const int error = errno;
  const bool noWider = ::fstat(fd_, &now) == 0 && (now.st_mode & 07777 & ~wanted) == 0;
  return !exact && Means(error, Meaning::StepMissing) && noWider ? 0 : error;
}

// The bytes reach the disk (with sync), and the file is closed.
int ReplacementFile::CloseNewFile() {
  int error = policy_.sync && ::fsync(fd_) != 0 ? errno : 0;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  return error;
}

// Renames the new file to the target's name, the signal hook let go of its temporary name at once.
int ReplacementFile::PutInPlace(Existing existing) {
  const bool hooked = !policy_.fixedTemporaryName;
  SignalsBlocked blocked(hooked);
  const int error = Rename(existing);
  if (error == 0) {
    temporary_.clear();
    if (hooked) UnhookTemporaryName();
  }
  return error;
}

// With Existing::Kept, only where no file has the target's name.
int ReplacementFile::Rename(Existing existing) {
  const char* from = temporary_.c_str();
  const char* to = name_.c_str();
  if (existing == Existing::Replaced) return ::renameat(folderFd_, from, folderFd_, to) == 0 ? 0 : errno;
  if (::renameat2(folderFd_, from, folderFd_, to, RENAME_NOREPLACE) == 0) return 0;
  if (!Means(errno, Meaning::StepMissing)) return errno;
  // link() refuses an existing name just as well.
  if (::linkat(folderFd_, from, folderFd_, to, 0) == 0) return ::unlinkat(folderFd_, from, 0) == 0 ? 0 : errno;
  if (!Means(errno, Meaning::StepMissing)) return errno;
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

// The rename itself reaches the disk with the folder. A folder that cannot be opened for reading cannot
// be synced; a file system without folder syncs has nothing more to sync.
int ReplacementFile::SyncFolder() const {
  const int folder = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  const int error = ::fsync(folder) == 0 || Means(errno, Meaning::StepMissing) ? 0 : errno;
  ::close(folder);
  return error;
}

// A first save whose fixed temporary name another user's file holds: the unnamed new file, whole and
// synced, is linked to the target's name, only where none is.
int ReplacementFile::LinkToTarget() {
  if (policy_.sync && ::fsync(fd_) != 0) return errno;
  int error = NameUnnamedFile(fd_, name_, folderFd_);
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && policy_.sync) error = SyncFolder();
  return error;
}

// The way back from a rewrite in place: the bytes as a new named file, put in the target's place.
int ReplacementFile::ReplaceWith(std::string_view bytes) {
  if (const int error = TakeTemporaryName(Naming::NewNamedFile)) return error;
  if (const int error = WriteAll(fd_, bytes.data(), bytes.size())) return error;
  // All the old file was where it can be given, else never wider.
  if (old_ && GiveIdentity(true) != 0) {
    if (const int error = GiveIdentity(false)) return error;
  }
  if (const int error = CloseNewFile()) return error;
  if (const int error = PutInPlace(Existing::Replaced)) return error;
  return policy_.sync ? SyncFolder() : 0;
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

}  // namespace quarnel
