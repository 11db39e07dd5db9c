// What a screen reader finds: every window announced as a window with its title, and on the board a
// name and a description that follow the frame, and an event for each change.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <vector>

#include "MainWindowFixture.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"
#include "ui/main/BoardSpeech.h"

namespace quarnel::test {
namespace {

struct Heard {
  QObject* object;
  QAccessible::Event type;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;

void Listen(QAccessibleEvent* event) { heard.push_back({event->object(), event->type()}); }

class BoardSpeechTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    heard.clear();
    previous_ = BoardSpeech::SetNotifier(&Listen);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    BoardSpeech::SetNotifier(previous_);
  }

  // What assistive technology reads, through Qt's accessibility interfaces.
  QString Said(QAccessible::Text text) const {
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->ClientArea());
    return board != nullptr ? board->text(text) : QStringLiteral("<no interface>");
  }

  BoardSpeech::Notifier previous_ = nullptr;
};

TEST_F(BoardSpeechTest, BeforeTheFirstMatchTheBoardGreetsAndIsEmpty) {
  CreateForm();
  EXPECT_EQ(Said(QAccessible::Name), "Are you ready to lose?");
  EXPECT_EQ(Said(QAccessible::Description),
            "Are you ready to lose?\n"
            "Top row: 7 empty, 8 empty, 9 empty\n"
            "Middle row: 4 empty, 5 empty, 6 empty\n"
            "Bottom row: 1 empty, 2 empty, 3 empty");
  EXPECT_EQ(QApplication::focusWidget(), form->ClientArea()) << "the reader starts on the board";
}

TEST_F(BoardSpeechTest, DuringAMatchItSaysWhoseTurnTheMarksByRowAndTheStatistics) {
  CreateForm();
  form->Menu().Human2->trigger();
  form->Menu().DelayNone1->trigger();
  QString nameAtO, descriptionAtO;
  int step = 0;
  Whenever([&] { return WaitingForPersonOutsideAFrame(*form); },
           [&] {
             switch (step++) {
               case 0: Type(Qt::Key_7); break;  // X top-left
               case 1:
                 nameAtO = Said(QAccessible::Name);
                 descriptionAtO = Said(QAccessible::Description);
                 Type(Qt::Key_3);  // O bottom-right
                 break;
               default: form->Menu().EndGame1->trigger();
             }
           });
  form->Menu().StartGame1->trigger();
  EXPECT_EQ(nameAtO, "Waiting on player O");
  EXPECT_EQ(descriptionAtO,
            "Waiting on player O\n"
            "Top row: 7 X, 8 empty, 9 empty\n"
            "Middle row: 4 empty, 5 empty, 6 empty\n"
            "Bottom row: 1 empty, 2 empty, 3 empty\n"
            "Total boards evaluated: 0\n"
            "Max evaluated in 1 move: 0\n"
            "Boards evaluated current move: 0\n"
            "Games Played: 0\n"
            "Wins X: 0\n"
            "Wins O: 0\n"
            "Ties: 0");
  // Ended at X's second wait: the frame still names X, as the picture does.
  EXPECT_EQ(Said(QAccessible::Name), "Waiting on player X");
  EXPECT_TRUE(Said(QAccessible::Description)
                  .startsWith("Waiting on player X\nTop row: 7 X, 8 empty, 9 empty\n"
                              "Middle row: 4 empty, 5 empty, 6 empty\n"
                              "Bottom row: 1 empty, 2 empty, 3 O\n"));
}

TEST_F(BoardSpeechTest, AfterAResultItSaysTheResultAndTheFinalCounts) {
  CreateForm();
  SetTwoComputersWithoutDelay();
  form->Menu().StartGame1->trigger();
  ASSERT_EQ(form->State().winner, 0);
  EXPECT_EQ(Said(QAccessible::Name), "TIE!!! X and O had a cat fight. GAME OVER");
  const QStringList lines = Said(QAccessible::Description).split('\n');
  ASSERT_EQ(lines.size(), 1 + 3 + 7);
  EXPECT_EQ(lines[0], "TIE!!! X and O had a cat fight. GAME OVER");
  // A tie fills the board: five X and four O, read row by row.
  const QString rows = lines[1] + lines[2] + lines[3];
  EXPECT_EQ(rows.count(" X"), 5);
  EXPECT_EQ(rows.count(" O"), 4);
  EXPECT_EQ(rows.count("empty"), 0);
  EXPECT_EQ(lines[10], "Ties: 1");
  EXPECT_EQ(lines[4], "Total boards evaluated: " + QString::number(form->State().evalTotal));
  EXPECT_GT(form->State().evalTotal, 0);
}

