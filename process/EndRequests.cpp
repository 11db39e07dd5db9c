/*
 * Installs one handler for the signals that ask for an end, and ends the process by a given signal
 * through its default action.
 */
#include "process/EndRequests.h"

#include <cstdlib>

namespace quarnel {

int HandleEndRequests(void (*handler)(int), std::span<int, 3> installed) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int signal : EndRequestSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  int count = 0;
  for (const int signal : EndRequestSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
    // Ignored signals leave no gap: with SIGHUP ignored, installed starts with SIGTERM, SIGINT and
    // the result is 2.
    installed[static_cast<std::size_t>(count++)] = signal;
  }
  return count;
}

void EndBySignal(int signal) {
  // The default action must be in place before the raise, or the signal would run the handler
  // again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Raised while blocked (inside its handler) the signal waits, and the unblocking delivers it.
  ::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::_Exit(128 + signal);
}

}  // namespace quarnel
