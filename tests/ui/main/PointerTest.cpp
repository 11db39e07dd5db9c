#include "MainWindowFixture.h"
#include "platform/Cursors.h"

namespace quarnel::test {
namespace {

TEST_F(MainWindowTest, ReleaseRecordsTheCellWithRightAndBottomEdgesInside) {
  CreateForm();
  struct Case {
    int x, y, expectedCell;
  };
  const Case cases[] = {
      {128, 110, 8},                                 // right and bottom edge of cell 8
      {128, 80, 8},  {129, 80, -7},                  // just right of cell 8: unchanged
      {140, 80, -7},                                 // the gap between the first and second columns: unchanged
      {48, 50, 8},   {342, 270, 0}, {200, 120, -7},  // the gap between the first and second rows
      {154, 130, 4},
  };
  for (const Case& c : cases) {
    form->State().clickedCell = -7;
    const int frames = form->Frames().framesDrawn;
    Release(QPoint(c.x, c.y), Qt::RightButton);
    EXPECT_EQ(form->State().clickedCell, c.expectedCell) << c.x << "," << c.y;
    EXPECT_EQ(form->Frames().framesDrawn, frames + 1) << "a release redraws";
  }
}

TEST_F(MainWindowTest, PointerIsAHandOverCellsOnlyWhileAGameRuns) {
  CreateForm();
  QWidget& view = *form->ClientArea();
  form->FormMouseMove(form.get(), {}, 128, 110);
  EXPECT_EQ(WidgetCursor(view), CursorShape::Default) << "no game runs";

  form->State().gameOver = false;
  struct Case {
    int x, y;
    CursorShape shape;
  };
  const Case cases[] = {
      {128, 110, CursorShape::PointingHand}, {129, 80, CursorShape::Default}, {140, 80, CursorShape::Default},
      {200, 160, CursorShape::PointingHand}, {5, 5, CursorShape::Default},    {342, 270, CursorShape::PointingHand},
  };
  form->State().board = 0;
  PlaceMark(form->State().board, 4, OMark);  // taken cells show the hand as well
  for (const Case& c : cases) {
    form->FormMouseMove(form.get(), {}, c.x, c.y);
    EXPECT_EQ(WidgetCursor(view), c.shape) << c.x << "," << c.y;
  }
  // Real pointer movement reaches the handler without a button pressed.
  QTest::mouseMove(&view, QPoint(60, 60));
  Settle(10);
  EXPECT_EQ(WidgetCursor(view), CursorShape::PointingHand);
  form->State().gameOver = true;
  QTest::mouseMove(&view, QPoint(61, 61));
  Settle(10);
  EXPECT_EQ(WidgetCursor(view), CursorShape::Default);
}

int Marks(BoardWord board, Mark mark) {
  int count = 0;
  for (int cell = 0; cell < 9; ++cell) count += MarkAt(board, cell) == mark ? 1 : 0;
  return count;
}

TEST_F(MainWindowTest, PersonPlaysAWholeGameByPointerReleasesAgainstTheComputer) {
  CreateForm();
  form->Menu().DelayNone1->trigger();
  std::vector<int> clicked;
  // The person answers every wait with a release on the first empty cell, preferring corners, once
  // after a release on a taken cell, which must not count.
  const int preference[9] = {8, 6, 2, 0, 4, 7, 5, 3, 1};
  bool triedTaken = false;
  // X waits (outside any frame) while no release has come (-1) or the last one fell on a taken cell.
  auto xWaits = [&] {
    const MatchState& s = form->State();
    return !s.gameOver && s.xToMove && !form->Frames().drawing &&
           (s.clickedCell == -1 || (s.clickedCell >= 0 && MarkAt(s.board, s.clickedCell) != EmptyMark));
  };
  Whenever(xWaits, [&] {
    if (!triedTaken && form->State().board != 0) {
      triedTaken = true;
      for (int cell = 0; cell < 9; ++cell) {
        if (MarkAt(form->State().board, cell) == OMark) {
          Release(CellCentre(cell));
          EXPECT_EQ(MarkAt(form->State().board, cell), OMark);
          return;
        }
      }
    }
    for (int cell : preference) {
      if (MarkAt(form->State().board, cell) == EmptyMark) {
        clicked.push_back(cell);
        Release(CellCentre(cell));
        return;
      }
    }
  });
  form->Menu().StartGame1->trigger();
  ASSERT_TRUE(form->State().gameOver);
  EXPECT_TRUE(triedTaken);
  EXPECT_TRUE(form->State().winner == 0 || form->State().winner == 2) << "Smart Alec never loses";
  EXPECT_EQ(form->State().winsX, 0);
  EXPECT_EQ(form->State().winsO + form->State().ties, 1);
  EXPECT_EQ(form->State().gamesPlayed, 0);
  EXPECT_EQ(Marks(form->State().board, XMark), static_cast<int>(clicked.size()));
  EXPECT_EQ(Marks(form->State().board, XMark) + Marks(form->State().board, OMark), form->State().moveCount);
  for (int cell : clicked) {
    EXPECT_EQ(MarkAt(form->State().board, cell), XMark) << cell;
    const Rect& r = form->Board().cellRects[cell];
    EXPECT_GT(CountColour(QColor(255, 0, 0), r.Left, r.Top, r.Right, r.Bottom), 300) << "X drawn in " << cell;
  }
  // The last frame: result and GAME OVER, statistics on.
  EXPECT_GT(CountColour(NearWhite, 135, 122, 300, 141), 50);
  EXPECT_GT(CountColour(NearWhite, 5, 286, 200, 297), 50);
}

}  // namespace
}  // namespace quarnel::test
