#pragma once
// A file replaced whole, in the manner of Qt's QSaveFile: the new bytes go to a new file in the target's
// folder, which takes the target's place only in Commit(), so that a reader sees the old file or the new
// one, never part of one. A replacement that fails or is discarded leaves the old file as it was and no
// temporary file. The new file is unnamed until Commit() where the system allows it (O_TMPFILE), so even
// a kill that cannot be handled leaves nothing; elsewhere it has a temporary name of its own.
//
// Every file system a user writes to is served, FAT, exFAT and FUSE mounts among them: where one lacks
// a step, the next one down is taken (a step it lacks answers EOPNOTSUPP, EPERM, EINVAL or ENOSYS):
//   the new file      an unnamed file; else a named one
//   its name          a link to the unnamed file; else a named file with a copy of its bytes
//   its mode          fchmod; else the mode the file system gives, if no wider than the old one
//   into place        Existing::Kept: renameat2 without replacing; else a link; else a look at the
//                     name right before a plain rename. Existing::Replaced: a plain rename
//   the folder synced fsync; else nothing more to sync
//   a rewrite's end   ftruncate; else the bytes as a replacement, where the folder takes a new file
//
// Everything is done relative to a descriptor of the target's folder, so that the length of the
// folder's path never matters: a target that could be opened can be replaced.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// How one caller replaces a file. The program's two callers' policies follow it, side by side.
struct ReplacementPolicy {
  enum class Identity {
    // The file stays the file it was, as when a program writes into it. A file the user may not write
    // is refused (EACCES), as opening it for writing would be. The new file takes the old one's owner,
    // group, extended attributes (its ACL among them) and mode; where it cannot be the same file (the
    // file has other names, the folder takes no new file, a sticky folder refuses the rename, any of
    // those cannot be given: another user's file, a file system without them) the target itself is
    // rewritten in place. Whatever is not a regular file is written as it stands.
    KeepFile,
    // The name gets a new file, as `mv` gives it one: other names of the old file keep the old bytes,
    // and the new file belongs to this user, with the old one's ACL and mode, never wider: a group it
    // cannot keep gets no permissions. A character device or a named
    // pipe, which no new file can stand for, is written as it stands; a block device (a disk, never
    // what a name for an output means) or a socket is refused (ENODEV).
    ReplaceName,
  };
  Identity identity;
  // A symbolic link that leads nowhere: followed, so that the file it names is made (true); or itself
  // replaced by the new file (false). A link to a file is followed either way and stays a link.
  bool followDanglingLinks;
  // The new file, and then its folder, reach the disk before Commit() returns.
  bool sync;
  // The temporary name that a process killed between naming the new file and renaming it leaves: the
  // same each time, "<name>.save", so the next replacement of that target removes it (true); or a
  // random one, which two replacements of one target at once never share, removed by the signal hook
  // ReplacementFile::RemoveTemporaryOnSignal (false).
  bool fixedTemporaryName;
};

// The program's two replacements, field by field; each difference has its reason. Whether a target that
// exists at the end is replaced is each commit's question (Existing): the save always replaces it,
// quarnel-hex only with --force, so that a DEST that appeared during a run is not lost either.
inline constexpr ReplacementPolicy SettingsSavePolicy{
    // settings.cfg is the user's own file: its other names, its owner and a link to a device stay.
    .identity = ReplacementPolicy::Identity::KeepFile,
    // A link made to keep settings.cfg elsewhere gets its file on the first save.
    .followDanglingLinks = true,
    // The save keeps the user's choices: it is on the disk before the window goes on.
    .sync = true,
    // The window has no signal handler to clean up: the next save removes what a killed one left.
    .fixedTemporaryName = true,
};
inline constexpr ReplacementPolicy CommandLineOutputPolicy{
    // DEST is a filter's output, replaced as `mv` replaces a name; other names keep the old bytes.
    .identity = ReplacementPolicy::Identity::ReplaceName,
    // A dangling link is an existing DEST (only --force gets here), replaced, never written through.
    .followDanglingLinks = false,
    // As other filters, it leaves syncing to the system, so a pipeline of runs never waits on the disk.
    .sync = false,
    // Two runs on one DEST may overlap, the last to finish winning whole; the stop signals' handler
    // removes a random name.
    .fixedTemporaryName = false,
};

class ReplacementFile {
 public:
  // Anonymous: the new file has no name until Commit(), where the file system allows it; Named always
  // (tests reach the fallback through it).
  enum class Temporary { Anonymous, Named };
  // How the bytes reach the target.
  enum class Way {
    NewFile,   // a new file, put in the target's place by Commit()
    Straight,  // the target itself, from where it stands: a device or a named pipe
    InPlace,   // the target itself, rewritten whole by Rewrite() (Identity::KeepFile only)
  };
  // What Commit() does with a target that exists then (it may have appeared since Open()).
  enum class Existing { Replaced, Kept };

  explicit ReplacementFile(const ReplacementPolicy& policy, Temporary preferred = Temporary::Anonymous)
      : policy_(policy), preferred_(preferred) {}
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Prepares the replacement of path. Returns 0, or the errno of the failure: EISDIR for a folder, ENXIO
  // for a named pipe without a reader, the policy's refusals, the system's own reasons.
  int Open(const std::string& path);

  Way HowWritten() const { return way_; }
  // Where to write (NewFile, Straight), from its current position; valid until Commit() or Discard().
  int Descriptor() const { return fd_; }
  // A path that opening for writing turns into what Descriptor() writes, for writers that open by name.
  std::string PathToWrite() const;

  // Closes what was written and, for a new file, puts it in place of the target. Returns 0 or errno
  // (EEXIST: a target that Existing::Kept keeps); on failure the new file is gone. Under
  // Identity::KeepFile a new file that cannot be the same file as the target turns the way to InPlace,
  // for the caller to Rewrite().
  int Commit(Existing existing = Existing::Replaced);
  // InPlace: writes bytes over the target with one write at offset 0, then cuts it to their length and
  // syncs it. The target is never opened with truncation, so a process killed at any moment leaves the
  // old bytes or the new ones over them, never an empty file. A target longer than bytes that its file
  // system will not cut is replaced by them instead, where the folder takes a new file. Returns 0 or
  // errno (0 only when the target holds exactly bytes).
  int Rewrite(std::string_view bytes);
  // Closes the output and removes the new file; the target stays as it was.
  void Discard();

  // For a stop signal's handler: removes the temporary name of the replacement under way, if it has
  // one. Async-signal-safe.
  static void RemoveTemporaryOnSignal();

 private:
  int OpenStraight(const std::string& path, const struct stat& st);
  int FindTarget(const std::string& path, bool followLinks);
  int CreateNewFile();
  int TakeTemporaryName(bool create);
  int NameNewFile();
  mode_t NewFileMode() const;
  bool TakeOver(bool exact);
  int Rename(Existing existing);
  int PutInPlace(Existing existing);
  int SyncFolder() const;
  int ReplaceWith(std::string_view bytes);
  int KeepMode(int fd) const;
  void DropNewFile();

  ReplacementPolicy policy_;
  Temporary preferred_;
  Way way_ = Way::NewFile;
  int folderFd_ = -1;         // the folder of the file that the new file replaces
  std::string folderPath_;    // the same folder as a path, for PathToWrite()
  std::string name_;          // that file's name in it
  std::string temporary_;     // the new file's temporary name in it, while it has one
  std::string straightPath_;  // the target written straight
  std::optional<struct stat> old_;
  int fd_ = -1;
};

}  // namespace quarnel
