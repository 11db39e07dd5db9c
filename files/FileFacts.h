#pragma once
// What a path names: whether it is there, how big it is, whether writing to it replaces a file, and
// the file name inside it (whether two paths are one file: files/SameFile.h). No Qt here; paths are byte strings.

#include <cstdint>
#include <optional>
#include <string>

namespace quarnel {

// True when path, its links followed, names anything at all: a file, a folder, a FIFO, a device.
bool FileExists(const std::string& path);

// The size in bytes of the regular file at path, measured through a descriptor opened for reading
// (exact up to 2^53 bytes). Nothing when the file cannot be opened for reading or is no regular file,
// so that a source which cannot be read is reported as such before it is converted.
std::optional<double> FileSizeOf(const std::string& path);

// Whether writing to path would replace a file, which the person must be asked about: true for a
// regular file and for a symbolic link, even a dangling one (a link is never written through
// silently); false for nothing, a folder, a FIFO or a device, which are never replaced.
bool DestinationExists(const std::string& path);

// A symbolic link whose target cannot be found: an existing destination by DestinationExists that a
// file dialog, which looks through links, takes for a new name and so does not ask about.
bool IsDanglingLink(const std::string& path);

// The file name inside a path: the part after its last "/" or "\", the whole path when it has none.
std::string FileNameOf(const std::string& path);

// The folder part of a path, for making a file beside the one it names: "." for a bare name, "/" for
// a name in the root. Only "/" separates here: a backslash is part of a Linux file name.
std::string FolderOf(const std::string& path);

}  // namespace quarnel
