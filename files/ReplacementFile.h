#pragma once
// A file replaced whole, in the manner of Qt's QSaveFile: the new bytes go to a new file in the target's
// folder, which takes the target's place only in Commit(), so that a reader sees the old file or the new
// one, never part of one. A replacement that fails or is discarded leaves the old file as it was and no
// temporary file. The new file is unnamed until Commit() where the system allows it (O_TMPFILE), so even
// a kill that cannot be handled leaves nothing; elsewhere it has a temporary name of its own. As with
// QSaveFile, the caller writes to one descriptor and commits: which way the bytes take to the target is
// decided inside, and Commit() takes any fallback itself.
//
// Every file system a user writes to is served, FAT, exFAT and FUSE mounts among them. Open() and
// Commit() climb down this ladder; where a file system lacks a step (its call answers as
// Meaning::StepMissing in files/ErrnoMeanings.h), the next rung down is taken:
//   the new file      an unnamed file; else a named one                                          Open()
//   its name          a link to the unnamed file; else a named file with a copy of its bytes     Commit()
//   its identity      Identity::KeepFile: owner, group, extended attributes and mode, all of them.
//                     Identity::ReplaceName (given at Open() already, and again): the ACL, and the
//                     mode by fchmod; else the mode the file system gives, if no wider than the old one
//   to the disk       fsync (with sync), then close, which may report a failed write
//   into place        Existing::Kept: renameat2 without replacing; else a link; else the name taken
//                     by an empty file made only where none is (O_EXCL), and a plain rename over it.
//                     Existing::Replaced: a plain rename
//   the folder synced fsync (with sync); else nothing more to sync
// Side exits to a rewrite in place, under Identity::KeepFile only, where the new file cannot be the
// same file as the old one; each is marked "side exit" where it is taken:
//   Open()            the old file has several names
//   the new file      the folder takes no new file (Meaning::NoNewFile), or the fixed temporary name
//                     is another user's file that cannot be removed (EEXIST)
//   its name          the fixed temporary name is another user's file (EEXIST): an old file is
//                     rewritten in place; with none, the unnamed file is linked straight to the
//                     target's name, only where none is
//   its identity      any of it cannot be given (another user's file, a file system without it)
//   into place        a sticky folder refuses the rename (Meaning::NotYours)
// A rewrite in place: one write of the bytes at offset 0, the target cut to their length (ftruncate),
// its set-ID bits given back, synced. The way back: a target the file system will not cut is replaced
// by the bytes as a new named file after all (all the old file was where it can be given, else never
// wider; a plain rename; the folder synced), where the folder takes a new file.
// A target that is no regular file (a device, a named pipe) is written straight, as it stands.
//
// Open() and Commit() read like the ladder (ReplacementFile.cpp); the new file's steps are in
// ReplacementNewFile.cpp, the rewrite in place in ReplacementInPlace.cpp. Everything is done relative to
// a descriptor of the target's folder, so that the length of the folder's path never matters: a target
// that could be opened can be replaced.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// How one caller replaces a file. Each caller states its own policy where it replaces files, with the
// reason for each field.
struct ReplacementPolicy {
  enum class Identity {
    // The file stays the file it was, as when a program writes into it. A file the user may not write
    // is refused (EACCES), as opening it for writing would be. The new file takes the old one's owner,
    // group, extended attributes (its ACL among them) and mode; where it cannot be the same file (the
    // file has other names, the folder takes no new file, a sticky folder refuses the rename, any of
    // those cannot be given: another user's file, a file system without them) the target itself is
    // rewritten in place. Whatever is not a regular file is written as it stands. Commit() holds
    // the bytes in memory, ready for a rewrite in place: meant for small files.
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
  // How a random temporary name begins, eight random letters and digits following: a name that a
  // killed process leaves tells whose it is. Unused with fixedTemporaryName.
  std::string_view temporaryPrefix = {};
};

class ReplacementFile {
 public:
  // Anonymous: the new file has no name until Commit(), where the file system allows it; Named always
  // (tests reach the fallback through it).
  enum class Temporary { Anonymous, Named };
  // How the bytes reach the target. Open() chooses; Commit() turns NewFile into InPlace itself where
  // the new file cannot be the same file as the target (Identity::KeepFile). The caller writes to
  // Descriptor() alike whatever the way.
  enum class Way {
    NewFile,   // a new file, put in the target's place by Commit()
    Straight,  // the target itself, from where it stands: a device or a named pipe
    InPlace,   // the target itself, rewritten whole by Commit() (Identity::KeepFile only)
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

