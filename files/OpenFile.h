#pragma once
// The two ways every reader and writer of the program opens a file, so that nothing it opens can
// block it: a FIFO without a writer, a FIFO without a reader or a device that never ends would hold
// the window (or the command line) inside open() or read().

#include <string>

namespace quarnel {

// Opens path for reading when it names a regular file (through links). A folder, a FIFO, a device or
// a socket is refused before it is opened, and again if the name changed meanwhile. Returns the
// descriptor (close-on-exec, blocking), or -1 with errno set: EISDIR for a folder, EINVAL for anything
// else that is no regular file, the system's own reason otherwise.
int OpenSource(const std::string& path);

// Opens path for writing, creating a regular file or cutting it to nothing. A FIFO is opened without
// waiting: with no reader it is refused (ENXIO); with one it is written normally. Character devices
// such as /dev/null and /dev/full are written as they are; a folder is refused (EISDIR). A symbolic
// link is followed only if path was one already when the call began: one that replaces the file during
// the open is refused (ELOOP). Returns the descriptor (close-on-exec, blocking), or -1 with errno set.
int OpenDestination(const std::string& path);

}  // namespace quarnel
