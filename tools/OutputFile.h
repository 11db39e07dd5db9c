#pragma once
// Where quarnel-hex writes its result. Standard output, character devices (/dev/null) and named pipes
// are written straight through: they cannot be replaced. Anything else is written as a new file in the
// destination's folder, which takes the destination's place only in Commit(), so that the destination
// appears whole or not at all, and a run that does not succeed leaves it as it was.

#include <sys/types.h>
#include <optional>
#include <string>

namespace quarnel {

class OutputFile {
 public:
  // Anonymous: the new file has no name until Commit() (O_TMPFILE), so nothing is left behind even
  // by a kill that cannot be handled. Used where the file system allows it; Named everywhere else.
  enum class Temporary { Anonymous, Named };

  explicit OutputFile(Temporary preferred = Temporary::Anonymous) : preferred_(preferred) {}
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares the output for path ("-": standard output). A symbolic link to a regular file stands for
  // that file, which is the one replaced; a dangling link is itself replaced. Returns 0, or the errno
  // of the failure (EISDIR for a folder, ENXIO for a named pipe without reader, ...).
  int Open(const std::string& path);

  // Where to write, from its current position; valid until Commit() or Discard().
  int Descriptor() const { return fd_; }
  bool WritesStraight() const { return straight_; }

  // Closes the output and, for a new file, puts it in place of the destination: over an existing one
  // only when replace is set (else EEXIST, also for one that appeared since Open). Returns 0 or errno;
  // on failure the new file is gone.
  int Commit(bool replace);
  // Closes the output and removes the new file; the destination stays as it was.
  void Discard();

 private:
  int FindTarget(const std::string& path, bool followLinks);
  int CreateTemporary();
  int CreateNamed();
  int GiveName();

  Temporary preferred_;
  int folderFd_ = -1;  // the folder of the file that a committed new file replaces
  std::string name_;   // that file's name in it
  std::string named_;  // the new file's temporary name in it, while it has one
  std::optional<mode_t> keepMode_;
  int fd_ = -1;
  bool straight_ = false;
};

}  // namespace quarnel
