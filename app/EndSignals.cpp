#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "process/EndRequests.h"

namespace quarnel {

namespace {

// The pipe's write end, for the handler; -1 while no EndSignals exists.
volatile std::sig_atomic_t writeEnd = -1;

// When the first signal came, in nanoseconds of the monotonic clock; 0 before it. Atomic rather than
// blocked: a signal sent to the process may be handled on any of its threads, two of them at once.
std::atomic<std::int64_t> firstAt{0};
std::atomic<std::int64_t> togetherNs{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the handler may only use lock-free atomics");

std::int64_t Now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Never 0, which means "no signal yet".
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec + 1;
}

// Async-signal-safe. The first signal is one write to the pipe, errno kept for the code it interrupted;
// the pipe does not block, so a full one drops the byte rather than hang here. Another within the
// together window is the same request; a later one ends the process by its default action at once.
void OnSignal(int signal) {
  const int savedErrno = errno;
  const std::int64_t now = Now();
  std::int64_t first = 0;
  if (firstAt.compare_exchange_strong(first, now)) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  } else if (now - first >= togetherNs.load()) {
    EndBySignal(signal);
  }
  errno = savedErrno;
}

void SetDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onEnd, QObject* parent, std::chrono::milliseconds together)
    : QObject(parent), onEnd_(std::move(onEnd)) {
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the signal pipe");
  writeEnd = fds_[1];
  firstAt = 0;
  togetherNs = std::chrono::nanoseconds(together).count();
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::ReadSignals);
  installedCount_ = HandleEndRequests(OnSignal, installed_);
}

EndSignals::~EndSignals() {
  for (int i = 0; i < installedCount_; ++i) SetDefaultAction(installed_[static_cast<std::size_t>(i)]);
  writeEnd = -1;
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void EndSignals::ReadSignals() {
  unsigned char bytes[8];
  const ssize_t count = ::read(fds_[0], bytes, sizeof bytes);
  if (count <= 0 || received_ != 0) return;
  received_ = bytes[0];
  onEnd_();
}

void EndSignals::EndBy(int signal) { EndBySignal(signal); }

}  // namespace quarnel
