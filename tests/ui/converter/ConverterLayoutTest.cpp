// The window as laid out: size, caption, every control's place, text, colours and state at start, the
// keyboard focus order and accelerators, the dialogs' settings, and closing that only hides.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <set>

#include "ConverterWindowFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/converter/ConverterIcon.h"

namespace quarnel::test {
namespace {

using LayoutTest = ConverterWindowTest;

// The colour comes from the Active group by name, because a widget's own palette otherwise answers
// for its present state and a disabled button such as StopBtn would give its greyed colour. The
// caller picks the role, since labels, edits and buttons each draw their text with a different
// one.
QColor TextColour(const QWidget* w, QPalette::ColorRole role) { return w->palette().color(QPalette::Active, role); }

// Green is the half-bright 0, 128, 0 and not Qt::green, which is 0, 255, 0.
const QColor Black(0, 0, 0), White(255, 255, 255), Red(255, 0, 0), Green(0, 128, 0), LightBlue(34, 170, 238);

TEST_F(LayoutTest, WindowIsAFixedBlackClientAreaWithoutMaximiseCentredOnTheScreen) {
  EXPECT_TRUE(form->isHidden());
  EXPECT_EQ(form->windowTitle(), "Binary to Hex to Binary File Converter");
  EXPECT_EQ(form->size(), QSize(452, 297));
  // A minimum and a maximum equal to the size are what stop the window from being resized; the
  // size alone would not.
  EXPECT_EQ(form->minimumSize(), QSize(452, 297));
  EXPECT_EQ(form->maximumSize(), QSize(452, 297));
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->autoFillBackground());
  EXPECT_EQ(form->palette().color(QPalette::Window), Black);
  EXPECT_EQ(form->font().family(), "Liberation Sans");
  // pixelSize() is -1 for a font set in points, so this also checks that the text size does not
  // follow the screen's DPI, on which the fixed boxes depend.
  EXPECT_EQ(form->font().pixelSize(), 11);

  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const QImage shot = form->grab().toImage();
  // The grabbed image is measured in device pixels, so this size, and the pixel positions below,
  // hold at a device pixel ratio of 1.
  EXPECT_EQ(shot.size(), QSize(452, 297));
  // The bare window between the controls is black, e.g. right of "Progress:" and below Label8.
  EXPECT_EQ(QColor(shot.pixel(300, 290)), Black);
  // This point lies in the gap between Label1, which ends at x 440 and y 40, and the row of
  // Label2, which starts at y 56.
  EXPECT_EQ(QColor(shot.pixel(445, 50)), Black);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect window = form->frameGeometry();
  // The left and right margins may differ by one pixel, as an odd amount of free space cannot be
  // halved: 1469 spare pixels give 734 and 735. The frame is included in the window's rectangle,
  // and panels are left out of the screen's.
  EXPECT_LE(std::abs((window.left() - screen.left()) - (screen.right() - window.right())), 1);
  EXPECT_LE(std::abs((window.top() - screen.top()) - (screen.bottom() - window.bottom())), 1);
}

TEST_F(LayoutTest, IconIsOurOwnSixteenBySixteenPicture) {
  const QImage icon = ConverterIconImage();
  ASSERT_EQ(icon.size(), QSize(16, 16));
  int opaque = 0;
  std::set<QRgb> colours;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Only fully opaque pixels count, so transparent or blended ones add neither to the area nor
      // to the colours.
      if (qAlpha(icon.pixel(x, y)) == 255) {
        ++opaque;
        colours.insert(icon.pixel(x, y));
      }
    }
  }
  // The picture must fill more than 100 of its 256 pixels, which an empty or nearly empty image
  // would fail.
  EXPECT_GT(opaque, 100);
  EXPECT_LE(colours.size(), 16u);
  EXPECT_FALSE(form->windowIcon().isNull());
  // QImage equality compares the pixel format too, and a pixmap may hand its image back in another
  // one, so both sides are brought to ARGB32 first.
  EXPECT_EQ(form->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
            icon.convertToFormat(QImage::Format_ARGB32));
}

