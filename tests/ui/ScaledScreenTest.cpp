// The three windows on a small screen with more than one device pixel per window pixel: a 1024 x 600
// screen (tests/ui/small-screen.json) at the QT_SCALE_FACTOR the test's environment sets (2: 512 x 300
// window pixels; 1.5: 683 x 400). Where a window is placed, and how its texts are drawn.
//
// With QUARNEL_SCREENSHOTS set to a folder, the windows are also saved there as PNG files to look at.
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Fonts.h"
#include "tests/support/LetterSpacing.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"
#include "ui/main/FrameTexts.h"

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

TEST_F(ScaledScreenTest, EveryTextOfTheWindowsKeepsItsLettersEvenlySpacedAndWhole) {
  const QString saveTo = qEnvironmentVariable("QUARNEL_SCREENSHOTS");
  if (!saveTo.isEmpty()) {
    const char* names[] = {"main", "converter", "extraction"};
    for (std::size_t i = 0; i < Windows().size(); ++i) {
      Windows()[i]->grab().save(
          QDir(saveTo).filePath(QStringLiteral("%1-x%2.png").arg(QLatin1String(names[i])).arg(qRound(ratio * 100))));
    }
  }
  // The side windows' texts in the fonts they are drawn with.
  for (QWidget* window : {static_cast<QWidget*>(converter.get()), static_cast<QWidget*>(extractor.get())}) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      QString text;
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
      text.remove(QLatin1Char('&'));
      if (text.isEmpty()) continue;
      EXPECT_EQ(UnevenPairs(widget->font(), ratio, text), std::vector<std::string>{}) << text.toStdString();
      EXPECT_EQ(LettersWithGapColumns(widget->font(), ratio, text), QString()) << text.toStdString();
    }
  }
  // The frame's texts, in the faces the main window takes.
  QString frameTexts = QStringLiteral("%1 %2 %3 %4 %5 0123456789")
                           .arg(ChallengeText, WaitingOnXText, WaitingOnOText, GameOverText, FramesDrawnLabel);
  for (const StatisticLine& line : StatisticLines) frameTexts += QLatin1Char(' ') + QLatin1String(line.label);
  for (int points : {8, 10, 14}) {
    EXPECT_EQ(UnevenPairs(StandInFont(points), ratio, frameTexts), std::vector<std::string>{}) << points << " pt";
  }
}

// A label's last letter and the field after it: as drawn at the screen's resolution, at least two window
// pixels of the window's black between them (the colon of "Hex pairs per line:" and its spin box, the
// colon of "Progress:" and its field).
TEST_F(ScaledScreenTest, ALabelsLastLetterStaysClearOfItsField) {
  const QImage shot = converter->grab().toImage();
  ASSERT_NEAR(shot.devicePixelRatio(), ratio, 0.01);
  const std::pair<QLabel*, QWidget*> pairs[] = {
      {converter->Label4, static_cast<QWidget*>(converter->HexPairsCSpinEdit)},
      {converter->Label7, static_cast<QWidget*>(converter->ProgressEdit)}};
  for (const auto& [label, field] : pairs) {
    SCOPED_TRACE(label->text().toStdString());
    const int fieldLeft = static_cast<int>(std::floor(field->x() * ratio));
    int lastInk = -1;
    for (int y = static_cast<int>(label->y() * ratio); y < static_cast<int>((label->y() + label->height()) * ratio);
         ++y) {
      for (int x = static_cast<int>(label->x() * ratio); x < fieldLeft; ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (pixel.red() + pixel.green() + pixel.blue() > 3 * 48) lastInk = std::max(lastInk, x);
      }
    }
    ASSERT_GE(lastInk, 0) << "no text drawn";
    const double gap = (fieldLeft - lastInk - 1) / ratio;
    std::printf("x%.2f %s: %.2f window pixels between the last letter and the field\n", ratio,
                label->text().toStdString().c_str(), gap);
    EXPECT_GE(gap, 2.0);
  }
}

}  // namespace
}  // namespace quarnel::test
