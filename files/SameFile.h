#pragma once
// Whether two paths name one file, by identity rather than spelling: a conversion that wrote the file it
// reads would destroy its source. No Qt here; paths are byte strings.

#include <string>

namespace quarnel {

// True when both paths name one existing file, however they are spelt: links, "." and "..", and on a
// case-blind file system (a FAT or exFAT FUSE mount, whose spellings of one name each have an inode
// number of their own) the case of its letters.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace quarnel