// One row of the expected layout. The rectangle is x, y, width and height inside the window; for a
// label without word wrap only its top left corner is compared.
struct Placed {
  const char* name;
  QWidget* widget;
  QRect geometry;
  QColor colour;  // the text colour
  bool enabled;
};

// The rows pair live widgets of the given form with fixed expectations, so the list is valid only
// as long as that form. A control added to the window needs a row here, or its place and colour go
// unchecked.
std::vector<Placed> Controls(const TBinToHexForm& f) {
  return {
      {"Label1", f.Label1, {8, 8, 433, 33}, LightBlue, true},
      {"Label2", f.Label2, {8, 56, 107, 13}, White, true},
      {"SrcFileEdit", f.SrcFileEdit, {8, 72, 361, 21}, White, true},
      {"BrowseSrcBtn", f.BrowseSrcBtn, {373, 70, 68, 25}, Black, true},
      {"Label3", f.Label3, {8, 104, 126, 13}, White, true},
      {"DestFileEdit", f.DestFileEdit, {8, 120, 361, 21}, White, true},
      {"BrowseDestBtn", f.BrowseDestBtn, {373, 118, 68, 25}, Black, false},
      {"Label4", f.Label4, {8, 147, 84, 13}, White, true},
      {"HexPairsCSpinEdit", f.HexPairsCSpinEdit, {96, 144, 73, 22}, White, false},
      {"Label5", f.Label5, {176, 147, 251, 13}, White, true},
      {"Label6", f.Label6, {8, 176, 433, 41}, Red, true},
      {"ConvertToHexBtn", f.ConvertToHexBtn, {8, 224, 97, 25}, Green, false},
      {"Label8", f.Label8, {112, 224, 185, 33}, LightBlue, true},
      {"ConvertToBinBtn", f.ConvertToBinBtn, {304, 224, 137, 25}, Green, false},
      {"Label7", f.Label7, {9, 267, 44, 13}, White, true},
      {"ProgressEdit", f.ProgressEdit, {57, 264, 307, 21}, LightBlue, true},
      {"StopBtn", f.StopBtn, {368, 262, 75, 25}, Red, false},
  };
}

TEST_F(LayoutTest, EveryControlHasItsPlaceColourAndStateAtStart) {
  for (const Placed& c : Controls(*form)) {
    SCOPED_TRACE(c.name);
    // The cast gives null for edits, buttons and the spin edit, which therefore take the exact
    // comparison together with the wrapped labels.
    const auto* label = qobject_cast<QLabel*>(c.widget);
    if (label != nullptr && !label->wordWrap()) {
      // Sized by its text; TextsFitTheirBoxesAndStopShortOfTheirNeighbours checks the size.
      EXPECT_EQ(c.widget->pos(), c.geometry.topLeft());
    } else {
      EXPECT_EQ(c.widget->geometry(), c.geometry);
    }
    // The geometry is relative to the parent, so the numbers are window coordinates only while
    // each control is a direct child of the form.
    EXPECT_EQ(c.widget->parentWidget(), form.get());
    EXPECT_EQ(c.widget->isEnabled(), c.enabled);
    // WindowText is the default and serves the labels; the two casts below replace it for widgets
    // that draw with another role. Reading the wrong role would compare a colour that never
    // reaches the screen.
    QPalette::ColorRole role = QPalette::WindowText;
    if (qobject_cast<QLineEdit*>(c.widget) || qobject_cast<QSpinBox*>(c.widget)) role = QPalette::Text;
    if (qobject_cast<QPushButton*>(c.widget)) role = QPalette::ButtonText;
    EXPECT_EQ(TextColour(c.widget, role), c.colour);
    if (role == QPalette::Text) {
      EXPECT_EQ(c.widget->palette().color(QPalette::Active, QPalette::Base), Black);
    }
  }
}

