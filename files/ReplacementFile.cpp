#include "files/ReplacementFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

#include "files/ErrnoMeanings.h"
#include "files/FileFacts.h"
#include "files/OpenFile.h"
#include "files/TemporaryName.h"

namespace quarnel {

namespace {

// As many links as the system itself follows in one path.
constexpr int MaxLinkDepth = 40;

// The last component of a path: the name inside its folder (only "/" separates on Linux).
std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

int OpenFolder(int base, const std::string& folder) {
  return ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void ReplacementFile::RemoveTemporaryOnSignal() { RemoveHookedTemporaryName(); }

int ReplacementFile::Open(const std::string& path) {
  Discard();
  way_ = Way::NewFile;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // A rename would not ask what opening the file for writing asks.
    if (KeepsFile() && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (!S_ISREG(st.st_mode)) {
      // No new file can stand for a character device or a named pipe; a block device or a socket is
      // never what a name for an output means.
      if (!KeepsFile() && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return ENODEV;
      way_ = Way::Straight;
      return OpenStraight(path);
    }
    old_ = st;
  } else if (errno != ENOENT) {
    return errno;  // a loop of links, a folder that cannot be searched, ...
  }
  if (const int error = FindTarget(path, old_.has_value() || policy_.followDanglingLinks)) return error;
  const bool inPlaceAllowed = KeepsFile() && old_;
  // Side exit: every name of a file with several sees the new bytes.
  if (inPlaceAllowed && old_->st_nlink > 1) {
    way_ = Way::InPlace;
    return CreateInMemory();
  }

  // The new file.
  const int error = MakeNewFile();
  // Side exit: the folder takes no new file, or another user's leftover under the fixed temporary name,
  // in a sticky folder, cannot be removed.
  if (inPlaceAllowed && (Means(error, Meaning::NoNewFile) || (error == EEXIST && policy_.fixedTemporaryName))) {
    way_ = Way::InPlace;
    return CreateInMemory();
  }
  if (error != 0) return error;
  // Its identity at once under ReplaceName, so that a file that cannot have its mode is refused before
  // anything is written.
  if (!KeepsFile() && old_) {
    if (const int refused = GiveIdentity(false)) {
      Discard();
      return refused;
    }
  }
  return 0;
}

int ReplacementFile::OpenStraight(const std::string& path) {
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

int ReplacementFile::Commit(Existing existing) {
  if (fd_ < 0) return EBADF;
  int error = 0;
  switch (way_) {
    case Way::NewFile: error = CommitNewFile(existing); break;
    case Way::Straight: error = CommitStraight(); break;
    case Way::InPlace: error = CommitInPlace(); break;
  }
  Discard();
  return error;
}

// The new file's rungs at Commit(), in the order of the ladder in ReplacementFile.h.
int ReplacementFile::CommitNewFile(Existing existing) {
  const bool inPlaceAllowed = KeepsFile() && old_;
  // Its name.
  const int naming = temporary_.empty() ? NameNewFile() : 0;
  const bool nameBlocked = naming == EEXIST && KeepsFile() && policy_.fixedTemporaryName;
  if (naming != 0 && !nameBlocked) return naming;
  // Kept for a rewrite in place, should the new file turn out unable to be the same file as the old.
  std::string bytes;
  if (inPlaceAllowed) {
    if (const int error = ReadBack(bytes)) return error;
  }
  // Side exit: the fixed temporary name is another user's file, which a sticky folder keeps from being
  // removed: the save goes on without it rather than fail every time.
  if (nameBlocked) return old_ ? RewriteInstead(bytes) : LinkToTarget();

  // Its identity, after the bytes: a write by this process would clear a set-ID bit.
  if (old_) {
    const int error = GiveIdentity(KeepsFile());
    // Side exit: the new file cannot be all the old one was.
    if (error != 0 && inPlaceAllowed) return RewriteInstead(bytes);
    if (error != 0) return error;
  }
  // To the disk.
  if (const int error = CloseNewFile()) return error;
  // Into place.
  const int error = PutInPlace(existing);
  // Side exit: a sticky folder lets only the owner replace a file that is not its own.
  if (inPlaceAllowed && Means(error, Meaning::NotYours)) return RewriteInstead(bytes);
  if (error != 0) return error;
  // The folder synced.
  return policy_.sync ? SyncFolder() : 0;
}

// A device or a named pipe has the bytes once the descriptor closes; some report a failed write only then.
int ReplacementFile::CommitStraight() {
  const int error = ::close(fd_) != 0 ? errno : 0;
  fd_ = -1;
  return error;
}

void ReplacementFile::Discard() {
  DropNewFile();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  name_.clear();
  old_.reset();
}

}  // namespace quarnel
