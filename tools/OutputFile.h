#pragma once
// Where quarnel-hex writes its result: standard output for "-", else DEST replaced whole by the command
// line's replacement policy below (files/ReplacementFile.h). Standard output, character devices (/dev/null)
// and named pipes are written straight through: they cannot be replaced. Anything else is written as a
// new file in DEST's folder, which takes DEST's place only in Commit(), so that DEST appears whole or not
// at all, and a run that does not succeed leaves it as it was.

#include <string>

#include "files/ReplacementFile.h"

namespace quarnel {

// How quarnel-hex replaces DEST, field by field; each differs from the settings save's for its reason.
// Whether a DEST that exists at the end is replaced is each commit's question: only with --force, so
// that a DEST that appeared during a run is not lost either.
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
    // A hidden name that says which program left it, should a run be killed outright.
    .temporaryPrefix = ".quarnel-hex-",
};

class OutputFile {
 public:
  using Temporary = ReplacementFile::Temporary;

  explicit OutputFile(Temporary preferred = Temporary::Anonymous) : file_(CommandLineOutputPolicy, preferred) {}
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares the output for path ("-": standard output). A symbolic link to a regular file stands for
  // that file, which is the one replaced; a dangling link is itself replaced. Returns 0, or the errno
  // of the failure (EISDIR for a folder, ENXIO for a named pipe without reader, ...).
  int Open(const std::string& path);

  // Where to write, from its current position; valid until Commit() or Discard().
  int Descriptor() const;
  bool WritesStraight() const;

  // Closes the output and, for a new file, puts it in place of the destination: over an existing one
  // only when replace is set (else EEXIST, also for one that appeared since Open). Returns 0 or errno;
  // on failure the new file is gone.
  int Commit(bool replace);
  // Closes the output and removes the new file; the destination stays as it was.
  void Discard();

 private:
  ReplacementFile file_;
  bool standardOutput_ = false;
};

}  // namespace quarnel