// text() returns the string with its ampersands, so these comparisons fix the accelerator letters
// along with the wording.
TEST_F(LayoutTest, TextsAtStartAreTheWindowsOwn) {
  EXPECT_EQ(form->Label1->text(),
            "Convert any binary file to an ASCII Hex file and back again. This comes in handy when you need to "
            "include a binary file into a text only editor (such as a C++ compiler). Enjoy!");
  EXPECT_EQ(form->Label2->text(), "Location of source file:");
  EXPECT_EQ(form->Label3->text(), "Location of destination file:");
  EXPECT_EQ(form->Label4->text(), "He&x pairs per line:");
  EXPECT_EQ(form->Label5->text(), "(A return character will be inserted every N hex pairs).");
  EXPECT_EQ(form->Label6->text(),
            "NOTE: If converting to HEX, the file name of the binary file will be written inside the HEX txt "
            "file for recovery later when converting back to binary. It is recommended to NOT manually edit "
            "the txt file or it may not convert back to binary correctly.");
  EXPECT_EQ(form->Label7->text(), "Progress:");
  EXPECT_EQ(form->Label8->text(), "NOTE: Hex file size will be more than double the binary file size.");
  EXPECT_EQ(form->SrcFileEdit->text(), "Click browse -->");
  EXPECT_EQ(form->DestFileEdit->text(), "");
  EXPECT_EQ(form->ProgressEdit->text(), "");
  EXPECT_EQ(form->BrowseSrcBtn->text(), "&Bro&wse...");
  EXPECT_EQ(form->BrowseDestBtn->text(), "B&rowse...");
  EXPECT_EQ(form->ConvertToHexBtn->text(), "Convert to &Hex");
  EXPECT_EQ(form->ConvertToBinBtn->text(), "Convert Back to &Binary");
  EXPECT_EQ(form->StopBtn->text(), "&Stop");
  for (QLineEdit* edit : {form->SrcFileEdit, form->DestFileEdit, form->ProgressEdit}) EXPECT_TRUE(edit->isReadOnly());
  // This is the first line of every hex text the window writes; a changed value would make it
  // refuse files written before.
  EXPECT_EQ(form->hexHeader, "KVR_Hex1.0");
  // The overwrite question is on from the start and goes off once the person has picked a
  // destination in the save dialog, as ClosingOnlyHidesAndEveryStateStays shows.
  EXPECT_TRUE(form->confirmOverwrite);
  EXPECT_FALSE(form->stopRequested);
}

// A wrapped text taller than its box would be cut off; a label that takes the size of its text must not
// draw into the control to its right or past the window's edge.
TEST_F(LayoutTest, TextsFitTheirBoxesAndStopShortOfTheirNeighbours) {
  for (QLabel* label : {form->Label1, form->Label6, form->Label8}) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_TRUE(label->wordWrap());
    // heightForWidth() is the height the text needs when wrapped at the box's width. Label1, for
    // example, must need no more than 33 pixels at a width of 433.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
  }
  // Each limit is the x where the label has to stop: 96 is the left edge of the spin edit, 57 that
  // of ProgressEdit, and 452 the width of the window.
  const std::pair<QLabel*, int> sized[] = {
      {form->Label2, 452}, {form->Label3, 452}, {form->Label4, 96}, {form->Label5, 452}, {form->Label7, 57}};
  for (const auto& [label, limit] : sized) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->size(), label->sizeHint());
    // The accelerator mark is not drawn as a character, so it must not be measured as one.
    QString shown = label->text();
    shown.remove('&');
    // The rectangle starts from the text's origin, so the label's x is added to get window
    // coordinates. Measuring the ink leaves out blank space at the end of the label.
    const int inkRight = label->x() + label->fontMetrics().tightBoundingRect(shown).right();
    EXPECT_LT(inkRight, limit);
    // Thirteen pixels keep a label clear of the field under it: Label2 starts at 56 and ends
    // before SrcFileEdit at 72.
    EXPECT_LE(label->height(), 13);
  }
}

TEST_F(LayoutTest, SpinEditHoldsAnIntegerFromOneToTwoHundred) {
  QSpinBox* spin = form->HexPairsCSpinEdit;
  EXPECT_EQ(spin->value(), 25);
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 200);
  // setValue() clamps to the range and does not ignore the call, so 0 becomes 1 and, below, 201
  // becomes 200.
  spin->setValue(0);
  EXPECT_EQ(spin->value(), 1);
  spin->setValue(201);
  EXPECT_EQ(spin->value(), 200);
}

