#include "tools/ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hexconv/HexFormat.h"
#include "hexconv/WindowTexts.h"
#include "tools/StopSignals.h"

namespace quarnel {

namespace {

constexpr std::size_t BarWidth = 40;

std::size_t TerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col;
  return 80;
}

// The system's reason for an open that failed, in the words a user of this program needs; nothing
// when the report knows none.
std::string Reason(int error) {
  if (error == 0) return {};
  if (error == EINVAL) return " (not a regular file)";  // OpenSource's word for a pipe or a device
  if (error == ENXIO) return " (no program is reading the named pipe)";
  if (error == EISDIR) return " (it is a folder)";
  return std::string(" (") + std::strerror(error) + ")";
}

std::string CutShort(const ConversionReport& report) {
  return "missing end marker \"" + std::string(HexEndMarker) + "\" in " + report.path + ": the hex text was cut short";
}

}  // namespace

std::string ConsoleLine(const ConversionReport& report) {
  const std::string& path = report.path;
  switch (report.outcome) {
    case ConversionOutcome::SourceMissing: return "Source file not found: " + path + " - Conversion aborted.";
    case ConversionOutcome::SameFile:
      return "Source and destination are the same file: " + path + " - Conversion aborted.";
    case ConversionOutcome::Declined:
      return "Destination file already exists: " + path + " (use --force to replace it)";
    case ConversionOutcome::SourceUnreadable:
      return "Unable to open file for reading: " + path + " - Please make sure the disk / file is accessible." +
             Reason(report.errorNumber);
    case ConversionOutcome::DestinationUnopenable:
      return "Unable to open / create file for writing: " + path + " - Please make sure the disk is accessible." +
             Reason(report.errorNumber);
    case ConversionOutcome::InvalidHeader: return "Error, source file has invalid hex file header. Process cancelled.";
    case ConversionOutcome::EndMarkerMissing: return CutShort(report) + " (--partial converts what it holds)";
    case ConversionOutcome::Failed:
      if (report.action.empty()) return report.message;
      return report.action + ": " + path + " - " + std::strerror(report.errorNumber);
    case ConversionOutcome::InvalidPairs:  // the result text quotes the line
    case ConversionOutcome::Stopped:
    case ConversionOutcome::Completed:
    case ConversionOutcome::CountNotCorrect: break;
  }
  return ResultLine(report);
}

std::string PartialWarning(const ConversionReport& report) {
  return "warning: " + CutShort(report) + "; converted what it holds";
}

std::string ResultLine(const ConversionReport& report) {
  return WindowTextsFor(report, WindowTexts::PreparingText).progress;
}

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
  std::string line;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '-'; })) {
    std::size_t percent = std::min<std::size_t>(text.size(), 100);
    std::size_t filled = percent * width / 100;  // a cell is drawn only once it is wholly reached
    line.reserve(width + 8);
    line.push_back('[');
    line.append(filled, '#').append(width - filled, ' ').append("] ").append(std::to_string(percent)).push_back('%');
  } else {
    line = TerminalSafe(text);
  }
  if (columns > 0) line.resize(std::min(line.size(), columns - 1));
  return line;
}

ConsoleHost::ConsoleHost(bool force) : force_(force), terminal_(::isatty(STDERR_FILENO) == 1) {}

ConsoleHost::~ConsoleHost() { ClearProgressLine(); }

void ConsoleHost::SetProgressText(const std::string& text) {
  if (!terminal_) return;
  std::string line = ProgressLine(text, BarWidth, TerminalColumns());
  // The stop handler learns of the line before it is written: a signal between the two then still
  // clears it (clearing a line not yet written costs nothing).
  ProgressLineOnStop(true);
  progressShown_ = true;
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
}

std::string ConsoleHost::HexHeaderText() const { return std::string(HexHeader); }

void ConsoleHost::Say(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "quarnel-hex: %s\n", TerminalSafe(text).c_str());
  std::fflush(stderr);
}

void ConsoleHost::ClearProgressLine() {
  if (!progressShown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  ProgressLineOnStop(false);
  progressShown_ = false;
}

}  // namespace quarnel
