#pragma once
// Child processes for the tests that run quarnel-hex itself: started with chosen standard streams,
// and waited for with WaitWithin, so that a run that hangs fails its test instead of stalling CI.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "app/ArgumentVector.h"
#include "tests/support/Watchdog.h"

extern char** environ;

namespace quarnel::test {

// What the child gets as descriptors 0, 1 and 2: an open descriptor of the parent, or Closed.
inline constexpr int Closed = -1;

// Starts argv[0] (a path) with argv, in a process group of its own, with this process's environment
// and the variables in environment ("NAME=value") set on top of it. Returns the child's pid, or -1.
//
// posix_spawn, not fork: a sanitized test program maps terabytes of shadow memory, and a fork copies
// the page tables of all of it, for every run of a program that some tests start hundreds of times.
inline pid_t Spawn(const std::vector<std::string>& argv, std::array<int, 3> streams,
                   const std::vector<std::string>& environment = {}) {
  ArgumentVector args(argv);
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& change : environment) replaced = replaced || change.rfind(name, 0) == 0;
    if (!replaced) variables.push_back(entry);
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  ArgumentVector envp(variables);

  // The wanted descriptors are first copied out of the way (closed at the exec), so that putting one
  // in place cannot overwrite another still needed.
  std::array<int, 3> moved{};
  for (int i = 0; i < 3; ++i) moved[i] = streams[i] == Closed ? Closed : ::fcntl(streams[i], F_DUPFD_CLOEXEC, 10);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int i = 0; i < 3; ++i) {
    if (moved[i] == Closed) {
      ::posix_spawn_file_actions_addclose(&actions, i);
    } else {
      ::posix_spawn_file_actions_adddup2(&actions, moved[i], i);
    }
  }
  // The child starts with the default signal actions and nothing blocked, whatever the test runner set.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  if (::posix_spawn(&pid, args.Argv()[0], &actions, &attributes, args.Argv(), envp.Argv()) != 0) pid = -1;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  for (int fd : moved) {
    if (fd != Closed) ::close(fd);
  }
  return pid;
}

}  // namespace quarnel::test
