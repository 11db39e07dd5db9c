#pragma once
// What the converter window reads from a chosen source and the destination it proposes for it.
// No Qt here. Paths are byte strings; "/" and "\" both end a folder part.

#include <optional>
#include <string>

namespace quarnel {

// The first two lines of a chosen source, read in text mode, at most HexHeaderLineLimit characters of
// each.
struct SourceKind {
  bool isHexFile = false;    // line 1 equals the hex header exactly
  std::string recordedName;  // line 2 of a hex file as written there; empty for any other file
};

// Nothing when path names no regular file or it cannot be opened for reading. Reads at most the first
// HexHeaderLineLimit characters of lines 1 and 2, so a huge file without line breaks costs no more
// than a short one.
std::optional<SourceKind> InspectSource(const std::string& path, const std::string& hexHeader);

// For any other file: the source path without the extension of its file name, plus ".hex.txt". The
// extension runs from the last "." of the file name; a name without one, or whose only "." is its
// first character (a hidden file such as ".profile"), loses nothing.
std::string HexDestinationFor(const std::string& sourcePath);

// For a hex file: its folder (the path up to and including its last separator, nothing when it has
// none) joined with the last component of the recorded name. A recorded name of "." or ".." counts as
// empty, so the proposal never leaves the hex file's folder.
std::string BinaryDestinationFor(const std::string& hexPath, const std::string& recordedName);

}  // namespace quarnel
