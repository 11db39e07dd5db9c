#pragma once
// A MatchHost for tests. DrawFrame records what a window would show and then handles pending events, as
// the real one does (and does nothing while another DrawFrame runs or once the program is exiting).
// ProcessPendingEvents delivers a person's releases, one per poll of a wait, and runs scripted events:
// each runs once, at the first event processing at which its condition holds, and may issue commands
// that nest inside the running match.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/MatchHost.h"
#include "game/MatchState.h"

namespace quarnel::test {

// What one drawn frame showed.
struct Frame {
  BoardWord board;
  bool xToMove;
  std::int32_t winner;
  std::int32_t moveCount;
  std::int32_t evalThisMove;
  std::int32_t evalTotal;
  std::int32_t evalMax;
  std::int32_t bestCell;
};

class ScriptedHost final : public MatchHost {
 public:
  explicit ScriptedHost(MatchState& state) : state_(state) {}

  // Runs `then` once, at the first event processing at which `when` holds.
  void On(std::function<bool()> when, std::function<void()> then) {
    events_.push_back({std::move(when), std::move(then)});
  }
  // True while the events of a wait's poll (the processing right after a 20 ms sleep) are handled.
  bool AtWaitPoll() const { return atWaitPoll_; }

  // Releases delivered at successive wait polls: a cell (any number, as the pointer handler would store
  // it) or nothing for a poll without a release.
  std::deque<std::optional<int>> releases;

  PlayerConfig config;
  DisplayOptions options{false, false, false};
  std::int64_t now = 1'000'000;

  std::vector<Frame> frames;  // frames actually drawn
  int refusedFrames = 0;      // DrawFrame calls that drew nothing (nested or exiting)
  std::vector<int> sleeps;
  int processCalls = 0;
  int waitPolls = 0;
  int framesCounterResets = 0;

  void DrawFrame() override {
    if (drawing_ || state_.exiting) {
      ++refusedFrames;
      return;
    }
    drawing_ = true;
    frames.push_back({state_.board, state_.xToMove, state_.winner, state_.moveCount, state_.evalThisMove,
                      state_.evalTotal, state_.evalMax, state_.bestCell});
    ProcessPendingEvents();
    drawing_ = false;
  }

  void ProcessPendingEvents() override {
    ++processCalls;
    const bool poll = lastSleepMs_ == 20;
    lastSleepMs_ = 0;
    const bool outerPoll = atWaitPoll_;
    atWaitPoll_ = poll;
    if (poll) {
      ++waitPolls;
      if (!releases.empty()) {
        if (releases.front()) state_.clickedCell = *releases.front();
        releases.pop_front();
      }
    }
    // An event may run a whole nested match, which edits the list; so take one due event at a time.
    for (;;) {
      std::size_t i = 0;
      while (i < events_.size() && !events_[i].when()) ++i;
      if (i == events_.size()) break;
      auto then = std::move(events_[i].then);
      events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(i));
      then();
      atWaitPoll_ = poll;
    }
    atWaitPoll_ = outerPoll;
  }

  void SleepMs(int ms) override {
    sleeps.push_back(ms);
    lastSleepMs_ = ms;
  }
  PlayerConfig CurrentPlayerConfig() const override { return config; }
  DisplayOptions CurrentDisplayOptions() const override { return options; }
  std::int64_t CurrentTimeSeconds() const override { return now; }
  void ResetFramesDrawn() override { ++framesCounterResets; }

 private:
  struct Event {
    std::function<bool()> when;
    std::function<void()> then;
  };

  MatchState& state_;
  std::vector<Event> events_;
  bool drawing_ = false;
  bool atWaitPoll_ = false;
  int lastSleepMs_ = 0;
};

}  // namespace quarnel::test
