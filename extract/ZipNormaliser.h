#pragma once
// Makes a zip written by CMake's file(ARCHIVE_CREATE) depend on nothing but the files' names, contents
// and modes. libarchive copies each file's access and change times and its owner into extra fields;
// those differ between two checkouts of the same sources, so they are pinned here. No Qt here.

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel {

// Rewrites, in place and without changing any length: in every "UT" extra field (0x5455) the access
// and change times become the modification time (0 when it has none); in every "ux" field (0x7875) owner and group
// become 0. Both the local headers and the central directory are treated. Returns false, with a reason in error, for
// anything that is not a plain single-disk zip (no zip64); zip is then left unchanged.
bool NormaliseZip(std::vector<std::uint8_t>& zip, std::string& error);

}  // namespace quarnel
