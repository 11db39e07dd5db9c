#include "tools/ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "hexconv/HexFormat.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

std::size_t TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;  // a terminal that does not say: the common width
}

// Whether the terminal erases to the end of the line when asked (ESC [ K). A dumb one, or one whose
// type nobody set, would print the sequence as it stands.
bool TerminalErases() {
  const char* type = std::getenv("TERM");
  return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

}  // namespace

ConsoleHost::ConsoleHost(bool force)
    : force_(force), terminal_(::isatty(STDERR_FILENO) == 1), bar_(terminal_ && TerminalErases()) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

void ConsoleHost::SetProgressText(const std::string& text) {
  if (!terminal_) return;
  std::optional<std::string> drawn = bar_.Draw(text, TerminalColumns(), std::chrono::steady_clock::now());
  if (!drawn) return;
  // The stop handler learns how to clear the line before it is written: a signal between the two then
  // still clears it (clearing a line not yet written costs nothing).
  ProgressLineOnStop(bar_.ClearingText(std::max(bar_.ShownLine().size(), drawn->size() - 1)));
  std::fputs(drawn->c_str(), stderr);
  std::fflush(stderr);
}

std::string ConsoleHost::HexHeaderText() const { return std::string(HexHeader); }

void ConsoleHost::Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "quarnel-hex: %s\n", TerminalSafe(text).c_str());
  std::fflush(stderr);
}

void ConsoleHost::ClearProgressLine() {
  if (!bar_.Shown()) return;
  std::fputs(bar_.Clear().c_str(), stderr);
  std::fflush(stderr);
  ProgressLineOnStop({});
}

}  // namespace quarnel
