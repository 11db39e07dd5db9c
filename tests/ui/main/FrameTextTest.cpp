// Every text a frame draws, word for word and where it belongs, and whole frames pinned pixel for pixel.
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QPainter>

#include "MainWindowFixture.h"
#include "platform/Fonts.h"

namespace quarnel::test {
namespace {

// A state the frame is drawn from; every number differs from the others so a swapped field shows.
MatchState Busy() {
  MatchState s;
  s.matchStarted = true;
  s.xToMove = true;
  s.showStats = true;
  s.evalTotal = 123456;
  s.evalMax = 55294;
  s.evalThisMove = 7081;
  s.gamesPlayed = 12;
  s.winsX = 0;
  s.winsO = 3;
  s.ties = 9;
  return s;
}

struct FrameText {
  const char* name;
  void (*arrange)(MatchState&);
  const char* text;
  int points, x, y;
  QColor colour;
};

void PrintTo(const FrameText& t, std::ostream* os) { *os << t.name; }

const QColor White(254, 255, 255);
const QColor CounterBlue(34, 170, 238);

// (x, y) is the top-left corner of the text's box; the statistics sit 60, 40 and 20 pixels above the
// client area's bottom (346).
const FrameText Texts[] = {
    {"Challenge", [](MatchState& s) { s.matchStarted = false; }, "Are you ready to lose?", 14, 100, 8, White},
    {"WaitingOnX", [](MatchState& s) { s.xToMove = true; }, "Waiting on player X", 10, 5, 20, White},
    {"WaitingOnO", [](MatchState& s) { s.xToMove = false; }, "Waiting on player O", 10, 5, 20, White},
    {"TieResult",
     [](MatchState& s) {
       s.winner = 0;
       s.resultText = "TIE!!! X and O had a cat fight.";
     },
     "TIE!!! X and O had a cat fight.", 14, 75, 8, White},
    {"XResult",
     [](MatchState& s) {
       s.winner = 1;
       s.resultText = "X Wins!!! O takes a swim.";
     },
     "X Wins!!! O takes a swim.", 14, 90, 8, White},
    {"OResult",
     [](MatchState& s) {
       s.winner = 2;
       s.resultText = "O Wins!!! X tried to mark the spot.";
     },
     "O Wins!!! X tried to mark the spot.", 14, 55, 8, White},
    {"TotalEvaluated", [](MatchState&) {}, "Total boards evaluated: 123456", 8, 5, 286, White},
    {"MaxEvaluated", [](MatchState&) {}, "Max evaluated in 1 move: 55294", 8, 210, 286, White},
    {"CurrentMove", [](MatchState&) {}, "Boards evaluated current move: 7081", 8, 5, 306, White},
    {"GamesPlayed", [](MatchState&) {}, "Games Played: 12", 8, 5, 326, White},
    {"WinsX", [](MatchState&) {}, "Wins X: 0", 8, 140, 326, White},
    {"WinsO", [](MatchState&) {}, "Wins O: 3", 8, 220, 326, White},
    {"Ties", [](MatchState&) {}, "Ties: 9", 8, 300, 326, White},
    // The counter shows the frame being drawn: the fixture sets the count before to 41.
    {"FramesDrawn", [](MatchState& s) { s.showFrames = true; }, "Frames Drawn: 42", 8, 5, 1, CounterBlue},
};

class FrameTextTest : public MainWindowTest, public ::testing::WithParamInterface<FrameText> {};

// The text laid out afresh in the stand-in face, on black, as the frame must show it in its box.
QImage Expected(const FrameText& t) {
  const QFont font = StandInFont(t.points);
  const QFontMetrics metrics(font);
  const QString text = QString::fromLatin1(t.text);
  QImage image(metrics.horizontalAdvance(text), metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(t.colour);
  painter.drawText(0, metrics.ascent(), text);
  return image;
}

TEST_P(FrameTextTest, DrawsItsTextWordForWordInItsPlace) {
  const FrameText& t = GetParam();
  CreateForm();
  form->State() = Busy();
  t.arrange(form->State());
  form->Frames().framesDrawn = 41;
  form->DrawFrame();
  const QImage expected = Expected(t);
  ASSERT_GT(CountColour(expected, t.colour, 0, 0, expected.width(), expected.height()), 20);
  const QImage& frame = form->Renderer().backBuffer;
  const QImage box = frame.copy(t.x, t.y, expected.width(), expected.height()).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(box, expected) << "the frame's box of \"" << t.text << "\" shows something else";
}

INSTANTIATE_TEST_SUITE_P(EveryText, FrameTextTest, ::testing::ValuesIn(Texts),
                         [](const ::testing::TestParamInfo<FrameText>& info) { return std::string(info.param.name); });

QByteArray Digest(const QImage& image) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < image.height(); ++y) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
  }
  return hash.result().toHex();
}

// Whole frames at one device pixel per window pixel, which drawing at other ratios must leave exactly
// as they are: a changed pixel anywhere fails.
TEST_F(MainWindowTest, FramesAtRatioOneStayPixelForPixelWhatTheyWere) {
  CreateForm();
  ASSERT_EQ(form->Renderer().backBuffer.devicePixelRatio(), 1.0);
  ASSERT_EQ(form->Renderer().backBuffer.size(), QSize(392, 346));
  form->DrawFrame();
  EXPECT_EQ(Digest(form->Renderer().backBuffer), "ecd15ba908c6842988bf2ed0706077fda58c4320") << "the first frame";
  MatchState& s = form->State();
  s = Busy();
  s.xToMove = false;
  s.showFrames = true;
  for (const auto& [cell, mark] : {std::pair{8, XMark}, {4, OMark}, {0, XMark}, {2, OMark}, {6, XMark}}) {
    PlaceMark(s.board, cell, mark);
  }
  form->Frames().framesDrawn = 41;
  form->DrawFrame();
  EXPECT_EQ(Digest(form->Renderer().backBuffer), "109632bcbf13e133c5b0a201b454d605030fc06b") << "a frame during a game";
  s.winner = 1;
  s.resultText = "X Wins!!! O takes a swim.";
  PlaceMark(s.board, 7, XMark);
  form->DrawFrame();
  EXPECT_EQ(Digest(form->Renderer().backBuffer), "2efdf94b02a9a01a25dea047348bf69c1274a6b7")
      << "X's win, drawn transparent";
  s.winner = 0;
  s.resultText = "TIE!!! X and O had a cat fight.";
  s.showFrames = false;
  form->DrawFrame();
  EXPECT_EQ(Digest(form->Renderer().backBuffer), "aebc51e017cf3ad633fbee1998b975a84bdd05ed") << "a tie";
}

}  // namespace
}  // namespace quarnel::test
