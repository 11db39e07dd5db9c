#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cmath>

#include "platform/Cursors.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/QtDialogs.h"
#include "tests/support/NextModal.h"
#include "tests/support/ScriptedDialogs.h"

namespace quarnel {
namespace {

TEST(FilterList, SplitsDescriptionsAndPatternLists) {
  const auto entries = ParseFilterList("Hex text (*.hex.txt; *.txt)|*.hex.txt; *.txt|All files (*.*)|*.*");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (FilterEntry{"Hex text (*.hex.txt; *.txt)", {"*.hex.txt", "*.txt"}}));
  EXPECT_EQ(entries[1], (FilterEntry{"All files (*.*)", {"*.*"}}));
  EXPECT_TRUE(ParseFilterList("").empty());
  EXPECT_EQ(ParseFilterList("Lonely"), (std::vector<FilterEntry>{{"Lonely", {}}}));
}

TEST(FilterList, QtFiltersCarryTheRealPatternsAndMatchFilesWithoutDots) {
  // Qt takes a filter's patterns from its last parentheses, so the real list is appended even when
  // the description already ends in a pair: "(*.hex.txt)" is for show, "(*.hex.txt *.txt)" does
  // the matching. "*.*" becomes "*" because it would miss a name without a dot.
  EXPECT_EQ(QtNameFilters("Hex text (*.hex.txt)|*.hex.txt; *.txt|All files (*.*)|*.*"),
            (QStringList{"Hex text (*.hex.txt) (*.hex.txt *.txt)", "All files (*.*) (*)"}));
  EXPECT_EQ(QtNameFilters("Compressed (*.zip)|*.zip"), QStringList{"Compressed (*.zip) (*.zip)"});
}

TEST(StandardErrorBox, AppendsAFullStopOnlyAfterCharactersBeyondIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  // A full stop is added when the last character sorts after '.' (46 in ASCII): 'e' and '/' (47)
  // get one, '!' (33), a space (32) and '.' itself do not. An empty message has no last character
  // and stays empty.
  const Case cases[] = {
      {"'x' is not a valid integer value", "'x' is not a valid integer value."},
      {"Disk full.", "Disk full."},
      {"Why?", "Why?."},   // '?' comes after '.'
      {"Done!", "Done!"},  // '!' comes before '.'
      {"ends in space ", "ends in space "},
      {"", ""},
      {"path/", "path/."},  // '/' comes after '.'
  };
  for (const Case& c : cases) EXPECT_EQ(StandardErrorText(c.message), c.shown) << c.message;
}

TEST(StandardErrorBox, GoesThroughTheInstalledDialogsWithTheTitleAsCaption) {
  ScriptedDialogs dialogs;
  DialogsOverride use(dialogs);
  ShowStandardError("Something broke");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].type, ShownDialog::Type::ErrorBox);
  EXPECT_EQ(dialogs.Shown()[0].text, "Something broke.");
  EXPECT_EQ(dialogs.Shown()[0].caption, "Quarnel");
}

TEST(DialogsOverride, NestsAndRestores) {
  // Kept by reference so that the last check can compare addresses. It must be a QtDialogs, so no
  // other override may be in force when this test starts.
  Dialogs& qt = CurrentDialogs();
  EXPECT_NE(dynamic_cast<QtDialogs*>(&qt), nullptr);
  ScriptedDialogs outer, inner;
  {
    DialogsOverride a(outer);
    EXPECT_EQ(&CurrentDialogs(), &outer);
    {
      DialogsOverride b(inner);
      EXPECT_EQ(&CurrentDialogs(), &inner);
    }
    EXPECT_EQ(&CurrentDialogs(), &outer);
  }
  EXPECT_EQ(&CurrentDialogs(), &qt);
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsCaptions) {
  ScriptedDialogs dialogs;
  dialogs.AnswerMessage(MessageResult::No);
  dialogs.AnswerFile(std::string("/tmp/a"));
  dialogs.AnswerFile(std::nullopt);
  EXPECT_EQ(dialogs.ShowMessage("q", MessageKind::Error, MessageButtons::YesNoCancel), MessageResult::No);
  // Only one message answer was queued and the call above took it; this box still returns Ok and
  // leaves the queued file answers for the two calls below.
  EXPECT_EQ(dialogs.ShowMessage("done", MessageKind::Plain, MessageButtons::Ok), MessageResult::Ok);
  EXPECT_EQ(dialogs.SaveFile({"All files (*.*)|*.*", 0, "x.zip"}), std::optional<std::string>("/tmp/a"));
  EXPECT_EQ(dialogs.OpenFile({}), std::nullopt);
  EXPECT_TRUE(dialogs.AllAnswersUsed());
  ASSERT_EQ(dialogs.Shown().size(), 4u);
  EXPECT_EQ(dialogs.Shown()[0].caption, "Error");
  EXPECT_EQ(dialogs.Shown()[1].caption, "Quarnel");
  EXPECT_EQ(dialogs.Shown()[2].request.initialName, "x.zip");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"q", "done"}));
}

