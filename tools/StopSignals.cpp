#include "tools/StopSignals.h"

#include <unistd.h>
#include <csignal>

#include "files/ReplacementFile.h"

namespace quarnel {

namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t progressLineShown = 0;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : StopSignals) sigaddset(&set, signal);
  return set;
}

void OnStop(int signal) {
  ReplacementFile::RemoveTemporaryOnSignal();
  if (progressLineShown != 0) {
    static constexpr char Clear[] = "\r\033[K";
    ssize_t ignored = ::write(STDERR_FILENO, Clear, sizeof Clear - 1);
    (void)ignored;
  }
  // Die of the signal itself: it is blocked while this handler runs, so it is delivered, with its
  // default action, as soon as it is unblocked.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void InstallStopHandlers() {
  for (int signal : StopSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStop;
    // While one stop is handled the others wait, so the file is removed once and the first signal wins.
    action.sa_mask = StopSet();
    ::sigaction(signal, &action, nullptr);
  }
}

void ProgressLineOnStop(bool shown) { progressLineShown = shown ? 1 : 0; }

}  // namespace quarnel