TEST_F(BoardSpeechTest, EachChangeIsAnnouncedOnceAndAnUnchangedFrameSaysNothing) {
  CreateForm();
  QObject* board = form->ClientArea();
  heard.clear();
  form->DrawFrame();
  EXPECT_TRUE(heard.empty()) << "the same frame again";

  form->State().matchStarted = true;  // the greeting gives way to whose turn it is
  form->DrawFrame();
  EXPECT_EQ(heard, (std::vector<Heard>{{board, QAccessible::NameChanged}, {board, QAccessible::DescriptionChanged}}));

  heard.clear();
  PlaceMark(form->State().board, 4, XMark);  // a mark, same turn text
  form->DrawFrame();
  EXPECT_EQ(heard, (std::vector<Heard>{{board, QAccessible::DescriptionChanged}}));
  EXPECT_TRUE(Said(QAccessible::Description).contains("Middle row: 4 empty, 5 X, 6 empty"));

  heard.clear();
  form->State().showFrames = true;  // the frame counter changes every frame and is not read out
  form->DrawFrame();
  form->DrawFrame();
  EXPECT_TRUE(heard.empty());

  form->State().showStats = true;
  form->DrawFrame();
  EXPECT_EQ(heard, (std::vector<Heard>{{board, QAccessible::DescriptionChanged}}));
  heard.clear();
  form->State().winsO = 3;
  form->DrawFrame();
  EXPECT_EQ(heard, (std::vector<Heard>{{board, QAccessible::DescriptionChanged}}));
  EXPECT_TRUE(Said(QAccessible::Description).endsWith("Wins O: 3\nTies: 0"));
}

// Qt's AT-SPI bridge hands role Window on as "frame" and a plain widget's Client as "filler", which a
// screen reader passes over without a word.
TEST_F(MainWindowTest, EveryWindowIsAnnouncedAsAWindowWithItsTitle) {
  CreateForm();
  TBinToHexForm converter;
  TExtractSrcForm extractor(Payload{});
  form->SetConverterWindow(&converter);
  form->SetExtractSourceWindow(&extractor);
  converter.show();
  extractor.show();
  struct Case {
    QWidget* window;
    const char* title;
  };
  const Case cases[] = {
      {form.get(), TQRNForm::Caption},
      {&converter, TBinToHexForm::Caption},
      {&extractor, TExtractSrcForm::Caption},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(c.window);
    ASSERT_NE(window, nullptr) << c.title;
    EXPECT_EQ(window->role(), QAccessible::Window) << c.title;
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromLatin1(c.title));
    // Found where a reader looks for windows: among the application's children.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    EXPECT_GE(application->indexOfChild(window), 0) << c.title;
  }
  // A field is still read as part of its window.
  QAccessibleInterface* converterWindow = QAccessible::queryAccessibleInterface(&converter);
  QAccessibleInterface* up = QAccessible::queryAccessibleInterface(converter.SrcFileEdit);
  while (up != nullptr && up != converterWindow) up = up->parent();
  EXPECT_EQ(up, converterWindow);
}

TEST(BoardSpeech, NamesEveryStatusTheFrameShows) {
  struct Case {
    int winner;
    bool matchStarted, xToMove;
    const char* resultText;
    const char* name;
  };
  const Case cases[] = {
      {-1, false, true, "", "Are you ready to lose?"},
      {-1, true, true, "", "Waiting on player X"},
      {-1, true, false, "", "Waiting on player O"},
      {0, true, false, "TIE!!! X and O had a cat fight.", "TIE!!! X and O had a cat fight. GAME OVER"},
      {1, true, false, "X Wins!!! O takes a swim.", "X Wins!!! O takes a swim. GAME OVER"},
      {2, true, true, "O Wins!!! X tried to mark the spot.", "O Wins!!! X tried to mark the spot. GAME OVER"},
      {5, true, true, "stale", ""},  // a value the frame shows no status for
  };
  for (const Case& c : cases) {
    MatchState state;
    state.winner = c.winner;
    state.matchStarted = c.matchStarted;
    state.xToMove = c.xToMove;
    state.resultText = c.resultText;
    EXPECT_EQ(BoardSpeech::Name(state), c.name) << c.winner << c.matchStarted << c.xToMove;
  }
}

}  // namespace
}  // namespace quarnel::test
