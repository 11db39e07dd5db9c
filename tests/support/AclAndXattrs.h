#pragma once
// What a file is besides its bytes, read and set the way a user does it: its ACL through getfacl and
// setfacl (the acl package), its user.* extended attributes through the system's calls. A test that
// needs them skips where the machine or its file system has none, saying why.

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace quarnel::test {

// Runs a shell command; its standard output, or nothing with ok false when it failed.
struct CommandOutput {
  bool ok = false;
  std::string out;
};

inline CommandOutput RunCommand(const std::string& command) {
  CommandOutput result;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  result.ok = ::pclose(pipe) == 0;
  return result;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The ACL of path as getfacl lists it, with numeric ids and without the comment header; the file's
// owner bits, group bits and other bits appear in it as the base entries.
inline std::string AclText(const std::string& path) {
  return RunCommand("getfacl -cpn --absolute-names " + Quoted(path)).out;
}

// setfacl with the given arguments on path; false where the tool or the file system has no ACLs.
inline bool SetAcl(const std::string& arguments, const std::string& path) {
  return RunCommand("setfacl " + arguments + " " + Quoted(path)).ok;
}

// The user.* and trusted.* attributes of path (the second seen by root only), name to value.
inline std::map<std::string, std::string> UserAttributes(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(4096, '\0');
  const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.rfind("user.", 0) != 0 && name.rfind("trusted.", 0) != 0) continue;
    std::string value(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    attributes[name] = n >= 0 ? value.substr(0, static_cast<std::size_t>(n)) : "?";
  }
  return attributes;
}

// Sets a user.* attribute; false with errno set where the file system takes none.
inline bool SetUserAttribute(const std::string& path, const std::string& name, const std::string& value) {
  return ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

}  // namespace quarnel::test
