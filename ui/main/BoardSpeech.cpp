/*
 * Turns a match state into spoken text and announces when that text changes. Follow keeps a copy
 * of the last state and compares each new one with it through SaysTheSame. That comparison must
 * cover every field Name and Description read, or a change would go unannounced. Events leave
 * through one notifier shared by all instances.
 */
#include "ui/main/BoardSpeech.h"

#include <QAccessible>

#include <utility>

#include "ui/main/FrameTexts.h"

namespace quarnel {

namespace {

BoardSpeech::Notifier notifier = &QAccessible::updateAccessibility;

QString MarkWord(Mark mark) {
  if (mark == XMark) return QStringLiteral("X");
  if (mark == OMark) return QStringLiteral("O");
  return QStringLiteral("empty");
}

}  // namespace

BoardSpeech::Notifier BoardSpeech::SetNotifier(Notifier replacement) { return std::exchange(notifier, replacement); }

QString BoardSpeech::Name(const MatchState& state) {
  switch (state.winner) {
    case -1:
      if (!state.matchStarted) return QString::fromLatin1(ChallengeText);
      return QString::fromLatin1(state.xToMove ? WaitingOnXText : WaitingOnOText);
    case 0:
    case 1:
    case 2: return QString::fromStdString(state.resultText) + QStringLiteral(" ") + QString::fromLatin1(GameOverText);
    default: return QString();
  }
}

QString BoardSpeech::Description(const MatchState& state) {
  QString text = Name(state);
  static const char* const RowNames[3] = {"Top row: ", "Middle row: ", "Bottom row: "};
  for (int row = 0; row < 3; ++row) {
    text += QStringLiteral("\n") + QString::fromLatin1(RowNames[row]);
    for (int column = 0; column < 3; ++column) {
      const int digit = 7 - 3 * row + column;  // the key that plays the cell: 7 8 9 on top
      // Cell indices run backwards from the top left: row 0, column 0 gives digit 7 and cell 8;
      // row 2, column 2 gives digit 3 and cell 0.
      const int cell = 8 - (3 * row + column);
      if (column > 0) text += QStringLiteral(", ");
      text += QString::number(digit) + QStringLiteral(" ") + MarkWord(MarkAt(state.board, cell));
    }
  }
  if (state.display.showStats) {
    for (const StatisticLine& line : StatisticLines) {
      text += QStringLiteral("\n") + QString::fromLatin1(line.label) + QString::number(state.*line.value);
    }
  }
  return text;
}

bool BoardSpeech::SaysTheSame(const MatchState& state) const {
  // Needs a stored state, so Follow tests said_ first.
  const MatchState& said = *said_;
  if (said.board != state.board || said.winner != state.winner || said.matchStarted != state.matchStarted ||
      said.xToMove != state.xToMove || said.display.showStats != state.display.showStats) {
    return false;
  }
  if (state.display.showStats) {
    for (const StatisticLine& line : StatisticLines) {
      if (said.*line.value != state.*line.value) return false;
    }
  }
  // The result text is spoken only once winner is 0 or more, so until then a difference in it does
  // not count.
  return state.winner < 0 || said.resultText == state.resultText;
}

void BoardSpeech::Follow(QObject& board, const MatchState& state) {
  if (said_ && SaysTheSame(state)) return;
  // Worked out before said_ is overwritten, since it needs the old name.
  const bool nameChanged = !said_ || Name(*said_) != Name(state);
  // Stored before the events go out, so a listener that asks for the texts gets the new ones.
  said_ = state;
  if (nameChanged) {
    QAccessibleEvent event(&board, QAccessible::NameChanged);
    notifier(&event);
  }
  // Whatever changed is said in the description.
  QAccessibleEvent event(&board, QAccessible::DescriptionChanged);
  notifier(&event);
}

}  // namespace quarnel
