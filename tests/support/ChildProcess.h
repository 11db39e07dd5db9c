#pragma once
// Child processes for the tests that run quarnel-hex itself: started with chosen standard streams,
// and waited for with WaitWithin, so that a run that hangs fails its test instead of stalling CI.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "app/ArgumentVector.h"
#include "tests/support/Watchdog.h"

namespace quarnel::test {

// What the child gets as descriptors 0, 1 and 2: an open descriptor of the parent, or Closed.
inline constexpr int Closed = -1;

// Starts argv[0] (a path) with argv, in a process group of its own. Returns the child's pid, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, std::array<int, 3> streams) {
  ArgumentVector args(argv);
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  // Move the wanted descriptors out of the way first, so that dup2 cannot overwrite one still needed.
  std::array<int, 3> moved{};
  for (int i = 0; i < 3; ++i) moved[i] = streams[i] == Closed ? Closed : ::fcntl(streams[i], F_DUPFD_CLOEXEC, 10);
  for (int i = 0; i < 3; ++i) {
    if (moved[i] == Closed) {
      ::close(i);
    } else {
      ::dup2(moved[i], i);
    }
  }
  // The child starts with the default signal actions and nothing blocked, whatever the test runner set.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execv(args.Argv()[0], args.Argv());
  ::_exit(127);
}

}  // namespace quarnel::test
