// Frames on a screen with two device pixels per window pixel (QT_SCALE_FACTOR=2, set below):
// text drawn at the screen's density, the 16-colour pictures enlarged as pixel art, input unchanged.
#include <QSet>

#include "MainWindowFixture.h"
#include "ui/main/Pictures.h"

namespace quarnel::test {
namespace {

// Before the application object exists, which reads it once.
const bool scaledScreen = qputenv("QT_SCALE_FACTOR", "2");

// 2 x 2 blocks, aligned to even device pixels, within the window rectangle [left, right) x [top, bottom),
// whose four pixels are not all the same colour. A frame drawn at window resolution and enlarged has none.
int MixedBlocks(const QImage& frame, int left, int top, int right, int bottom) {
  int mixed = 0;
  for (int y = 2 * top; y < 2 * bottom; y += 2) {
    for (int x = 2 * left; x < 2 * right; x += 2) {
      const QRgb p = frame.pixel(x, y);
      if (frame.pixel(x + 1, y) != p || frame.pixel(x, y + 1) != p || frame.pixel(x + 1, y + 1) != p) ++mixed;
    }
  }
  return mixed;
}

class HiDpiTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CreateForm();
    ASSERT_TRUE(scaledScreen);
    ASSERT_EQ(form->ClientArea()->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 came too late";
  }
};

TEST_F(HiDpiTest, TheFrameHasTheScreensPixelsAndTheWindowShowsThemOneForOne) {
  EXPECT_EQ(form->Renderer().backBuffer.size(), QSize(784, 692));
  EXPECT_EQ(form->Renderer().backBuffer.devicePixelRatio(), 2.0);
  EXPECT_EQ(form->ClientArea()->size(), QSize(392, 346)) << "window pixels as ever";
  const QImage shown = form->ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.size(), QSize(784, 692));
  EXPECT_EQ(shown, form->Renderer().backBuffer.convertToFormat(QImage::Format_RGB32));
}

TEST_F(HiDpiTest, TextIsDrawnAtTheScreensDensityNotEnlarged) {
  struct Case {
    const char* what;
    void (*arrange)(MatchState&);
    int left, top, right, bottom;  // the text's neighbourhood, in window pixels
  };
  const Case cases[] = {
      {"the challenge", [](MatchState&) {}, 100, 8, 300, 32},
      {"whose turn", [](MatchState& s) { s.matchStarted = true; }, 5, 20, 150, 36},
      {"the statistics", [](MatchState& s) { s.showStats = true; }, 5, 286, 392, 340},
      {"the frame counter", [](MatchState& s) { s.showFrames = true; }, 5, 1, 100, 14},
  };
  for (const Case& c : cases) {
    form->state = MatchState{};
    c.arrange(form->state);
    form->DrawFrame();
    EXPECT_GT(MixedBlocks(form->Renderer().backBuffer, c.left, c.top, c.right, c.bottom), 30) << c.what;
  }
}

TEST_F(HiDpiTest, PicturesAreEnlargedAsPixelArtWithTheirOwnColoursOnly) {
  // The grid: every window pixel becomes a uniform 2 x 2 block, so its lines keep their hard edges.
  EXPECT_EQ(MixedBlocks(form->Renderer().backBuffer, 36, 40, 356, 280), 0);
  EXPECT_EQ(QColor(form->Renderer().backBuffer.pixel(72, 80)), QColor(255, 0, 0));
  // The marks: no blended colour, only the picture's own (its white left out shows the black behind).
  form->state.board = 0;
  PlaceMark(form->state.board, 8, XMark);
  PlaceMark(form->state.board, 0, OMark);
  form->DrawFrame();
  for (const auto& [cell, picture] : {std::pair{8, XPicture()}, std::pair{0, OPicture()}}) {
    QSet<QRgb> own{qRgb(0, 0, 0)};
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) own.insert(picture.pixel(x, y) | 0xFF000000u);
    }
    const Rect& r = form->cellRects[cell];
    int foreign = 0, marked = 0;
    for (int y = 2 * r.Top; y < 2 * r.Bottom; ++y) {
      for (int x = 2 * r.Left; x < 2 * r.Right; ++x) {
        const QRgb p = form->Renderer().backBuffer.pixel(x, y) | 0xFF000000u;
        foreign += own.contains(p) ? 0 : 1;
        marked += p != qRgb(0, 0, 0) ? 1 : 0;
      }
    }
    EXPECT_EQ(foreign, 0) << "cell " << cell;
    EXPECT_GT(marked, 4 * 300) << "cell " << cell;
  }
}

TEST_F(HiDpiTest, PointerAndKeysStillWorkInWindowPixels) {
  form->state.clickedCell = -7;
  Release(QPoint(128, 110));
  EXPECT_EQ(form->state.clickedCell, 8);
  Release(QPoint(129, 80));
  EXPECT_EQ(form->state.clickedCell, 8) << "in no cell";
  Type(Qt::Key_3);
  EXPECT_EQ(form->state.clickedCell, 0);
}

}  // namespace
}  // namespace quarnel::test