TEST_F(LayoutTest, TabVisitsTheControlsInTheirOrderAndNeverTheProgressField) {
  // With every control enabled, as during no real state, so the whole order shows.
  for (QWidget* w : {static_cast<QWidget*>(form->BrowseDestBtn), static_cast<QWidget*>(form->HexPairsCSpinEdit),
                     static_cast<QWidget*>(form->ConvertToHexBtn), static_cast<QWidget*>(form->ConvertToBinBtn),
                     static_cast<QWidget*>(form->StopBtn)}) {
    // Tab skips disabled widgets, and at the start five of the controls are disabled.
    w->setEnabled(true);
  }
  form->show();
  form->activateWindow();
  // Without an active window QApplication::focusWidget() is null, and the keys below would have no
  // receiver.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->BrowseSrcBtn);

  // The list begins after BrowseSrcBtn, which has the focus first, and ends with it, so eight Tabs
  // go once round and the wrap is checked as well.
  const std::vector<QWidget*> expected = {form->BrowseDestBtn,   form->HexPairsCSpinEdit, form->ConvertToHexBtn,
                                          form->ConvertToBinBtn, form->StopBtn,           form->SrcFileEdit,
                                          form->DestFileEdit,    form->BrowseSrcBtn};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // The spin edit's inner line edit takes the focus on its behalf.
    if (focus != nullptr && focus->parentWidget() == form->HexPairsCSpinEdit) focus = form->HexPairsCSpinEdit;
    EXPECT_EQ(focus, next) << "after Tab, focus is on " << (focus ? focus->metaObject()->className() : "nothing");
  }
  // Only the Tab bit is tested; the field may still take the focus by a click.
  EXPECT_FALSE(form->ProgressEdit->focusPolicy() & Qt::TabFocus);
}

TEST_F(LayoutTest, AcceleratorsMoveTheFocusAndPressTheButtons) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const std::string source = Write("photo.jpg", "JFIF");
  ChooseSource(source);  // enables the spin edit

  // "He&x pairs per line:" hands the focus to the spin edit.
  QTest::keyClick(form.get(), Qt::Key_X, Qt::AltModifier);
  // This is an assertion that ends the test, because the next check calls through the pointer.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(QApplication::focusWidget() == form->HexPairsCSpinEdit ||
              QApplication::focusWidget()->parentWidget() == form->HexPairsCSpinEdit);

  // A button's accelerator presses it visibly: the click comes a moment later.
  auto shownAfter = [this](std::size_t count) {
    // The wait runs the event loop for up to two seconds. The count is the total since the test
    // began, and ChooseSource has already shown one dialog, so the first accelerator waits for 2
    // and the second for 3.
    return QTest::qWaitFor([&] { return dialogs.Shown().size() >= count; }, 2000);
  };
  // Alt+W presses the source's Browse button (its "B" belongs to Convert Back to Binary).
  dialogs.AnswerFile(std::nullopt);
  QTest::keyClick(form.get(), Qt::Key_W, Qt::AltModifier);
  ASSERT_TRUE(shownAfter(2));
  EXPECT_EQ(dialogs.Shown()[1].type, ShownDialog::Type::OpenFile);

  // Alt+R the destination's.
  dialogs.AnswerFile(std::nullopt);
  QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
  ASSERT_TRUE(shownAfter(3));
  EXPECT_EQ(dialogs.Shown()[2].type, ShownDialog::Type::SaveFile);

  // Alt+H converts; Alt+B does not reach the disabled Convert Back to Binary button.
  QTest::keyClick(form.get(), Qt::Key_B, Qt::AltModifier);
  // Both file dialogs before this were answered with no file, so the source and the proposed
  // destination still stand and the conversion can run.
  QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProgressEdit->text().startsWith("100%"); }, 2000));
  // The four bytes of JFIF are 4A 46 49 46 and fit on one line, as the default is 25 pairs a line.
  EXPECT_EQ(ReadBytes(PathOf("photo.hex.txt")), "KVR_Hex1.0\r\nphoto.jpg\r\n4A464946\r\nZZ");
  // The count stays at three: the destination was new, so there was no overwrite question, and
  // Alt+B started nothing.
  EXPECT_EQ(dialogs.Shown().size(), 3u);
}

