#pragma once
// The main window's records as tests and benchmarks reach them: to arrange a frame or a match half
// played without playing up to it, and to read how deep the match flow is nested. The program itself
// writes them only through the window's handlers.

#include "game/Match.h"
#include "game/MatchState.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

class TQRNFormTestAccess {
 public:
  static MatchState& State(TQRNForm& form) { return form.state_; }
  static FrameState& Frames(TQRNForm& form) { return form.frames_; }
  static const Match& CurrentMatch(const TQRNForm& form) { return form.match_; }
};

}  // namespace quarnel
