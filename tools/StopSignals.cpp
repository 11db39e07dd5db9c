#include "tools/StopSignals.h"

#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstring>

#include "files/ReplacementFile.h"

namespace quarnel {

namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The text that clears the progress line, and its length (0: no line shown). Changed only while the
// stop signals are blocked, so the handler never sees it half written.
char clearingText[512];
volatile sig_atomic_t clearingLength = 0;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : StopSignals) sigaddset(&set, signal);
  return set;
}

void OnStop(int signal) {
  ReplacementFile::RemoveTemporaryOnSignal();
  if (clearingLength > 0) {
    ssize_t ignored = ::write(STDERR_FILENO, clearingText, static_cast<std::size_t>(clearingLength));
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

void ProgressLineOnStop(std::string_view clearing) {
  const sigset_t stops = StopSet();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  const std::size_t length = std::min(clearing.size(), sizeof clearingText);
  if (length > 0) std::memcpy(clearingText, clearing.data(), length);
  clearingLength = static_cast<sig_atomic_t>(length);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace quarnel
