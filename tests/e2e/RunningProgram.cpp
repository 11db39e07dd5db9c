/*
 * Forks, prepares the child's folder, standard error and environment, and replaces it with the
 * program through execv. From then on Running() polls the child without blocking and keeps its end
 * in status_, which State() and WaitForExit() read once Running() has returned false. The
 * destructor kills and reaps a child that still runs.
 */
#include "RunningProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "app/ArgumentVector.h"

namespace quarnel::e2e {

RunningProgram::RunningProgram(const std::string& binary, const std::string& workingDir, const std::string& display,
                               const std::vector<std::string>& args, const EnvironmentChanges& environment,
                               const std::string& errorLog) {
  // Everything the child needs is made before fork, so the child only sets and calls.
  ArgumentVector argv(binary, args);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // 126 marks a folder that could not be entered, 127 below a program that could not be
    // executed.
    if (::chdir(workingDir.c_str()) != 0) ::_exit(126);
    if (!errorLog.empty()) {
      const int log = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (log >= 0) ::dup2(log, STDERR_FILENO);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt's own start-up allocations are not ours to chase here; the window tests cover our code.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // As a shell starts it: whatever the test runner ignores, the program gets every signal's default.
    ::signal(SIGPIPE, SIG_DFL);
    // Applied after the fixed settings above, so a test can override or remove those too, DISPLAY
    // included.
    for (const auto& [name, value] : environment) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    ::execv(binary.c_str(), argv.Argv());
    ::_exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (Running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool RunningProgram::Running() {
  // A child can be reaped only once, so later calls must answer from the stored status.
  if (status_) return false;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    // An exit code is kept as it is; SIGTERM (15) becomes 128 + 15 = 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  // Zero means still running; -1 means waitpid failed, and status_ stays empty.
  return r == 0;
}

std::string RunningProgram::State() {
  if (Running()) return "running";
  return status_ ? "ended with status " + std::to_string(*status_) : "not to be waited for";
}

bool RunningProgram::SaveStacks(const std::string& path) {
  if (!Running()) return false;
  const std::string command = "timeout 30 gdb -nx -batch -p " + std::to_string(pid_) +
                              " -ex 'thread apply all bt' > '" + path + "' 2>&1 < /dev/null";
  return std::system(command.c_str()) == 0;
}

std::optional<int> RunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

}  // namespace quarnel::e2e
