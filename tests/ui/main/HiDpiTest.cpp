// Frames on a screen with two device pixels per window pixel (QT_SCALE_FACTOR=2, set below):
// text drawn at the screen's density, the 16-colour pictures enlarged as pixel art, input unchanged.
#include <QSet>

#include <cmath>
#include <utility>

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
    form->State() = MatchState{};
    c.arrange(form->State());
    form->DrawFrame();
    EXPECT_GT(MixedBlocks(form->Renderer().backBuffer, c.left, c.top, c.right, c.bottom), 30) << c.what;
  }
}

TEST_F(HiDpiTest, PicturesAreEnlargedAsPixelArtWithTheirOwnColoursOnly) {
  // The grid: every window pixel becomes a uniform 2 x 2 block, so its lines keep their hard edges.
  EXPECT_EQ(MixedBlocks(form->Renderer().backBuffer, 36, 40, 356, 280), 0);
  EXPECT_EQ(QColor(form->Renderer().backBuffer.pixel(72, 80)), QColor(255, 0, 0));
  // The marks: no blended colour, only the picture's own (its white left out shows the black behind).
  form->State().board = 0;
  PlaceMark(form->State().board, 8, XMark);
  PlaceMark(form->State().board, 0, OMark);
  form->DrawFrame();
  for (const auto& [cell, picture] : {std::pair{8, XPicture()}, std::pair{0, OPicture()}}) {
    QSet<QRgb> own{qRgb(0, 0, 0)};
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) own.insert(picture.pixel(x, y) | 0xFF000000u);
    }
    const Rect& r = form->Board().cellRects[cell];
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

// What a frame's board area must show at ratio device pixels per window pixel, from the pictures alone:
// each device pixel shows the picture pixel nearest its centre (the 80 x 60 grid stretched over the
// board, a mark's 88 x 64 over its cell), either of two where the centre lies on their border (within
// 1/32 of a picture pixel: Qt samples in fixed point), and the pictures' white shows the black behind
// them. Returns the board's device pixels that show anything else: a blend, or a picture moved or sized
// by as little as one device pixel.
int BoardPixelsAmiss(const QImage& frame, const TQRNForm& form, BoardWord board, qreal ratio) {
  const QImage grid = GridPicture(), x = XPicture(), o = OPicture();
  // The picture pixels along one axis nearest the window coordinate at, the picture's size pixels
  // stretched over [from, to): one, or two on a border.
  auto nearest = [](double at, int from, int to, int size) {
    const double s = (at - from) * size / (to - from);
    const int i = static_cast<int>(std::lround(s));
    const bool border = i > 0 && i < size && std::abs(s - i) < 1.0 / 32;
    return border ? std::pair{i - 1, i} : std::pair{static_cast<int>(s), static_cast<int>(s)};
  };
  auto shows = [&](QRgb shown, const QImage& picture, const Rect& r, double px, double py) {
    const auto [x0, x1] = nearest(px, r.Left, r.Right, picture.width());
    const auto [y0, y1] = nearest(py, r.Top, r.Bottom, picture.height());
    for (const int sx : {x0, x1}) {
      for (const int sy : {y0, y1}) {
        const QRgb p = picture.pixel(sx, sy) | 0xFF000000u;
        if (shown == (p == qRgb(255, 255, 255) ? qRgb(0, 0, 0) : p)) return true;
      }
    }
    return false;
  };
  const Rect& b = form.Board().boardRect;
  int amiss = 0;
  for (int dy = qRound(b.Top * ratio); dy < qRound(b.Bottom * ratio); ++dy) {
    for (int dx = qRound(b.Left * ratio); dx < qRound(b.Right * ratio); ++dx) {
      const double px = (dx + 0.5) / ratio, py = (dy + 0.5) / ratio;
      const QImage* picture = &grid;
      const Rect* r = &b;
      for (int cell = 0; cell < CellCount; ++cell) {
        const Rect& c = form.Board().cellRects[cell];
        const Mark mark = MarkAt(board, cell);
        if (mark == 0 || px < c.Left || px >= c.Right || py < c.Top || py >= c.Bottom) continue;
        picture = mark == XMark ? &x : &o;
        r = &c;
      }
      if (!shows(frame.pixel(dx, dy) | 0xFF000000u, *picture, *r, px, py)) ++amiss;
    }
  }
  return amiss;
}

// Every mark once: X in the corners and the centre, O on the edges.
BoardWord AllMarks() {
  BoardWord board = 0;
  for (int cell = 0; cell < CellCount; ++cell) PlaceMark(board, cell, cell % 2 == 0 ? XMark : OMark);
  return board;
}

TEST_F(HiDpiTest, TheBoardIsThePicturesSampledAtTheScreensPixels) {
  form->State().board = AllMarks();
  form->DrawFrame();
  ASSERT_EQ(form->Renderer().backBuffer.devicePixelRatio(), 2.0);
  EXPECT_EQ(BoardPixelsAmiss(form->Renderer().backBuffer, *form, form->State().board, 2.0), 0) << "the window's frame";
  // The same rule at the other ratios a screen may have, drawn by a renderer of the same board.
  for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
    FrameRenderer renderer(form->Board());
    renderer.Draw(form->State(), 1, QSize(TQRNForm::ClientWidth, TQRNForm::ClientHeight), ratio);
    EXPECT_EQ(BoardPixelsAmiss(renderer.backBuffer, *form, form->State().board, ratio), 0) << "ratio " << ratio;
  }
}

TEST_F(HiDpiTest, PointerAndKeysStillWorkInWindowPixels) {
  form->State().clickedCell = -7;
  Release(QPoint(128, 110));
  EXPECT_EQ(form->State().clickedCell, 8);
  Release(QPoint(129, 80));
  EXPECT_EQ(form->State().clickedCell, 8) << "in no cell";
  Type(Qt::Key_3);
  EXPECT_EQ(form->State().clickedCell, 0);
}

}  // namespace
}  // namespace quarnel::test
