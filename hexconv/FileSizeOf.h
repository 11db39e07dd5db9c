#pragma once

#include <optional>
#include <string>

namespace quarnel {

// The size in bytes of the regular file at path, measured through a descriptor opened for reading
// (exact up to 2^53 bytes). Nothing when the file cannot be opened for reading or is no regular file,
// so that a source which cannot be read is reported as such before it is converted.
std::optional<double> FileSizeOf(const std::string& path);

}  // namespace quarnel
