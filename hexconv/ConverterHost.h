#pragma once
// What the two conversions need of the window that runs them. The converter window implements this;
// the command line and the tests (with a scripted double) implement it too, so all of them run the
// very same conversion code. No Qt here.

#include <string>

#include "hexconv/ConversionOutcome.h"
#include "hexconv/DestinationQuestions.h"

namespace quarnel {

class ConverterHost : public DestinationQuestions {
 public:
  // The progress field (ProgressEdit) while the conversion runs: a hyphen per per cent converted (to
  // hex), or the line being converted (to bin).
  virtual void SetProgressText(const std::string& text) = 0;

  // How the conversion ended, told once, at the moment it ends (before the call returns the outcome).
  virtual void Report(const ConversionReport& report) = 0;

  // stopRequested: set only by the Stop button while pending events are processed.
  virtual bool StopRequested() const = 0;
  virtual void ClearStopRequested() = 0;

  // Asked about every 20 ms while a write to a pipe or a device waits for the destination to take
  // more: true to go on waiting, false to give the write up, which ends the conversion as stopped. A
  // window lets its events through here, so that it repaints and Stop works while a reader stalls.
  virtual bool KeepWaitingForDestination() { return true; }

  // hexHeader: the first line of every hex text file.
  virtual std::string HexHeaderText() const = 0;

  // Runs every waiting window event to completion; never waits for new ones.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace quarnel