  // Where to write, from its current position: the new file, the target itself (Straight), or for
  // InPlace a file in memory whose bytes Commit() writes over the target. One descriptor from Open()
  // until Commit() or Discard(), which close it.
  int Descriptor() const { return fd_; }
  // The way Open() chose; after Commit(), the way the bytes went.
  Way HowWritten() const { return way_; }

  // Puts the bytes written to Descriptor() in the target's place, by the way chosen, and closes the
  // descriptor. Returns 0 or errno (EEXIST: a target that Existing::Kept keeps); on failure the new file
  // is gone.
  //   NewFile   the new file takes the target's name. Under Identity::KeepFile a new file that cannot
  //             be the same file as the target is dropped, and its bytes are written in place instead.
  //   InPlace   one write of the bytes at offset 0, then the target is cut to their length (and synced,
  //             with sync). The target is never opened with truncation, so a process killed at any moment leaves
  //             the old bytes or the new ones over them, never an empty file. A target longer than the
  //             bytes that its file system will not cut is replaced by them instead, where the folder
  //             takes a new file. 0 only when the target holds exactly the bytes.
  int Commit(Existing existing = Existing::Replaced);
  // Closes the output and removes the new file; the target stays as it was.
  void Discard();

  // For a stop signal's handler: removes the temporary name of the replacement under way, if it has
  // one. Async-signal-safe.
  static void RemoveTemporaryOnSignal();

 private:
  // How a temporary name is taken: by a new file made under it, or by a link to the unnamed file.
  enum class Naming { NewNamedFile, LinkUnnamed };

  // Each step returns 0 or errno.
  // Open() and Commit() (ReplacementFile.cpp)
  bool KeepsFile() const { return policy_.identity == ReplacementPolicy::Identity::KeepFile; }
  int OpenStraight(const std::string& path);
  int FindTarget(const std::string& path, bool followLinks);
  int CommitNewFile(Existing existing);
  int CommitStraight();
  // The new file's steps (ReplacementNewFile.cpp)
  int MakeNewFile();
  int TakeTemporaryName(Naming naming);
  int CreateNamedFile(const std::string& name);
  mode_t NewFileMode() const;
  int NameNewFile();
  int CopyToNamedFile();
  int GiveIdentity(bool exact);
  int CloseNewFile();
  int PutInPlace(Existing existing);
  int Rename(Existing existing);
  int SyncFolder() const;
  int LinkToTarget();
  int ReplaceWith(std::string_view bytes);
  void DropNewFile();
  // The rewrite in place (ReplacementInPlace.cpp)
  int CreateInMemory();
  int ReadBack(std::string& bytes) const;
  int CommitInPlace();
  int RewriteInstead(std::string_view bytes);
  int Rewrite(std::string_view bytes);
  int KeepMode(int fd) const;

  ReplacementPolicy policy_;
  Temporary preferred_;
  // Chosen by Open(); turned into InPlace at Commit() only by RewriteInstead(), the side exits' way.
  Way way_ = Way::NewFile;
  int folderFd_ = -1;      // the folder of the file that the new file replaces
  std::string name_;       // that file's name in it
  std::string temporary_;  // the new file's temporary name in it, while it has one
  std::optional<struct stat> old_;
  int fd_ = -1;  // Descriptor(); a new file or one in memory is open for reading too, for Commit()
};

}  // namespace quarnel
