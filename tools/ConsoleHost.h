#pragma once
// The converter host of the command line. There is no one to ask: the overwrite question is answered
// by --force. Nothing is printed while the conversion runs but a progress line on stderr, and that
// only when stderr is a terminal; the outcome is kept, and told as one line at the end.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "hexconv/ConverterHost.h"

namespace quarnel {

class ConsoleHost : public ConverterHost {
 public:
  // force: the overwrite question is answered Yes; without it Cancel.
  explicit ConsoleHost(bool force);
  ~ConsoleHost() override;

  void SetProgressText(const std::string& text) override;
  MessageResult AskToReplace(const std::string&) override {
    return force_ ? MessageResult::Yes : MessageResult::Cancel;
  }
  std::optional<std::string> RunSaveDialog() override { return std::nullopt; }
  void SetDestinationText(const std::string&) override {}
  void Report(const ConversionReport& report) override { report_ = report; }
  // A stop signal ends the program in its handler; the conversion never has to look for it.
  bool StopRequested() const override { return false; }
  void ClearStopRequested() override {}
  std::string HexHeaderText() const override;
  void ProcessPendingEvents() override {}

  // The report of the conversion or check that ended last.
  const ConversionReport& LastReport() const { return report_; }

  // Prints "quarnel-hex: " and text as one line on stderr, the progress line cleared first.
  void Say(const std::string& text);

 private:
  void ClearProgressLine();
  // What clears a progress line of width characters on this terminal.
  std::string ClearingText(std::size_t width) const;

  bool force_;
  bool terminal_;
  bool erases_;  // the terminal understands ESC [ K
  bool progressShown_ = false;
  std::string shownLine_;  // the progress line on the terminal now
  std::chrono::steady_clock::time_point lastDrawn_;
  ConversionReport report_;
};

// text as one line safe for a terminal: a line break becomes a blank, every other control character
// (from file names and file contents) a "?", so that nothing from a file can move the cursor.
std::string TerminalSafe(std::string text);

// The progress line for a progress text on a terminal of columns columns, at most columns - 1 long: a
// to-hex text (one hyphen per per cent) becomes a bar of up to width cells and the percentage, the bar
// narrowed to fit; where no bar of ten cells fits, the percentage alone, and where that does not fit
// either, nothing. Any other text is shown as one line, cut to fit.
std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns);

}  // namespace quarnel
