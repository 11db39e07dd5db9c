#pragma once
// Files for the extraction tests: a folder of the test's own under /tmp, removed with everything in it,
// and whole-file reads and writes.

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempFolder.h"

namespace quarnel::testing {

inline std::string ReadBytes(const std::string& path) { return TempFolder::Bytes(path); }

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell command; its standard output, and its exit status in status (-1 when it could not run).
inline std::string RunCommand(const std::string& command, int& status) {
  std::string output;
  status = -1;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  const int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace quarnel::testing
