#include "files/FileAttributes.h"

#include <sys/xattr.h>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace quarnel {

namespace {

constexpr const char* AccessAcl = "system.posix_acl_access";

bool NoAttributesHere(int error) { return error == ENOTSUP || error == ENOSYS; }

// The names a list call gives, one after another, each ended by NUL. A file system without extended
// attributes lists none.
template <typename List>
int Names(List list, std::vector<std::string>& names) {
  for (;;) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) return NoAttributesHere(errno) ? 0 : errno;
    std::string all(static_cast<std::size_t>(size), '\0');
    const ssize_t got = list(all.data(), all.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return NoAttributesHere(errno) ? 0 : errno;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = all.find('\0', at);
      names.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return 0;
  }
}

}  // namespace

int CopyAttributes(int folderFd, const std::string& name, int fd, Attributes which) {
  // No call reads an attribute relative to a folder's descriptor; the folder's entry in /proc does.
  const std::string old = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
  std::vector<std::string> oldNames;
  if (int error = Names([&](char* list, std::size_t size) { return ::llistxattr(old.c_str(), list, size); },
                        oldNames)) {
    return error;
  }
  for (const std::string& attribute : oldNames) {
    if (which == Attributes::AclOnly && attribute != AccessAcl) continue;
    std::vector<char> value;
    ssize_t size = 0;
    do {
      size = ::lgetxattr(old.c_str(), attribute.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      size = ::lgetxattr(old.c_str(), attribute.c_str(), value.data(), value.size());
    } while (size < 0 && errno == ERANGE);
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return errno;
    }
    if (::fsetxattr(fd, attribute.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) return errno;
  }
  if (std::ranges::find(oldNames, AccessAcl) == oldNames.end() && ::fremovexattr(fd, AccessAcl) != 0 &&
      errno != ENODATA && !NoAttributesHere(errno)) {
    return errno;
  }
  return 0;
}

}  // namespace quarnel
