#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace quarnel {

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler; -1 while no EndSignals exists.
volatile std::sig_atomic_t writeEnd = -1;

// Async-signal-safe: one write, errno kept for the code the signal interrupted. The pipe does not
// block, so a full pipe (signals the loop has not read yet) drops the byte rather than hang here.
void OnSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  errno = savedErrno;
}

void SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the same signal a second time takes its default action at once, even before the
  // event loop has read the first.
  action.sa_flags = handler == SIG_DFL ? 0 : static_cast<int>(SA_RESTART | SA_RESETHAND);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onEnd, QObject* parent) : QObject(parent), onEnd_(std::move(onEnd)) {
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the signal pipe");
  writeEnd = fds_[1];
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::ReadSignals);
  // A signal the program was started with ignored (nohup, a background job's SIGINT) stays ignored.
  for (int signal : Handled) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    SetAction(signal, OnSignal);
    installed_.push_back(signal);
  }
}

EndSignals::~EndSignals() {
  for (int signal : installed_) SetAction(signal, SIG_DFL);
  writeEnd = -1;
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void EndSignals::ReadSignals() {
  unsigned char bytes[8];
  const ssize_t count = ::read(fds_[0], bytes, sizeof bytes);
  if (count <= 0 || received_ != 0) return;
  received_ = bytes[0];
  // From now on any of the three ends the program by its default action: the user asks twice.
  for (int signal : installed_) SetAction(signal, SIG_DFL);
  if (count > 1) ::raise(bytes[1]);
  onEnd_();
}

void EndSignals::EndBy(int signal) {
  SetAction(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Not reached for the three signals handled; for any other, the status a shell would show.
  std::_Exit(128 + signal);
}

}  // namespace quarnel
