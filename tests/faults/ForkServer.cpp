// The fault library as a fork server: a walk runs the same program with the same arguments hundreds of
// times, one failing call apart, and a sanitized program pays tens of milliseconds for its start
// (loading its libraries, the sanitizer's own start) before it makes its first call. Started with
// QUARNEL_FAULT_SERVER=1, the program stops in this library's constructor, before any code of its own
// has run, and takes requests on its standard input, a socket (SOCK_SEQPACKET):
//
//   request   "run", then "\0NAME=value" for each setting of the run, and three descriptors
//             (SCM_RIGHTS) that become its standard input, output and error
//   replies   "pid <pid>" once the run has started, then "status <wait status>" once it has ended
//
// Each run is a fork of the waiting program that takes the settings into its environment, reads the
// fault plans from it, and goes on into the program's own start, as a fresh start would. It leads a
// process group of its own, so that a watchdog can end it and whatever it started. The server ends
// when the socket is closed.
//
// A fork stands in for a fresh start only if nothing the runs differ by has been looked at yet: the
// server says "ready" at once if the program has made none of the calls this library watches and
// runs on one thread, else "refused <why>" and ends, and the test starts each run afresh instead.
// Settings read before the program's own start (the sanitizers' options, LD_PRELOAD) belong in the
// server's own environment, since a run cannot change them.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/faults/FaultShimPlans.h"

namespace {

constexpr int Requests = STDIN_FILENO;
constexpr std::size_t MaxRequest = 64 * 1024;

// The server's own system calls go straight to the kernel, past this library's counting.
void CloseQuietly(int fd) { ::syscall(SYS_close, fd); }

void Reply(const std::string& text) { ::send(Requests, text.data(), text.size(), MSG_NOSIGNAL); }

// The threads of this process, from /proc/self/status; 0 if it cannot be read.
int Threads() {
  const long fd = ::syscall(SYS_openat, AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  const long n = ::syscall(SYS_read, fd, text, sizeof text - 1);
  CloseQuietly(static_cast<int>(fd));
  if (n <= 0) return 0;
  text[n] = '\0';
  const char* line = std::strstr(text, "\nThreads:");
  return line != nullptr ? std::atoi(line + std::strlen("\nThreads:")) : 0;
}

// One run's request: its settings and its three standard descriptors. False at the socket's end.
bool Receive(std::string& settings, int (&streams)[3]) {
  settings.assign(MaxRequest, '\0');
  iovec data{settings.data(), settings.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof streams)];
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n = -1;
  do {
    n = ::recvmsg(Requests, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  settings.resize(static_cast<std::size_t>(n));
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS || header->cmsg_len != CMSG_LEN(sizeof streams)) {
    return false;
  }
  std::memcpy(streams, CMSG_DATA(header), sizeof streams);
  if (settings.compare(0, 3, "run") != 0) return false;
  settings.erase(0, 3);
  return true;
}

// In the run: its own process group, its streams, its settings, then on into the program.
void BecomeTheRun(const std::string& settings, const int (&streams)[3]) {
  ::setpgid(0, 0);
  for (int i = 0; i < 3; ++i) ::dup2(streams[i], i);  // the socket, at 0, goes with it
  for (const int fd : streams) CloseQuietly(fd);
  ::unsetenv("QUARNEL_FAULT_SERVER");
  for (std::size_t at = 0; at < settings.size();) {
    const std::size_t end = settings.find('\0', at);
    const std::string setting = settings.substr(at, end - at);
    const std::size_t equals = setting.find('=');
    if (equals != std::string::npos) {
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    at = end == std::string::npos ? settings.size() : end + 1;
  }
  quarnel::faultshim::ReadPlansAgain();
}

// Returns only in a run; the server itself ends with the socket.
void Serve() {
  if (quarnel::faultshim::InterceptedCalls() != 0) {
    Reply("refused: the program made calls before its own start");
    ::_exit(0);
  }
  if (Threads() != 1) {
    Reply("refused: the program runs more than one thread before its own start");
    ::_exit(0);
  }
  Reply("ready");
  std::string settings;
  int streams[3];
  while (Receive(settings, streams)) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      BecomeTheRun(settings, streams);
      return;
    }
    for (const int fd : streams) CloseQuietly(fd);
    if (pid < 0) {
      Reply("failed " + std::string(std::strerror(errno)));
      continue;
    }
    Reply("pid " + std::to_string(pid));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Reply("status " + std::to_string(status));
  }
  ::_exit(0);
}

__attribute__((constructor)) void ServeIfAsked() {
  const char* server = std::getenv("QUARNEL_FAULT_SERVER");
  if (server != nullptr && std::strcmp(server, "1") == 0) Serve();
}

}  // namespace
