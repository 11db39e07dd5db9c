#pragma once
// What the match flow needs of the window that runs it. A window implements this; tests implement it
// with a scripted double whose ProcessPendingEvents delivers pointer releases and commands.

#include <cstdint>

#include "game/PlayerConfig.h"

namespace quarnel {

class MatchHost {
 public:
  virtual ~MatchHost() = default;

  // Draws the current state, then processes pending events. Does nothing while another DrawFrame runs,
  // and nothing once the program is exiting.
  virtual void DrawFrame() = 0;
  // Runs every waiting event to completion; never waits for new ones.
  virtual void ProcessPendingEvents() = 0;
  // Blocks for ms milliseconds without handling events.
  virtual void SleepMs(int ms) = 0;
  // Read afresh before every move: the menu ticks may change during a match.
  virtual PlayerConfig CurrentPlayerConfig() const = 0;
  // The display options as the person chose them; a match start copies them into MatchState::display.
  virtual DisplayOptions CurrentDisplayOptions() const = 0;
  // Whole seconds of the calendar clock; seeds the random generator at every match start.
  virtual std::int64_t CurrentTimeSeconds() const = 0;
  // The Start and Play Continuous commands clear the window's frame counter with the tallies.
  virtual void ResetFramesDrawn() = 0;
};

}  // namespace quarnel
