#pragma once
// What the two halves of the whole-file replacement (ReplacementFile.cpp, ReplacementInPlace.cpp) share.
// Internal to files/.

#include <cerrno>
#include <cstddef>

namespace quarnel {

// What a file system answers for a step it does not have (FAT, exFAT and many FUSE mounts lack unnamed
// files, links, renameat2's flags, modes or folder syncs): the next step of the ladder is taken.
inline bool IsUnsupported(int error) {
  return error == EOPNOTSUPP || error == EPERM || error == EINVAL || error == ENOSYS;
}

// Writes all of bytes at the descriptor's position. Returns 0 or errno.
int WriteAll(int fd, const char* bytes, std::size_t count);

}  // namespace quarnel