TEST(QtDialogs, MessageBoxHasKindCaptionIconAndReturnsTheButton) {
  QtDialogs dialogs;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // ShowMessage does not return until the box is answered, so the handler copies out the caption
  // and icon while the box is open, to be checked afterwards.
  test::OnNextModal<QMessageBox> answer([&](QMessageBox& box) {
    caption = box.windowTitle();
    icon = box.icon();
    box.button(QMessageBox::No)->click();
  });
  EXPECT_EQ(dialogs.ShowMessage("Overwrite?", MessageKind::Error, MessageButtons::YesNoCancel), MessageResult::No);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(icon, QMessageBox::Critical);

  test::OnNextModal<QMessageBox> answerAgain([&](QMessageBox& box) {
    caption = box.windowTitle();
    icon = box.icon();
    box.button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(dialogs.ShowMessage("Done!", MessageKind::Plain, MessageButtons::Ok), MessageResult::Ok);
  EXPECT_EQ(caption, "Quarnel");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
}

TEST(QtDialogs, ClosingAYesNoCancelBoxAnswersCancel) {
  QtDialogs dialogs;
  // Closing clicks no button; Qt then answers with the box's escape button, which is Cancel when
  // the box has one.
  test::OnNextModal<QMessageBox> answer([](QMessageBox& box) { box.close(); });
  EXPECT_EQ(dialogs.ShowMessage("Overwrite?", MessageKind::Error, MessageButtons::YesNoCancel), MessageResult::Cancel);
}

TEST(QtDialogs, StandardErrorBoxHasTheTitleAndTheStopIcon) {
  QtDialogs dialogs;
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  test::OnNextModal<QMessageBox> answer([&](QMessageBox& box) {
    caption = box.windowTitle();
    text = box.text();
    icon = box.icon();
    box.close();
  });
  dialogs.ShowErrorBox("It failed.");
  EXPECT_EQ(caption, "Quarnel");
  EXPECT_EQ(text, "It failed.");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(Fonts, StandInIsLiberationSansAtThePixelHeightOfEachPointSize) {
  // The expected heights are points * 96 / 72, rounded to the nearest pixel: 8 gives 10.67, so 11;
  // 10 gives 13.33, so 13; 14 gives 18.67, so 19.
  EXPECT_EQ(PointsToPixels(8), 11);
  EXPECT_EQ(PointsToPixels(10), 13);
  EXPECT_EQ(PointsToPixels(14), 19);
  const QFont font = StandInFont(14);
  EXPECT_EQ(font.pixelSize(), 19);
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");  // installed, not a fallback
  for (int points : {8, 10, 14}) {
    const qreal advance = QFontMetricsF(StandInFont(points)).horizontalAdvance("Total boards evaluated: 0");
    EXPECT_EQ(advance, std::floor(advance)) << "whole-pixel advances at " << points << " pt";
  }
}

TEST(Cursors, WidgetAndScreenShapes) {
  QWidget widget;
  EXPECT_EQ(WidgetCursor(widget), CursorShape::Default);
  SetWidgetCursor(widget, CursorShape::PointingHand);
  EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(WidgetCursor(widget), CursorShape::PointingHand);
  SetWidgetCursor(widget, CursorShape::Default);
  EXPECT_EQ(WidgetCursor(widget), CursorShape::Default);

  // Qt stacks override cursors and wants one restore for each one set. Two shapes are set in a row
  // so that a SetScreenCursor that simply pushed and popped would leave Busy in force after the
  // single Default.
  SetScreenCursor(CursorShape::Busy);
  SetScreenCursor(CursorShape::Hourglass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetScreenCursor(CursorShape::Default);
  // One restore undoes both: no override is left behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ScreenCursor(), CursorShape::Default);
}

}  // namespace
}  // namespace quarnel
