#pragma once
// The converter host of the command line. There is no one to ask: the overwrite question is answered
// by --force. Nothing is printed while the conversion runs but a progress line on stderr, and that
// only when stderr is a terminal; what went wrong is kept, and printed as one line at the end.

#include <cstddef>
#include <optional>
#include <string>

#include "hexconv/ConverterHost.h"

namespace quarnel {

class ConsoleHost : public ConverterHost {
 public:
  // force: the overwrite question is answered Yes; without it Cancel, and the failure line says so.
  explicit ConsoleHost(bool force);
  ~ConsoleHost() override;

  std::string ProgressText() const override { return progress_; }
  void SetProgressText(const std::string& text) override;
  void SetProgressColour(Colour) override {}
  std::string DestinationText() const override { return destination_; }
  void SetDestinationText(const std::string& path) override { destination_ = path; }
  std::optional<std::string> RunSaveDialog() override { return std::nullopt; }
  MessageResult ShowMessage(MessageKind kind, MessageButtons buttons, const std::string& text) override;
  void ShowStandardError(const std::string& message) override;
  // A stop signal ends the program in its handler; the conversion never has to look for it.
  bool StopRequested() const override { return false; }
  void ClearStopRequested() override {}
  std::string HexHeaderText() const override;
  void ProcessPendingEvents() override {}

  // Sets the result text without drawing it: the text a conversion's result may build on.
  void StartResultText(const std::string& text) { progress_ = text; }
  // Records an error found outside the conversion; the first error recorded is the one printed.
  void NoteError(const std::string& text);
  // The system's reason for the error recorded last, shown after it in brackets.
  void NoteReason(const std::string& reason) { reason_ = reason; }
  // The one line that says why a conversion did not succeed: the first error it reported, or its
  // result text where that repeats the error and says more (the line quoted with an invalid pair).
  std::string FailureLine() const;

  // Prints "quarnel-hex: " and text as one line on stderr, the progress line cleared first.
  void Say(const std::string& text);

 private:
  void ClearProgressLine();

  bool force_;
  bool terminal_;
  bool progressShown_ = false;
  std::string progress_;
  std::string destination_;
  std::string firstError_;
  std::string reason_;
};

// A message box's text as one line: paragraphs joined by " " after a colon and by " - " otherwise,
// any other line break a blank, every other control character (from file names and file contents)
// a "?", so that nothing from a file can move the terminal's cursor.
std::string OneLine(const std::string& text);

// The progress line for a progress text: a to-hex text (one hyphen per per cent) becomes a bar of
// width cells and the percentage; any other text is shown as one line. Cut to fit columns - 1.
std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns);

}  // namespace quarnel
