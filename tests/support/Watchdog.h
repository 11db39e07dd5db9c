#pragma once
// Running code that might hang (an open() on a FIFO, a read that never ends) so that a regression
// fails the test in seconds instead of stalling the whole run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quarnel::test {

// What became of code run in a child process: its exit code, or that it was still running at the limit
// (it is killed then).
struct ChildOutcome {
  bool finished = false;
  int exitCode = -1;
};

// The wait status of pid once it ends; nothing when it is still running after seconds, in which case
// pid is killed (with the process group it leads, if any) and reaped. Nothing, too, for a child that
// never started (pid -1): waitpid would take any other child for it.
inline std::optional<int> WaitWithin(pid_t pid, double seconds) {
  if (pid <= 0) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Runs body in a forked child and waits at most limit for it; body's result is the child's exit code
// (0 to 255). For test programs without threads of their own: no Qt in the child.
inline ChildOutcome RunInChild(const std::function<int()>& body,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  ChildOutcome outcome;
  if (pid < 0) return outcome;
  const std::optional<int> status = WaitWithin(pid, std::chrono::duration<double>(limit).count());
  if (!status) return outcome;
  outcome.finished = WIFEXITED(*status);
  outcome.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  return outcome;
}

// For code that must run in this process (a window): should it still be waiting on the FIFO at path
// after limit, the watchdog opens the FIFO's other end, which releases an open() or read() stuck
// there, and Fired() tells the test that it had to.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path, std::chrono::milliseconds limit = std::chrono::seconds(5))
      : path_(std::move(path)), thread_([this, limit] { Watch(limit); }) {}
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  bool Fired() const { return fired_; }

 private:
  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, limit, [this] { return done_; })) return;
    fired_ = true;
    // Both ends, without waiting: whichever one the code under test is stuck on now has a partner;
    // closing them again gives a stuck reader the end of the data and a stuck writer a broken pipe.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (writer >= 0) ::close(writer);
    if (reader >= 0) ::close(reader);
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace quarnel::test
