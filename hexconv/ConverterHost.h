#pragma once
// What the two conversions need of the window that runs them. The converter window implements this;
// the command line and the tests (with a scripted double) implement it too, so all of them run the
// very same conversion code. No Qt here.

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/Dialogs.h"

namespace quarnel {

class ConverterHost {
 public:
  struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
  };
  // Text colours of the progress field. The window sets BusyColour before a conversion starts; the
  // conversions only ever switch to the other two.
  static constexpr Colour BusyColour{34, 170, 238};
  static constexpr Colour YellowColour{255, 255, 0};
  static constexpr Colour RedColour{255, 0, 0};

  virtual ~ConverterHost() = default;

  // The progress field (ProgressEdit): its text and the colour of that text.
  virtual std::string ProgressText() const = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void SetProgressColour(Colour colour) = 0;

  // The destination field (DestFileEdit). A window that is not visible leaves its field unchanged.
  virtual std::string DestinationText() const = 0;
  virtual void SetDestinationText(const std::string& path) = 0;

  // The save dialog (SaveDlg); it asks itself before returning an existing file. Nothing when the
  // person cancels.
  virtual std::optional<std::string> RunSaveDialog() = 0;

  // A modal message box; returns the button pressed (Ok for a box with the OK button only, Cancel for a
  // Yes / No / Cancel box closed without a button).
  virtual MessageResult ShowMessage(MessageKind kind, MessageButtons buttons, const std::string& text) = 0;
  // The application's standard error box, showing an error's own message.
  virtual void ShowStandardError(const std::string& message) = 0;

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
