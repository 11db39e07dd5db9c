/*
 * Builds the whole message once, at construction, and keeps its parts for callers that word it
 * themselves.
 */
#include "files/FileError.h"

#include <cstring>

namespace quarnel {

FileError::FileError(const std::string& action, const std::string& path, int errorNumber)
    : std::runtime_error(action + ":\n\n" + path + "\n\n" + std::strerror(errorNumber)),
      action_(action),
      path_(path),
      errorNumber_(errorNumber) {}

}  // namespace quarnel
