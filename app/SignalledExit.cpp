/*
 * Turns a received end signal into the caller's exit, with dialogs diverted.
 */
#include "app/SignalledExit.h"

namespace quarnel {

SignalledExit::SignalledExit(std::function<void()> exit, std::chrono::milliseconds together)
    : signals_(
          [this, exit = std::move(exit)] {
            // Must come before exit(), whose questions would otherwise wait.
            unattended_.emplace(toStandardError_);
            exit();
          },
          nullptr, together) {}

}  // namespace quarnel
