#pragma once
// What a failed call's errno tells the file code, in one table: the same number means different things
// at different calls, so each caller asks the one question its call can answer. Internal to files/.

#include <cerrno>

namespace quarnel {

// The questions, one column each.
enum class Meaning : unsigned {
  // The file system lacks this step: FAT, exFAT and many FUSE mounts lack unnamed files, links,
  // renameat2's flags, modes, folder syncs or a cut. The replacement takes the next rung of its ladder
  // (files/ReplacementFile.h).
  StepMissing = 1,
  // The file system keeps no extended attributes: there are none to copy, and none to remove.
  NoAttributes = 2,
  // Asked of the last way of making a new file in a folder (a plain named file): the folder takes no
  // new file, so a file that must stay itself is written in place.
  NoNewFile = 4,
  // Asked of a rename over the target: a folder with the sticky bit (as /tmp) lets only the owner
  // replace a file that is not its own, so such a file is written in place.
  NotYours = 8,
};

constexpr unsigned operator|(Meaning a, Meaning b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }
constexpr unsigned operator|(unsigned a, Meaning b) { return a | static_cast<unsigned>(b); }

struct ErrnoMeanings {
  int error;
  unsigned meanings;  // Meaning bits
};

// Every errno that answers yes to a question; any other answers no to all of them. Why, row by row:
inline constexpr ErrnoMeanings ErrnoTable[] = {
    // The answer for an operation a file system does not offer: O_TMPFILE on FAT, links on FAT,
    // renameat2's flags on FUSE; and the extended-attribute calls' answer where none are kept. On
    // Linux ENOTSUP is this same number.
    {EOPNOTSUPP, Meaning::StepMissing | Meaning::NoAttributes},
    // A kernel or a FUSE server without the call at all, attributes included.
    {ENOSYS, Meaning::StepMissing | Meaning::NoAttributes},
    // A flag the call or the file system does not take (RENAME_NOREPLACE, a folder's fsync on some
    // mounts). From an attribute call it names a bad attribute, a real failure: no NoAttributes.
    {EINVAL, static_cast<unsigned>(Meaning::StepMissing)},
    // The one number with three meanings, told apart by the call that gave it. vfat and FUSE refuse
    // a step they lack with it (a link, fchmod, a folder's fsync): StepMissing, so an unnamed file
    // that cannot be made or linked is followed by a named one. A plain named file refused with it is
    // the folder refusing every new file: NoNewFile. A rename refused with it is a sticky folder's
    // rule: NotYours. From an attribute call it is a refusal of that attribute (a trusted.* or
    // security.* one this process may not set), never the lack of attributes: the copy fails.
    {EPERM, Meaning::StepMissing | Meaning::NoNewFile | Meaning::NotYours},
    // A folder this process may not write (NoNewFile), or a sticky folder's rule (NotYours). A
    // permission is no missing step: the next rung would be refused as well.
    {EACCES, Meaning::NoNewFile | Meaning::NotYours},
    // A folder on a read-only mount with the file itself writable (a file bind-mounted into it): no
    // new file there, while the file may still be written where it stands.
    {EROFS, static_cast<unsigned>(Meaning::NoNewFile)},
};

static_assert(ENOTSUP == EOPNOTSUPP, "the attribute calls' ENOTSUP is read from the EOPNOTSUPP row");

// Whether error answers yes to the question.
constexpr bool Means(int error, Meaning meaning) {
  for (const ErrnoMeanings& row : ErrnoTable) {
    if (row.error == error) return (row.meanings & static_cast<unsigned>(meaning)) != 0;
  }
  return false;
}

}  // namespace quarnel
