#pragma once
// What a screen reader says about the board area. Its accessible name is the status line the frame
// shows; its description is everything the frame says in words: the status, the marks row by row, each
// cell named by the digit key that plays it, and the statistics when they are shown. The frame counter
// is left out: it changes with every frame and would drown everything else.
//
// The texts are made only when assistive technology asks for them; a frame only compares the few fields
// they are made of with those of the last frame, and announces a change.

#include <QString>

#include <optional>

#include "game/MatchState.h"

class QAccessibleEvent;
class QObject;

namespace quarnel {

class BoardSpeech {
 public:
  using Notifier = void (*)(QAccessibleEvent* event);

  static QString Name(const MatchState& state);
  static QString Description(const MatchState& state);

  // The texts of the last frame followed; empty before the first one.
  QString Name() const { return said_ ? Name(*said_) : QString(); }
  QString Description() const { return said_ ? Description(*said_) : QString(); }

  // Takes state as what the board now shows, and tells assistive technology, about board, of the name
  // and the description if they changed.
  void Follow(QObject& board, const MatchState& state);

  // Where change events go: QAccessible::updateAccessibility, or a listener of a test. Returns the
  // previous one.
  static Notifier SetNotifier(Notifier replacement);

 private:
  // Whether state says what the last frame said; compares a few fields, copies nothing.
  bool SaysTheSame(const MatchState& state) const;

  std::optional<MatchState> said_;
};

}  // namespace quarnel
