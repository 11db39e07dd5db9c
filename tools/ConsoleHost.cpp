#include "tools/ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "hexconv/HexFormat.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

// The widest bar, in cells; a narrower terminal gets a narrower one.
constexpr std::size_t BarWidth = 40;
// A bar narrower than this says nothing the percentage alone does not.
constexpr std::size_t NarrowestBar = 10;
// Redraws at most this often: a long run passes many progress points, a terminal shows few of them.
constexpr std::chrono::milliseconds RedrawEvery{100};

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

std::string TerminalSafe(std::string text) {
  for (char& c : text) {
    if (c == '\n') {
      c = ' ';
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return text;
}

std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns) {
  // The last column stays free: a line that fills it makes some terminals wrap.
  const std::size_t room = columns > 0 ? columns - 1 : 0;
  std::string line;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '-'; })) {
    const std::size_t percent = std::min<std::size_t>(text.size(), 100);
    const std::string figure = std::to_string(percent) + "%";
    // "[", the cells, "] " and the widest figure, "100%": the bar keeps one width all the way.
    const std::size_t cells = std::min(width, room > 7 ? room - 7 : 0);
    if (cells < NarrowestBar) return figure.size() <= room ? figure : std::string();
    const std::size_t filled = percent * cells / 100;  // a cell is drawn only once it is wholly reached
    line.reserve(cells + 7);
    line.push_back('[');
    line.append(filled, '#').append(cells - filled, ' ').append("] ").append(figure);
    return line;
  }
  line = TerminalSafe(text);
  line.resize(std::min(line.size(), room));
  return line;
}

ConsoleHost::ConsoleHost(bool force)
    : force_(force), terminal_(::isatty(STDERR_FILENO) == 1), erases_(terminal_ && TerminalErases()) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

void ConsoleHost::SetProgressText(const std::string& text) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (progressShown_ && now - lastDrawn_ < RedrawEvery) return;
  std::string line = ProgressLine(text, BarWidth, TerminalColumns());
  if (line == shownLine_) return;
  // Without erasing, blanks wipe what a longer line before left.
  std::string drawn = "\r" + line;
  if (erases_) {
    drawn += "\033[K";
  } else if (shownLine_.size() > line.size()) {
    drawn.append(shownLine_.size() - line.size(), ' ');
  }
  // The stop handler learns how to clear the line before it is written: a signal between the two then
  // still clears it (clearing a line not yet written costs nothing).
  shownLine_ = std::move(line);
  ProgressLineOnStop(ClearingText(std::max(shownLine_.size(), drawn.size() - 1)));
  progressShown_ = true;
  lastDrawn_ = now;
  std::fputs(drawn.c_str(), stderr);
  std::fflush(stderr);
}

std::string ConsoleHost::ClearingText(std::size_t width) const {
  if (erases_) return "\r\033[K";
  std::string blank(width + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  return blank;
}

std::string ConsoleHost::HexHeaderText() const { return std::string(HexHeader); }

void ConsoleHost::Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "quarnel-hex: %s\n", TerminalSafe(text).c_str());
  std::fflush(stderr);
}

void ConsoleHost::ClearProgressLine() {
  if (!progressShown_) return;
  std::fputs(ClearingText(shownLine_.size()).c_str(), stderr);
  std::fflush(stderr);
  ProgressLineOnStop({});
  progressShown_ = false;
  shownLine_.clear();
}

}  // namespace quarnel
