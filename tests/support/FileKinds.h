#pragma once
// The kinds of file a reader or writer must tell apart, made by name in a test's folder: a folder, a
// named pipe, symbolic links (to a file, to nothing, in a chain of a given length) and hard links.
// Each call gives the full path it made; a call the system refuses fails the running test and says
// why, so a set-up that went wrong is never mistaken for the behaviour under test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace quarnel::test {

// A device that takes every open and refuses every write with ENOSPC: a full disk on demand.
inline constexpr const char* FullDevice = "/dev/full";

// How many symbolic links Linux follows in one path: a chain of this many resolves, one more is
// refused with ELOOP.
inline constexpr int SystemLinkDepth = 40;

class FileKinds {
 public:
  // Without a folder, every name given is a whole path.
  FileKinds() = default;
  explicit FileKinds(std::string folder) : folder_(std::move(folder)) {}

  std::string PathOf(const std::string& name) const { return folder_.empty() ? name : folder_ + "/" + name; }

  std::string Folder(const std::string& name) const { return Made(name, ::mkdir(PathOf(name).c_str(), 0700), "mkdir"); }

  // A named pipe, which nobody opens: a reader or writer that opens it blocking would wait for ever.
  std::string Fifo(const std::string& name) const { return Made(name, ::mkfifo(PathOf(name).c_str(), 0600), "mkfifo"); }

  // A symbolic link to target, written into the link as given (a relative target stays relative).
  std::string Link(const std::string& name, const std::string& target) const {
    return Made(name, ::symlink(target.c_str(), PathOf(name).c_str()), "symlink");
  }

  // A symbolic link to the name "nowhere" in the folder, which the test leaves unmade.
  std::string DanglingLink(const std::string& name) const { return Link(name, PathOf("nowhere")); }

  // A second name of the existing file at existing (a full path).
  std::string HardLink(const std::string& name, const std::string& existing) const {
    return Made(name, ::link(existing.c_str(), PathOf(name).c_str()), "link");
  }

  // name -> name.2 -> ... -> name.<links> -> target: a chain of exactly `links` symbolic links.
  std::string LinkChain(const std::string& name, const std::string& target, int links) const {
    std::string next = target;
    for (int i = links; i >= 2; --i) next = Link(name + "." + std::to_string(i), next);
    return Link(name, next);
  }

 private:
  std::string Made(const std::string& name, int result, const char* call) const {
    if (result != 0) ADD_FAILURE() << call << " " << PathOf(name) << ": " << std::strerror(errno);
    return PathOf(name);
  }

  std::string folder_;
};

}  // namespace quarnel::test
