#pragma once
// The real program as a child process, started in a folder of the test's choosing on a given display.

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::e2e {

// Changes to the environment the program inherits: a variable with a value is set, one without is removed.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

class RunningProgram {
 public:
  // With errorLog, the program's standard error goes to that file (so a failing test can show it).
  RunningProgram(const std::string& binary, const std::string& workingDir, const std::string& display,
                 const std::vector<std::string>& args = {}, const EnvironmentChanges& environment = {},
                 const std::string& errorLog = {});
  ~RunningProgram();  // kills the program if it still runs
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The exit status once the program has ended by itself, or nothing if it still runs after timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  // "running" or "ended with status N", for a failure message.
  std::string State();
  // Writes the stacks of every thread of the running program to path (gdb attached for a moment, for
  // at most half a minute), so that a step that found the program stuck shows where. False when
  // nothing could be written.
  bool SaveStacks(const std::string& path);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;  // the exit status, or 128 + the signal that ended it
};

}  // namespace quarnel::e2e
