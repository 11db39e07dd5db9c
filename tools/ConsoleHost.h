#pragma once
// The converter host of the command line: messages go to stderr, a progress line is drawn on stderr
// only when it is a terminal, there is no dialog to ask, and Ctrl-C asks the conversion to stop at its
// next progress point.

#include <optional>
#include <string>

#include "hexconv/ConverterHost.h"

namespace quarnel {

class ConsoleHost : public ConverterHost {
 public:
  // force: an existing destination may be replaced; otherwise the overwrite question is answered
  // Cancel with a hint.
  explicit ConsoleHost(bool force);
  ~ConsoleHost() override;

  std::string ProgressText() const override { return progress_; }
  void SetProgressText(const std::string& text) override;
  void SetProgressColour(Colour colour) override { colour_ = colour; }
  std::string DestinationText() const override { return destination_; }
  void SetDestinationText(const std::string& path) override { destination_ = path; }
  std::optional<std::string> RunSaveDialog() override { return std::nullopt; }
  MessageResult ShowMessage(MessageKind kind, MessageButtons buttons, const std::string& text) override;
  void ShowStandardError(const std::string& message) override;
  bool StopRequested() const override;
  void ClearStopRequested() override;
  std::string HexHeaderText() const override;
  void ProcessPendingEvents() override {}

  // Prints one line to stderr (or stdout), the progress line cleared first. Line breaks inside text
  // are folded into blanks and control characters from files are shown as "?".
  void Say(const std::string& text, bool toStdout = false);

 private:
  void ClearProgressLine();

  bool force_;
  bool terminal_;
  bool progressShown_ = false;
  std::string progress_;
  std::string destination_;
  Colour colour_ = BusyColour;
};

}  // namespace quarnel
