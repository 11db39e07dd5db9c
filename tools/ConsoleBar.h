#pragma once
// The progress line of the command line as it goes to a terminal: what to write to replace the line
// shown, and when. It draws nothing itself, so that its timing and its blanks can be tested without a
// terminal. No Qt here.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace quarnel {

// text as one line safe for a terminal: a line break becomes a blank, every other control character
// (from file names and file contents) a "?", so that nothing from a file can move the cursor.
std::string TerminalSafe(std::string text);

// The progress line for a progress text on a terminal of columns columns, at most columns - 1 long: a
// to-hex text (one hyphen per per cent) becomes a bar of up to width cells and the percentage, the bar
// narrowed to fit; where no bar of ten cells fits, the percentage alone, and where that does not fit
// either, nothing. Any other text is shown as one line, cut to fit.
std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns);

class ConsoleBar {
 public:
  // erases: the terminal understands ESC [ K; without it, blanks wipe what a longer line left.
  explicit ConsoleBar(bool erases) : erases_(erases) {}

  // What replaces the line shown with the progress line for text on a terminal of columns columns
  // (see ProgressLine), at now; nothing to write when the line is not redrawn: a line was drawn less
  // than a tenth of a second ago (a long run passes many progress points, a terminal shows few of
  // them), or the line would not change.
  std::optional<std::string> Draw(const std::string& text, std::size_t columns,
                                  std::chrono::steady_clock::time_point now);

  // What clears a line of width characters on this terminal.
  std::string ClearingText(std::size_t width) const;
  // What clears the line shown, and nothing shown from then on; empty when nothing is shown.
  std::string Clear();

  bool Shown() const { return shown_; }
  const std::string& ShownLine() const { return shownLine_; }

 private:
  bool erases_;
  bool shown_ = false;
  std::string shownLine_;  // the progress line on the terminal now
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace quarnel
