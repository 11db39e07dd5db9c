#include "files/FileAttributes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "files/ErrnoMeanings.h"

namespace quarnel {

namespace {

constexpr const char* AccessAcl = "system.posix_acl_access";

// The names a list call gives, one after another, each ended by NUL. A file system without extended
// attributes lists none.
template <typename List>
int Names(List list, std::vector<std::string>& names) {
  for (;;) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) return Means(errno, Meaning::NoAttributes) ? 0 : errno;
    std::string all(static_cast<std::size_t>(size), '\0');
    const ssize_t got = list(all.data(), all.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return Means(errno, Meaning::NoAttributes) ? 0 : errno;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = all.find('\0', at);
      names.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return 0;
  }
}

// Whether this process may list trusted.* attributes: only with CAP_SYS_ADMIN (root, as a rule).
bool SeesEveryAttribute() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective & CAP_TO_MASK(CAP_SYS_ADMIN)) != 0;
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
  // Where the file system keeps attributes at all, trusted.* ones that root put there are left out of
  // the list of a process that may not see them: every attribute cannot be promised, so none is.
  if (which == Attributes::All && !SeesEveryAttribute() && ::llistxattr(old.c_str(), nullptr, 0) >= 0) return EPERM;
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
      errno != ENODATA && !Means(errno, Meaning::NoAttributes)) {
    return errno;
  }
  return 0;
}

}  // namespace quarnel
