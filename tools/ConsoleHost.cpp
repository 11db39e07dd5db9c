#include "tools/ConsoleHost.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hexconv/HexFormat.h"

namespace quarnel {

namespace {

volatile std::sig_atomic_t interrupted = 0;

// The first Ctrl-C stops the conversion at its next progress point, leaving the partial output a
// stopped conversion leaves; a second one ends the program at once.
void OnInterrupt(int) {
  if (interrupted) {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }
  interrupted = 1;
}

// One line of text: runs of line breaks become one blank, other control bytes a "?".
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool lastBreak = false;
  for (unsigned char c : text) {
    if (c == '\n') {
      if (!lastBreak && !out.empty()) out.push_back(' ');
      lastBreak = true;
      continue;
    }
    lastBreak = false;
    out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col;
  return 80;
}

}  // namespace

ConsoleHost::ConsoleHost(bool force) : force_(force), terminal_(::isatty(STDERR_FILENO) == 1) {
  interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
}

ConsoleHost::~ConsoleHost() {
  ClearProgressLine();
  std::signal(SIGINT, SIG_DFL);
}

void ConsoleHost::SetProgressText(const std::string& text) {
  progress_ = text;
  if (!terminal_) return;
  std::string line;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '-'; })) {
    // The to-hex progress text is one hyphen per per cent: drawn as a bar of fixed width.
    constexpr std::size_t Width = 40;
    std::size_t percent = std::min<std::size_t>(text.size(), 100);
    line = "[" + std::string(percent * Width / 100, '#') + std::string(Width - percent * Width / 100, ' ') +
           "] " + std::to_string(percent) + "%";
  } else {
    line = Printable(text);
  }
  line.resize(std::min(line.size(), TerminalWidth() - 1));
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
  progressShown_ = true;
}

MessageResult ConsoleHost::ShowMessage(MessageKind kind, MessageButtons buttons, const std::string& text) {
  if (buttons == MessageButtons::YesNoCancel) {
    // Only the overwrite question has these buttons.
    if (force_) return MessageResult::Yes;
    Say("destination exists: " + destination_ + " (use --force to replace it)");
    return MessageResult::Cancel;
  }
  // The plain box only repeats what the result text says.
  if (kind == MessageKind::Error) Say(text);
  return MessageResult::Ok;
}

void ConsoleHost::ShowStandardError(const std::string& message) { Say(message); }

bool ConsoleHost::StopRequested() const { return interrupted != 0; }

void ConsoleHost::ClearStopRequested() { interrupted = 0; }

std::string ConsoleHost::HexHeaderText() const { return std::string(HexHeader); }

void ConsoleHost::Say(const std::string& text, bool toStdout) {
  ClearProgressLine();
  std::FILE* stream = toStdout ? stdout : stderr;
  std::fprintf(stream, "%s%s\n", toStdout ? "" : "quarnel-hex: ", Printable(text).c_str());
  std::fflush(stream);
}

void ConsoleHost::ClearProgressLine() {
  if (!progressShown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  progressShown_ = false;
}

}  // namespace quarnel
