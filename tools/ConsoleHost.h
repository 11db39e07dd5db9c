#pragma once
// The converter host of the command line. There is no one to ask: the overwrite question is answered
// by --force. Nothing is printed while the conversion runs but a progress line on stderr, and that
// only when stderr is a terminal; the outcome is kept, and told as one line at the end.

#include <cstddef>
#include <optional>
#include <string>

#include "hexconv/ConverterHost.h"
#include "tools/ConsoleBar.h"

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

  bool force_;
  bool terminal_;
  ConsoleBar bar_;
  ConversionReport report_;
};

}  // namespace quarnel
