#include "tools/StopSignals.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "files/ReplacementFile.h"
#include "process/EndRequests.h"

namespace quarnel {

namespace {

// The text that clears the progress line, and its length (0: no line shown). Changed only while the
// stop signals are blocked, so the handler never sees it half written.
char clearingText[512];
volatile sig_atomic_t clearingLength = 0;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndRequestSignals) sigaddset(&set, signal);
  return set;
}

void OnStop(int signal) {
  ReplacementFile::RemoveTemporaryOnSignal();
  if (clearingLength > 0) {
    ssize_t ignored = ::write(STDERR_FILENO, clearingText, static_cast<std::size_t>(clearingLength));
    (void)ignored;
  }
  EndBySignal(signal);
}

}  // namespace

// While one stop is handled the others wait, so the file is removed once and the first signal wins.
void InstallStopHandlers() {
  std::array<int, 3> installed{};
  HandleEndRequests(OnStop, installed);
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
