#pragma once
// A new file that has no name until it is complete (Linux O_TMPFILE): a program killed while writing it
// leaves nothing behind. The whole-file replacement (ReplacementFile) builds on it, and falls back to a
// named file where the system cannot make one.

#include <fcntl.h>

#include <string>

namespace quarnel {

// An unnamed regular file in folder (a relative one read from the folder open on base), open for
// reading and writing (close-on-exec), with mode as open() gives it. Returns its descriptor, or -1 with errno set:
// EOPNOTSUPP when this system or the folder's file system cannot make one (the caller then makes a
// named file instead), the system's own reason otherwise (EACCES, EROFS, ...).
int CreateUnnamedFile(const std::string& folder, int base = AT_FDCWD, mode_t mode = 0666);

// Gives the unnamed file behind fd the name path (a relative one in the folder open on base): a link,
// so an existing path is not replaced. Returns 0 or errno (EEXIST when path exists).
int NameUnnamedFile(int fd, const std::string& path, int base = AT_FDCWD);

}  // namespace quarnel
