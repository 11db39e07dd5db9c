#pragma once
// The game's end on SIGTERM, SIGHUP or SIGINT (app/EndSignals): the exit a person's File, Exit
// takes, with nobody left to answer a box. From the first signal on, what a box would say goes to
// standard error and every question is cancelled, so a failed save at a logout is reported and the
// program still ends by the signal. Qt only.

#include <chrono>
#include <functional>
#include <optional>

#include "app/EndSignals.h"
#include "app/StandardErrorDialogs.h"
#include "platform/Dialogs.h"

namespace quarnel {

class SignalledExit {
 public:
  // exit: what File, Exit runs; from the event loop, once per request.
  explicit SignalledExit(std::function<void()> exit, std::chrono::milliseconds together = EndSignals::Together);
  SignalledExit(const SignalledExit&) = delete;
  SignalledExit& operator=(const SignalledExit&) = delete;

  // The signal that ended the game, or 0.
  int Received() const { return signals_.Received(); }

 private:
  StandardErrorDialogs toStandardError_;
  std::optional<DialogsOverride> unattended_;
  EndSignals signals_;
};

}  // namespace quarnel
