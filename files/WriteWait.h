#pragma once
// How a writer waits for a destination that takes nothing for now: a pipe whose reader does not read,
// a terminal held by flow control. A program with a window must not sit inside write() then, or the
// window freezes until the reader goes on or goes away. A writer given a WriteWait with a question
// makes such a destination non-blocking and waits in poll() instead, asking the question now and then:
// the window lets its events through there and says whether to go on.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quarnel {

class WriteWait {
 public:
  // How often the question is asked while the destination takes nothing, at most and at least.
  static constexpr std::chrono::milliseconds AskEvery{20};

  // Never gives up: waits as long as a blocking write would (the command line).
  WriteWait() = default;
  // keepWaiting: true to go on waiting, false to give the write up.
  explicit WriteWait(std::function<bool()> keepWaiting) : keepWaiting_(std::move(keepWaiting)) {}

  // Whether there is a question to ask, and so a reason to make the destination non-blocking.
  bool Asks() const { return static_cast<bool>(keepWaiting_); }

  // Makes fd non-blocking when there is a question to ask and fd is no regular file (a regular file
  // takes its bytes at once, non-blocking or not). False when fd cannot be changed (errno set).
  bool Prepare(int fd) const;

  // Returns once fd can take bytes again, or has an error that the next write will report: true. False
  // when the question said to give up.
  bool UntilWritable(int fd);

 private:
  std::function<bool()> keepWaiting_;
  std::chrono::steady_clock::time_point lastAsked_{};
};

// Raised by a writer whose wait was given up: the caller stopped the write, so it reports that, not a
// failure of the destination.
class WriteGivenUp : public std::runtime_error {
 public:
  explicit WriteGivenUp(const std::string& path) : std::runtime_error("Writing was given up: " + path) {}
};

}  // namespace quarnel
