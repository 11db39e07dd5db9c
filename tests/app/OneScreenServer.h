#pragma once
// A private X server (Xvfb) with one screen, which resets when its last client leaves as a bare X
// server does; a test skips where it did not start.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quarnel::test {

class OneScreenServer {
 public:
  OneScreenServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OneScreenServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  OneScreenServer(const OneScreenServer&) = delete;
  OneScreenServer& operator=(const OneScreenServer&) = delete;

  // Empty when Xvfb did not start.
  const std::string& Display() const { return display_; }
  void Stop() const { ::kill(pid_, SIGSTOP); }
  void Continue() const { ::kill(pid_, SIGCONT); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace quarnel::test
