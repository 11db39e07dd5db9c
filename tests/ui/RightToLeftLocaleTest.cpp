// Under an Arabic or Hebrew desktop (the program's environment says LANG=ar_EG.UTF-8 or he_IL.UTF-8),
// with Qt's translation loaded as the program loads it: Qt's own file dialog reads right to left, as Qt
// speaks the language, while the program's own windows, menus and boxes stay as their English texts and
// fixed layouts are written, left to right, and its numbers keep the digits 0-9.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "platform/QtDialogs.h"
#include "platform/QtTranslations.h"
#include "tests/support/NextModal.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"
#include "ui/main/TQRNForm.h"

namespace quarnel::test {
namespace {

class RightToLeftLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString locale = QLocale().name();
    ASSERT_TRUE(locale == "ar_EG" || locale == "he_IL") << "the test runs under LANG=ar_EG.UTF-8 or he_IL.UTF-8";
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
        << "no qtbase translation (scripts/install-deps installs qt6-translations-l10n)";
    // Qt's words are right to left: what would have turned the program around.
    ASSERT_EQ(QtWordsDirection(), Qt::RightToLeft);
  }

  // window drawn as it is, and drawn again with left to right asked of it outright: the same pixels
  // when it was left to right already.
  static void ExpectDrawnLeftToRight(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage asShown = window.grab().toImage();
    window.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(asShown, window.grab().toImage()) << window.windowTitle().toStdString() << " is drawn mirrored";
    window.hide();
  }
};

TEST_F(RightToLeftLocale, TheMenuBarReadsFileToHelpFromTheLeftAtItsOwnPlaces) {
  TempFolder folder("rtl");
  ASSERT_TRUE(folder.Made());
  ScriptedDialogs dialogs;
  DialogsOverride useDialogs(dialogs);
  TQRNForm form((folder.Path() / "settings.cfg").string());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QMenuBar& bar = *form.menuBar();
  std::vector<std::string> titles;
  std::vector<QRect> places;
  for (QAction* action : bar.actions()) {
    if (!action->isVisible()) continue;
    titles.push_back(action->text().toStdString());
    places.push_back(bar.actionGeometry(action));
    ASSERT_NE(action->menu(), nullptr);
    EXPECT_EQ(action->menu()->layoutDirection(), Qt::LeftToRight) << action->text().toStdString();
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Game", "&Settings", "Tools", "&Help"}));
  // The places a left-to-right bar gives its titles, the first at the left edge.
  bar.setLayoutDirection(Qt::LeftToRight);
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i], bar.actionGeometry(bar.actions().at(static_cast<int>(i)))) << titles[i];
  }
  ASSERT_FALSE(places.empty());
  EXPECT_LT(places.front().left(), places.back().left());
}

TEST_F(RightToLeftLocale, TheSideWindowsAreDrawnAsWrittenWithTheDigitsZeroToNine) {
  TBinToHexForm converter;
  TExtractSrcForm extractor(Payload{});
  EXPECT_EQ(converter.PairsPerLineBox()->text(), "25");
  converter.PairsPerLineBox()->setEnabled(true);
  ExpectDrawnLeftToRight(converter);
  ExpectDrawnLeftToRight(extractor);
  EXPECT_EQ(extractor.BrowseDestinationButton()->text(), "B&rowse...");
  EXPECT_EQ(extractor.ExtractButton()->text(), "Extract &Now!");
}

TEST_F(RightToLeftLocale, QtsFileDialogReadsAsItsWordsWhileTheProgramsBoxesStayAsWritten) {
  QtDialogs dialogs;
  Qt::LayoutDirection dialogDirection = Qt::LayoutDirectionAuto;
  OnNextModal<QFileDialog> look([&dialogDirection](QFileDialog& dialog) {
    dialogDirection = dialog.layoutDirection();
    dialog.reject();
  });
  EXPECT_EQ(dialogs.OpenFile(FileDialogRequest{"Any File (*.*)|*.*", 0, ""}), std::nullopt);
  EXPECT_EQ(dialogDirection, Qt::RightToLeft);

  Qt::LayoutDirection boxDirection = Qt::LayoutDirectionAuto;
  OnNextModal<QMessageBox> answer([&boxDirection](QMessageBox& box) {
    boxDirection = box.layoutDirection();
    box.button(QMessageBox::Ok)->click();
  });
  dialogs.ShowMessage("Done!", MessageKind::Plain, MessageButtons::Ok);
  EXPECT_EQ(boxDirection, Qt::LeftToRight) << "the program's English sentence would read \"!Done\"";
}

}  // namespace
}  // namespace quarnel::test
