#pragma once
// The test's side of the fault library's fork server (ForkServer.cpp): many runs of one program with
// the same arguments, each a fork of the program waiting at its start instead of a fresh start, which
// a sanitized program pays tens of milliseconds for. Where the server refuses (the program did
// something before its start that a fork would share between runs), every run is a fresh start with
// the same settings, and the test says so once.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Watchdog.h"

namespace quarnel::test {

class ForkedRuns {
 public:
  // argv: the program and its arguments, the same in every run. environment: NAME=value settings on
  // top of this process's environment that the program reads before its start: LD_PRELOAD naming the
  // fault library, the sanitizers' options. The umask and the current folder are the caller's at the
  // first run.
  ForkedRuns(std::vector<std::string> argv, std::vector<std::string> environment)
      : argv_(std::move(argv)), environment_(std::move(environment)) {}
  ~ForkedRuns() {
    if (socket_ >= 0) ::close(socket_);
    if (server_ > 0) WaitWithin(server_, 10);
  }
  ForkedRuns(const ForkedRuns&) = delete;
  ForkedRuns& operator=(const ForkedRuns&) = delete;

  // One run, with settings (NAME=value) on top of the environment and streams as its standard input,
  // output and error (open descriptors). Its wait status, or nothing when it was still running after
  // seconds (it and its process group are killed then) or never started.
  std::optional<int> Run(const std::vector<std::string>& settings, std::array<int, 3> streams, double seconds) {
    if (!tried_) StartServer();
    if (socket_ >= 0) {
      if (const std::optional<pid_t> pid = Ask(settings, streams)) return AwaitEnd(*pid, seconds);
    }
    std::vector<std::string> environment = environment_;
    environment.insert(environment.end(), settings.begin(), settings.end());
    return WaitWithin(Spawn(argv_, streams, environment), seconds);
  }

  // Whether the runs so far were forks (the server is serving), rather than fresh starts.
  bool Forking() const { return socket_ >= 0; }

 private:
  static constexpr double Answer = 60;  // seconds for the server's start, under any load

  void StartServer() {
    tried_ = true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return Refused("no socket pair");
    const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::string> environment = environment_;
    environment.push_back("QUARNEL_FAULT_SERVER=1");
    server_ = Spawn(argv_, {ends[1], none, none}, environment);
    ::close(ends[1]);
    ::close(none);
    socket_ = ends[0];
    const std::optional<std::string> hello = Receive(Answer);
    if (hello != "ready") Refused(hello ? *hello : "no answer from the server");
  }

  void Refused(const std::string& why) {
    std::printf("[ FRESH    ] %s: each run starts afresh (%s)\n", argv_.front().c_str(), why.c_str());
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (server_ > 0) WaitWithin(server_, 10);
    server_ = -1;
  }

  // Sends a run's request; the run's pid once it has started, or nothing when the server is gone (the
  // run then starts afresh).
  std::optional<pid_t> Ask(const std::vector<std::string>& settings, const std::array<int, 3>& streams) {
    std::string request = "run";  // never empty: an empty message would read as the socket's end
    for (const std::string& setting : settings) request += '\0' + setting;
    iovec data{request.data(), request.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 3)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * 3);
    std::memcpy(CMSG_DATA(header), streams.data(), sizeof(int) * 3);
    if (::sendmsg(socket_, &message, MSG_NOSIGNAL) < 0) {
      Refused(std::string("the server is gone: ") + std::strerror(errno));
      return std::nullopt;
    }
    const std::optional<std::string> started = Receive(Answer);
    if (!started || started->rfind("pid ", 0) != 0) {
      Refused("the server did not start the run: " + started.value_or("no answer"));
      return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(started->substr(4)));
  }

  // The run's wait status as the server reports it, or nothing once it has been killed at the deadline.
  std::optional<int> AwaitEnd(pid_t pid, double seconds) {
    std::optional<std::string> ended = Receive(seconds);
    if (ended && ended->rfind("status ", 0) == 0) return std::stoi(ended->substr(7));
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    if (!ended) ended = Receive(Answer);  // the server reaps it and says so
    if (!ended || ended->rfind("status ", 0) != 0) Refused("the server lost a run");
    return std::nullopt;
  }

  // The server's next reply, or nothing when none came within seconds or the socket ended.
  std::optional<std::string> Receive(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
      pollfd ready{socket_, POLLIN, 0};
      const int n = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      char text[256];
      const ssize_t got = ::recv(socket_, text, sizeof text, 0);
      if (got <= 0) return std::nullopt;
      return std::string(text, static_cast<std::size_t>(got));
    }
  }

  std::vector<std::string> argv_;
  std::vector<std::string> environment_;
  bool tried_ = false;
  int socket_ = -1;
  pid_t server_ = -1;
};

}  // namespace quarnel::test
