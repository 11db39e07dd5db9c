// The three windows on a small screen with more than one device pixel per window pixel: a 1024 x 600
// screen (tests/ui/small-screen.json) at the QT_SCALE_FACTOR the test's environment sets (2: 512 x 300
// window pixels; 1.5: 683 x 400). Where a window is placed.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <memory>

#include "MainWindowFixture.h"
#include "extract/TExtractSrcForm.h"
#include "hexconv/ui/TBinToHexForm.h"

namespace quarnel::test {
namespace {

class ScaledScreenTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ratio = screen->devicePixelRatio();
    ASSERT_GT(ratio, 1.0) << "QT_SCALE_FACTOR is not set";
    ASSERT_EQ(screen->geometry().size(), QSize(qRound(1024 / ratio), qRound(600 / ratio)))
        << "QT_QPA_PLATFORM does not name the small screen's configuration file";
    area = screen->availableGeometry();
    CreateForm();
    converter = std::make_unique<TBinToHexForm>();
    extractor = std::make_unique<TExtractSrcForm>(Payload{});
    form->SetConverterWindow(converter.get());
    form->SetExtractSourceWindow(extractor.get());
    for (QWidget* window : Windows()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    Settle();
  }
  void TearDown() override {
    extractor.reset();
    converter.reset();
    MainWindowTest::TearDown();
  }

  std::vector<QWidget*> Windows() const { return {form.get(), converter.get(), extractor.get()}; }

  qreal ratio = 1;
  QRect area;
  std::unique_ptr<TBinToHexForm> converter;
  std::unique_ptr<TExtractSrcForm> extractor;
};

TEST_F(ScaledScreenTest, EveryWindowOpensWithItsTopLeftCornerOnTheScreenAndCentredWhereItFits) {
  for (QWidget* window : Windows()) {
    const QRect frame = window->frameGeometry();
    const std::string what = window->windowTitle().toStdString() + " at " + std::to_string(frame.x()) + "," +
                             std::to_string(frame.y());
    EXPECT_TRUE(area.contains(frame.topLeft())) << what;
    if (frame.width() <= area.width()) {
      EXPECT_NEAR(frame.center().x(), area.center().x(), 1) << what;
    } else {
      EXPECT_EQ(frame.left(), area.left()) << what;
    }
    if (frame.height() <= area.height()) {
      EXPECT_NEAR(frame.center().y(), area.center().y(), 1) << what;
    } else {
      EXPECT_EQ(frame.top(), area.top()) << what;
    }
  }
  // Every menu title can be reached with the pointer.
  const QMenuBar* bar = form->menuBar();
  const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_TRUE(area.contains(barOnScreen.topLeft())) << barOnScreen.y();
  for (QAction* title : bar->actions()) {
    const QRect titleOnScreen(bar->mapToGlobal(bar->actionGeometry(title).topLeft()),
                              bar->actionGeometry(title).size());
    EXPECT_TRUE(area.contains(titleOnScreen)) << title->text().toStdString();
  }
}

}  // namespace
}  // namespace quarnel::test
