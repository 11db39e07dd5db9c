#pragma once
// Shell commands for the extraction tests, which check archives with the system's own tools.

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace quarnel::test {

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

}  // namespace quarnel::test
