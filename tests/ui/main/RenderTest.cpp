/*
 * Checks the main window's drawing by reading pixels back from the renderer's back buffer. Most
 * tests create the form, set its match state by hand, call DrawFrame or request a paint, and then
 * compare single pixels or count a colour inside a box. A box includes its left and top edges but
 * not its right and bottom ones. A count above a threshold shows that text or a mark is present
 * without fixing its exact shape, while a count of zero shows that a region stays empty. The last
 * test drives FrameRenderer directly so that it can vary the pixel ratio.
 */
#include <QMenuBar>
#include <QScreen>

#include "MainWindowFixture.h"
#include "ui/main/FrameRenderer.h"
#include "ui/main/Pictures.h"

namespace quarnel::test {
namespace {

const QColor Red(255, 0, 0), Yellow(255, 255, 0), Blue(0, 0, 255), Green(0, 128, 0), Black(0, 0, 0);

TEST_F(MainWindowTest, WindowIsFixedBlackCentredWithItsCaptionAndNoMaximise) {
  CreateForm();
  EXPECT_EQ(form->windowTitle(), "Quarnel - Version 1.0  -  KVR Software");
  EXPECT_EQ(form->ClientArea()->size(), QSize(392, 346));
  EXPECT_EQ(form->ClientArea()->mapTo(form.get(), QPoint(0, 0)), QPoint(0, form->menuBar()->height()));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  const QPoint screenCentre = form->screen()->availableGeometry().center();
  EXPECT_LE((form->geometry().center() - screenCentre).manhattanLength(), 4);  // rounding of both centres
  // The widget shows exactly the last frame.
  EXPECT_EQ(form->ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32),
            form->Renderer().backBuffer.convertToFormat(QImage::Format_RGB32));
}

TEST_F(MainWindowTest, FieldsStartAsTheLayoutSays) {
  CreateForm();
  EXPECT_STREQ(ConfigHeader, "QRNConfig1.0") << "the first line of the settings the window saves";
  EXPECT_EQ(form->Board().boardRect, (Rect{36, 40, 356, 280}));
  // Cells are numbered from the bottom right, leftwards and then upwards: 2 is bottom left, 6 top
  // right. Each is 80 by 60, but the columns start at 262, 154 and 48, steps of 108 and 106, so
  // positions do not follow from one constant step.
  const Rect expected[9] = {{262, 210, 342, 270}, {154, 210, 234, 270}, {48, 210, 128, 270},
                            {262, 130, 342, 190}, {154, 130, 234, 190}, {48, 130, 128, 190},
                            {262, 50, 342, 110},  {154, 50, 234, 110},  {48, 50, 128, 110}};
  for (int cell = 0; cell < 9; ++cell) EXPECT_EQ(form->Board().cellRects[cell], expected[cell]) << cell;
  // The enlarged grid fills boardRect exactly: 356 - 36 = 320 wide and 280 - 40 = 240 high.
  EXPECT_EQ(form->Renderer().gridBitmap.size(), QSize(320, 240));
  EXPECT_TRUE(form->State().gameOver);
  // -1 means there is no result to show; 0 cannot serve for that because it stands for a tie.
  EXPECT_EQ(form->State().winner, -1);
  EXPECT_EQ(form->State().clickedCell, 0);
  EXPECT_FALSE(form->State().matchStarted);
  EXPECT_FALSE(form->State().showStats) << "the display copies stay off until a match starts";
  EXPECT_FALSE(form->State().delayOn);
  EXPECT_FALSE(form->Frames().drawing);
}

TEST_F(MainWindowTest, FirstFrameShowsTheGridAndTheChallengeOnly) {
  CreateForm();
  ASSERT_EQ(form->Renderer().backBuffer.size(), QSize(392, 346));
  // The grid's red frame is four pixels wide once enlarged; its white is transparent.
  EXPECT_EQ(PixelAt(36, 40), Red);
  // The frame's four columns are 36 to 39; from 40 on, the transparent white lets the black
  // background through.
  EXPECT_EQ(PixelAt(39, 100), Red);
  EXPECT_EQ(PixelAt(40, 100), Black);
  // The right and bottom of boardRect, 356 and 280, lie just outside the picture, so its last
  // pixel is (355, 279).
  EXPECT_EQ(PixelAt(355, 279), Red);
  EXPECT_EQ(PixelAt(356, 279), Black);
  // Dividers: picture columns 25-26 and 52-53, rows 19-20 and 39-40, yellow then blue, four times larger.
  EXPECT_EQ(PixelAt(36 + 100, 60), Yellow);
  // Picture column 25 covers offsets 25 * 4 = 100 to 103 and column 26 covers 104 to 107. Checking
  // both ends of each colour catches a shifted or unevenly enlarged grid.
  EXPECT_EQ(PixelAt(36 + 103, 60), Yellow);
  EXPECT_EQ(PixelAt(36 + 104, 60), Blue);
  EXPECT_EQ(PixelAt(36 + 107, 60), Blue);
  EXPECT_EQ(PixelAt(36 + 108, 60), Black);
  EXPECT_EQ(PixelAt(36 + 208, 60), Yellow);
  EXPECT_EQ(PixelAt(36 + 215, 60), Blue);
  // Rows work the same way: row 19 starts at 19 * 4 = 76 and row 20 ends at 20 * 4 + 3 = 83.
  EXPECT_EQ(PixelAt(60, 40 + 76), Yellow);
  EXPECT_EQ(PixelAt(60, 40 + 83), Blue);
  EXPECT_EQ(PixelAt(60, 40 + 156), Yellow);
  EXPECT_EQ(PixelAt(60, 40 + 163), Blue);
  // Dividers fall in the gaps: no grid colour inside any cell.
  for (int cell = 0; cell < 9; ++cell) {
    const Rect& r = form->Board().cellRects[cell];
    // All 4800 pixels must be black, which also shows that an empty cell gets no mark.
    EXPECT_EQ(CountColour(Black, r.Left, r.Top, r.Right, r.Bottom), 80 * 60) << cell;
  }
  // "Are you ready to lose?" at (100, 8), characters 19 pixels high (descenders below), near-white;
  // nothing else is text.
  EXPECT_GT(CountColour(NearWhite, 100, 8, 300, 32), 100);
  // Equal counts for the whole window and for the text's box leave no near-white pixel outside
  // that box.
  EXPECT_EQ(CountColour(NearWhite, 0, 0, 392, 346), CountColour(NearWhite, 100, 8, 300, 32));
  EXPECT_EQ(CountColour(NearWhite, 0, 0, 392, 8), 0);
  EXPECT_EQ(CountColour(NearWhite, 0, 0, 100, 346), 0);
  EXPECT_EQ(CountColour(QColor(255, 255, 255), 0, 0, 392, 346), 0) << "text is near-white, never pure white";
}

TEST_F(MainWindowTest, MarksFillOnlyTheirCellsXRedAndOGreen) {
  CreateForm();
  // A separate copy of the empty board is needed because frame below refers to the live buffer,
  // which the next DrawFrame changes.
  const QImage empty = form->Renderer().backBuffer.copy();
  form->State().board = 0;
  PlaceMark(form->State().board, 0, XMark);  // bits 0-1: bottom-right
  PlaceMark(form->State().board, 8, OMark);  // bits 16-17: top-left
  form->DrawFrame();
  const QImage& frame = form->Renderer().backBuffer;
  int changedOutside = 0;
  for (int y = 0; y < 346; ++y) {
    for (int x = 0; x < 392; ++x) {
      // Only pixels that differ from the empty board matter, so the grid and the challenge text
      // drop out of the comparison.
      if (frame.pixel(x, y) == empty.pixel(x, y)) continue;
      const bool inX = form->Board().cellRects[0].ToQRect().contains(x, y);
      const bool inO = form->Board().cellRects[8].ToQRect().contains(x, y);
      if (!inX && !inO) ++changedOutside;
    }
  }
  EXPECT_EQ(changedOutside, 0);
  const Rect& x = form->Board().cellRects[0];
  const Rect& o = form->Board().cellRects[8];
  EXPECT_GT(CountColour(Red, x.Left, x.Top, x.Right, x.Bottom), 300);
  // Each mark's colour must be absent from the other's cell, so swapped colours or swapped
  // positions both fail.
  EXPECT_EQ(CountColour(Green, x.Left, x.Top, x.Right, x.Bottom), 0);
  EXPECT_GT(CountColour(Green, o.Left, o.Top, o.Right, o.Bottom), 300);
  EXPECT_EQ(CountColour(Red, o.Left, o.Top, o.Right, o.Bottom), 0);
}

TEST_F(MainWindowTest, ResultFrameShowsGameOverWithItsShadowUpAndLeftAcrossTheGrid) {
  CreateForm();
  // A winner of 0 is a tie. The state is set by hand, so no game has to be played to reach a
  // result frame.
  form->State().winner = 0;
  form->State().resultText = "TIE!!! X and O had a cat fight.";
  form->DrawFrame();
  const QImage frame = form->Renderer().backBuffer.copy();
  EXPECT_GT(CountColour(frame, NearWhite, 75, 8, 392, 27), 100) << "the tie text at (75, 8)";
  EXPECT_EQ(CountColour(frame, NearWhite, 0, 8, 75, 27), 0);

  // Where the near-white "GAME OVER" is, the black one lies 2 pixels up and left, drawn first.
  form->State().winner = -1;
  form->DrawFrame();
  // The same state without a result shows what lies beneath the shadow, so that darkened grid
  // pixels can be told from background that was black anyway.
  const QImage withoutResult = form->Renderer().backBuffer.copy();
  int shadowOnGrid = 0;
  for (int y = 122; y < 122 + 19; ++y) {
    for (int x = 135; x < 300; ++x) {
      // Setting the alpha bits makes the raw pixel comparable with NearWhite.rgb(), which is
      // opaque.
      if ((frame.pixel(x, y) | 0xFF000000u) != NearWhite.rgb()) continue;
      const int sx = x - 2, sy = y - 2;
      const bool coveredByText = (frame.pixel(sx, sy) | 0xFF000000u) == NearWhite.rgb();
      // The light text is drawn over the shadow, so a shadow pixel that another part of a letter
      // covers cannot be black and is skipped.
      if (coveredByText) continue;
      EXPECT_EQ(QColor(frame.pixel(sx, sy)), Black) << sx << "," << sy;
      // The shadow's rows start at 122 - 2 = 120, so it can cross the blue rows 120 to 123 of the
      // upper divider as well as the vertical dividers at x 136 to 143 and 244 to 251.
      if (QColor(withoutResult.pixel(sx, sy)) != Black) ++shadowOnGrid;
    }
  }
  EXPECT_GT(shadowOnGrid, 3) << "the shadow darkens some divider pixels";
  EXPECT_GT(CountColour(frame, NearWhite, 135, 122, 300, 141), 50);
}

TEST_F(MainWindowTest, ResultFrameDrawsTheRestTransparentSoTheCounterDoesNotHideTheResult) {
  CreateForm();
  form->Menu().ShowFramesDrawn1->trigger();
  form->State().winner = 2;
  form->State().resultText = "O Wins!!! X tried to mark the spot.";
  form->DrawFrame();
  // The counter's box (5, 1) to about (90, 14) overlaps the O-wins text at (55, 8); transparent
  // drawing keeps the text's pixels there.
  EXPECT_GT(CountColour(NearWhite, 55, 8, 90, 14), 5);
  // The box stops at x = 55, where the result text begins, so only the part of the counter clear
  // of the overlap is counted.
  EXPECT_GT(CountColour(LightBlue, 5, 1, 55, 14), 20) << "the counter in light blue";

  // In a frame without result the counter is opaque, but overlaps nothing.
  form->State().winner = -1;
  // A started match replaces the challenge, which would otherwise put near-white pixels at y = 8
  // and break the zero count below.
  form->State().matchStarted = true;
  form->DrawFrame();
  EXPECT_GT(CountColour(LightBlue, 5, 1, 90, 14), 20);
  EXPECT_EQ(CountColour(NearWhite, 0, 0, 392, 19), 0);
  EXPECT_GT(CountColour(NearWhite, 5, 20, 200, 33), 50) << "Waiting on player X at (5, 20)";
}

TEST_F(MainWindowTest, StatisticsAppearAtTheBottomWhenShown) {
  CreateForm();
  // Nothing near-white may be there beforehand, or the counts below would prove nothing about the
  // statistics.
  EXPECT_EQ(CountColour(NearWhite, 0, 280, 392, 346), 0);
  form->State().showStats = true;
  form->DrawFrame();
  // Three lines at CH - 60, CH - 40 and CH - 20, 11 pixels high; two columns in the first line.
  EXPECT_GT(CountColour(NearWhite, 5, 286, 200, 297), 50);
  EXPECT_GT(CountColour(NearWhite, 210, 286, 392, 297), 50);
  EXPECT_GT(CountColour(NearWhite, 5, 306, 200, 317), 50);
  EXPECT_GT(CountColour(NearWhite, 300, 326, 392, 337), 10) << "Ties";
  // The gap between the first line's end at 297 and the second's start at 306 must stay empty,
  // which fixes the height and spacing of the lines.
  EXPECT_EQ(CountColour(NearWhite, 0, 297, 392, 306), 0);
}

TEST_F(MainWindowTest, PaintRequestDrawsAndCountsOneFrameAndNoMore) {
  CreateForm();
  // Paints still pending from opening the window get time to finish first, so that they are not
  // counted as the requested one.
  Settle(50);
  const int frames = form->Frames().framesDrawn;
  form->ClientArea()->update();
  Settle(50);
  EXPECT_EQ(form->Frames().framesDrawn, frames + 1);
  Settle(50);
  EXPECT_EQ(form->Frames().framesDrawn, frames + 1) << "no repaint loop";
}

// The action passed to When runs in the middle of the outer DrawFrame. Both counters start at -1
// and would match even if it never ran, so wasDrawing is what proves that it did.
TEST_F(MainWindowTest, NestedDrawFrameDrawsNothingButAReleaseStillRecordsItsCell) {
  CreateForm();
  int framesBefore = -1, framesAfter = -1;
  bool wasDrawing = false;
  When([] { return true; },
       [&] {
         wasDrawing = form->Frames().drawing;
         framesBefore = form->Frames().framesDrawn;
         form->DrawFrame();
         form->FormMouseUp(form.get(), Qt::LeftButton, {}, 128, 110);
         // Read after both calls, so it covers the explicit DrawFrame and the redraw that a
         // release asks for.
         framesAfter = form->Frames().framesDrawn;
       });
  form->State().clickedCell = 0;
  form->DrawFrame();
  EXPECT_TRUE(wasDrawing);
  EXPECT_EQ(framesAfter, framesBefore);
  EXPECT_EQ(form->State().clickedCell, 8);
  EXPECT_FALSE(form->Frames().drawing);
}

TEST_F(MainWindowTest, ExitingDrawsNothingAndCountsNothing) {
  CreateForm();
  form->State().exiting = true;
  const int frames = form->Frames().framesDrawn;
  const QImage before = form->Renderer().backBuffer.copy();
  // The board is changed so that a frame drawn by mistake could show up in the buffer as well as
  // in the count.
  form->State().board = 1;
  form->DrawFrame();
  EXPECT_EQ(form->Frames().framesDrawn, frames);
  EXPECT_EQ(form->Renderer().backBuffer, before);
  // A paint request from the window system takes another path than a direct DrawFrame call, and
  // must be ignored too.
  form->ClientArea()->update();
  Settle(30);
  EXPECT_EQ(form->Frames().framesDrawn, frames);
}

// A window moved to a screen of another density: the renderer's next frame is drawn at the new ratio,
// exactly as a renderer that had only ever drawn at that ratio draws it, and back at 1 exactly as before.
TEST_F(MainWindowTest, ARendererWhosePixelRatioChangesDrawsAtTheNewRatio) {
  CreateForm();
  MatchState state;
  state.matchStarted = true;
  state.showStats = true;
  state.showFrames = true;
  PlaceMark(state.board, 8, XMark);
  PlaceMark(state.board, 4, OMark);
  PlaceMark(state.board, 0, XMark);
  const QSize size(392, 346);
  // A new renderer for each call carries nothing over from an earlier ratio, so it gives the
  // reference picture.
  auto drawnAlone = [&](qreal ratio) {
    FrameRenderer fresh(form->Board());
    fresh.Draw(state, 7, size, ratio);
    return fresh.backBuffer;
  };

  // The pixels of X's picture fitted straight to cell 8 at ratio, its white (transparent) left out, that
  // the frame does not show as they are.
  auto xPictureMisses = [&](const QImage& frame, qreal ratio) {
    const Rect cell = form->Board().cellRects[8];
    // At ratio 1.5 the 80 by 60 cell becomes 120 by 90, placed at (72, 75). Fast transformation
    // blends no colours, so pixels can be compared exactly; a picture enlarged in two stages could
    // differ from this one.
    const QImage fitted = XPicture().scaled(qRound((cell.Right - cell.Left) * ratio),
                                            qRound((cell.Bottom - cell.Top) * ratio), Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation);
    const int left = qRound(cell.Left * ratio), top = qRound(cell.Top * ratio);
    int misses = 0;
    for (int y = 0; y < fitted.height(); ++y) {
      for (int x = 0; x < fitted.width(); ++x) {
        const QRgb want = fitted.pixel(x, y) | 0xFF000000u;
        if (want != 0xFFFFFFFFu && (frame.pixel(left + x, top + y) | 0xFF000000u) != want) ++misses;
      }
    }
    return misses;
  };

  FrameRenderer moved(form->Board());
  moved.Draw(state, 7, size, 1.0);
  const QImage atOne = moved.backBuffer;
  // The order goes up, down to a fraction, back to 1 and up again, so pictures kept from any
  // earlier ratio would show.
  for (qreal ratio : {2.0, 1.5, 1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    moved.Draw(state, 7, size, ratio);
    EXPECT_EQ(moved.backBuffer.devicePixelRatio(), ratio);
    // Sizes round up so that the buffer covers the whole window; 1.5 gives 588 by 519.
    EXPECT_EQ(moved.backBuffer.size(), QSize(qCeil(392 * ratio), qCeil(346 * ratio)));
    EXPECT_EQ(moved.backBuffer, drawnAlone(ratio));
    EXPECT_EQ(xPictureMisses(moved.backBuffer, ratio), 0);
  }
  moved.Draw(state, 7, size, 1.0);
  EXPECT_EQ(moved.backBuffer, atOne);
}

}  // namespace
}  // namespace quarnel::test
