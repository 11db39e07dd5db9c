#include "tools/ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include "hexconv/HexFormat.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

constexpr std::size_t BarWidth = 40;

std::size_t TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col;
  return 80;
}

}  // namespace

std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    if (!out.empty()) out += out.back() == ':' ? " " : " - ";
    for (std::size_t i = at; i < end; ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      out.push_back(c == '\n' ? ' ' : c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    at = end + 2;
  }
  return out;
}

std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns) {
  std::string line;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '-'; })) {
    std::size_t percent = std::min<std::size_t>(text.size(), 100);
    std::size_t filled = percent * width / 100;  // a cell is drawn only once it is wholly reached
    line.reserve(width + 8);
    line.push_back('[');
    line.append(filled, '#').append(width - filled, ' ').append("] ").append(std::to_string(percent)).push_back('%');
  } else {
    line = OneLine(text);
  }
  if (columns > 0) line.resize(std::min(line.size(), columns - 1));
  return line;
}

ConsoleHost::ConsoleHost(bool force) : force_(force), terminal_(::isatty(STDERR_FILENO) == 1) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

void ConsoleHost::SetProgressText(const std::string& text) {
  progress_ = text;
  if (!terminal_) return;
  std::string line = ProgressLine(text, BarWidth, TerminalColumns());
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
  progressShown_ = true;
  ProgressLineOnStop(true);
}

MessageResult ConsoleHost::ShowMessage(MessageKind kind, MessageButtons buttons, const std::string& text) {
  if (buttons == MessageButtons::YesNoCancel) {
    // Only the overwrite question has these buttons.
    if (force_) return MessageResult::Yes;
    NoteError("Destination file already exists: " + destination_ + " (use --force to replace it)");
    return MessageResult::Cancel;
  }
  // The plain box only repeats what the result text says.
  if (kind == MessageKind::Error) NoteError(text);
  return MessageResult::Ok;
}

void ConsoleHost::ShowStandardError(const std::string& message) { NoteError(message); }

std::string ConsoleHost::HexHeaderText() const { return std::string(HexHeader); }

void ConsoleHost::NoteError(const std::string& text) {
  if (firstError_.empty()) firstError_ = OneLine(text);
}

std::string ConsoleHost::FailureLine() const {
  std::string line = firstError_;
  std::string result = OneLine(progress_);
  if (line.empty() || (result.starts_with(line) && result.size() > line.size())) line = result;
  if (!reason_.empty()) line += " (" + reason_ + ")";
  return line;
}

void ConsoleHost::Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "quarnel-hex: %s\n", OneLine(text).c_str());
  std::fflush(stderr);
}

void ConsoleHost::ClearProgressLine() {
  if (!progressShown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  progressShown_ = false;
  ProgressLineOnStop(false);
}

}  // namespace quarnel