TEST_F(LayoutTest, OpenDialogOffersTheEightFiltersFirstSelectedAndSaveDialogAllFiles) {
  dialogs.AnswerFile(std::nullopt);
  form->BrowseSrcBtn->click();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const FileDialogRequest& open = dialogs.Shown()[0].request;
  EXPECT_EQ(open.filterIndex, 0);
  const std::vector<FilterEntry> entries = ParseFilterList(open.filter);
  // The patterns are compared apart from the labels because some are not named there: *.mpeg,
  // *.wave and *.midi are matched without being shown.
  const std::vector<FilterEntry> expected = {
      {"Any File (*.*)", {"*.*"}},
      {"HEX Text file (*.hex.txt)", {"*.hex.txt"}},
      {"Compressed (*.zip, *.rar, *.tar, *.gz, *.7z)", {"*.zip", "*.rar", "*.tar", "*.gz", "*.7z"}},
      {"Pictures (*.bmp, *.jpg, *.jpeg, *.png, *.gif, *.tif, *.tiff, *.ico)",
       {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.tif", "*.tiff", "*.ico"}},
      {"Video (*.avi, *.mpg, *.qt, *.wmv, *.mov, *.mpe, *.mp4, *.flv)",
       {"*.avi", "*.mpg", "*.mpeg", "*.qt", "*.wmv", "*.mov", "*.mpe", "*.mp4", "*.flv"}},
      {"Audio (*.wav, *.mp3, *.ac3, *.aac, *.mid, *.pcm, *.raw, *.ram, *.snd, *.voc, *.wma)",
       {"*.wav", "*.wave", "*.mp3", "*.ac3", "*.aac", "*.mid", "*.midi", "*.pcm", "*.raw", "*.ram", "*.snd", "*.voc",
        "*.wma"}},
      {"Document (*.doc, *.docx, *.txt, *.log, *.msg, *.rtf, *.wpd, *.wps, *.csv, *.ppt, *.pps, *.pptx, *.xml, "
       "*.cpp, *.xls)",
       {"*.doc", "*.docx", "*.txt", "*.log", "*.msg", "*.rtf", "*.wpd", "*.wps", "*.csv", "*.ppt", "*.pps", "*.pptx",
        "*.xml", "*.cpp", "*.xls"}},
      {"Executables (*.exe)", {"*.exe"}},
  };
  EXPECT_EQ(entries, expected);

  // The destination's Browse button is disabled until a source is chosen, and click() on a
  // disabled button does nothing.
  ChooseSource(Write("a.bin", "x"));
  dialogs.AnswerFile(std::nullopt);
  form->BrowseDestBtn->click();
  const FileDialogRequest& save = dialogs.Shown().back().request;
  EXPECT_EQ(dialogs.Shown().back().type, ShownDialog::Type::SaveFile);
  EXPECT_EQ(save.filter, "All files (*.*)|*.*");
  // The proposed name stays in the source's folder and has .hex.txt in place of the extension.
  EXPECT_EQ(save.initialName, PathOf("a.hex.txt"));
}

TEST_F(LayoutTest, ClosingOnlyHidesAndEveryStateStays) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const std::string source = Write("photo.jpg", "JFIF");
  ChooseSource(source);
  // Seven differs from the default 25, and elsewhere.txt from the proposed photo.hex.txt, so a
  // window that reset itself on closing would be noticed below.
  form->HexPairsCSpinEdit->setValue(7);
  ChooseDestination(PathOf("elsewhere.txt"));

  EXPECT_TRUE(form->close());
  EXPECT_TRUE(form->isHidden());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->SrcFileEdit->text().toStdString(), source);
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("elsewhere.txt"));
  EXPECT_EQ(form->HexPairsCSpinEdit->value(), 7);
  EXPECT_FALSE(form->confirmOverwrite);
  EXPECT_EQ(Enabled(), OtherFileState());
  // With this attribute off, Qt leaves the window out when it decides whether the last one has
  // closed, so closing the converter does not end the program.
  EXPECT_FALSE(form->testAttribute(Qt::WA_QuitOnClose));
}

}  // namespace
}  // namespace quarnel::test
