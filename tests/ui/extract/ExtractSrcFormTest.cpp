// The source extraction window: its layout, the destination it asks for, and every way an extraction
// can go: written whole and byte for byte, declined at the overwrite question, unable to open, failing
// midway, or nothing to write at all.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cursors.h"
#include "tests/support/FileKinds.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"
#include "ui/extract/TExtractSrcForm.h"

namespace quarnel {
namespace {

using test::Quoted;
using test::ReadBytes;
using test::RunCommand;
using test::TempFolder;
using test::WriteBytes;
using Type = ShownDialog::Type;

// The last box of an extraction given up at the overwrite question or at the save dialog that
// follows a No.
const char* const Aborted = "Conversion process aborted.";
// The second box of a failed extraction; the error box before it carries the cause.
const char* const FunctionError = "Error occured in function: ExtractBtnClick()";

std::string OverwriteQuestion(const std::string& path) {
  return "Destination file already exists:\n\n" + path + "\n\nOverwrite this file?";
}

// A four-byte archive "PK\3\4": enough to follow every step without the real payload.
const Payload SmallPayload{"504B0304", 4};

// Holds one extraction window with its dialogs scripted. Derived fixtures hand a small payload to
// the constructor; tests that use this class directly get the payload built into the program.
class ExtractSrcFormTest : public ::testing::Test {
 protected:
  explicit ExtractSrcFormTest(Payload payload = EmbeddedPayload()) : form(payload) {}

  // The Browse button with the save dialog answering path.
  void Choose(const std::string& path) {
    // The answer must be queued before the click, because the save dialog asks for it while
    // click() is still running.
    dialogs.AnswerFile(path);
    form.BrowseDestBtn->click();
  }
  std::string Dest() const { return form.DestFileEdit->text().toStdString(); }
  std::vector<std::string> Texts() const { return dialogs.Texts(); }

  // The order of these members matters: they are built from top to bottom and destroyed from
  // bottom to top. The override refers to dialogs, and the form exists only while the override is
  // installed.
  ScriptedDialogs dialogs;
  DialogsOverride installed{dialogs};
  TempFolder folder;
  TExtractSrcForm form;
};

TEST_F(ExtractSrcFormTest, LayoutAsDesigned) {
  EXPECT_EQ(form.objectName(), "ExtractSrcForm");
  EXPECT_EQ(form.windowTitle(), "Extract Source Code");
  EXPECT_FALSE(form.isVisible());
  // Size, minimum and maximum are all equal, so the window cannot be resized even though it has a
  // maximize button hint.
  EXPECT_EQ(form.size(), QSize(552, 99));
  EXPECT_EQ(form.minimumSize(), QSize(552, 99));
  EXPECT_EQ(form.maximumSize(), QSize(552, 99));
  EXPECT_TRUE(form.autoFillBackground());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  const Qt::WindowFlags flags = form.windowFlags();
  for (Qt::WindowType hint :
       {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowTitleHint}) {
    EXPECT_TRUE(flags.testFlag(hint)) << hint;
  }

  // The designed state of one control at start. Extract is the only one disabled, as no
  // destination has been chosen yet.
  struct Control {
    QWidget* widget;
    QRect geometry;
    QString text;
    bool enabled;
  };
  const Control controls[] = {
      {form.Label3, QRect(8, 16, 126, 13), "Location of destination file:", true},
      {form.DestFileEdit, QRect(8, 32, 465, 21), "Click browse -->", true},
      {form.BrowseDestBtn, QRect(477, 30, 68, 25), "B&rowse...", true},
      {form.ExtractBtn, QRect(223, 64, 105, 25), "Extract &Now!", false},
  };
  for (const Control& c : controls) {
    if (c.widget == form.Label3) {
      // A label fits its text: at least the designed width, and the whole text.
      EXPECT_EQ(c.widget->pos(), c.geometry.topLeft());
      EXPECT_EQ(c.widget->height(), c.geometry.height());
      EXPECT_GE(c.widget->width(), c.geometry.width());
      EXPECT_GE(c.widget->width(), c.widget->sizeHint().width());
    } else {
      EXPECT_EQ(c.widget->geometry(), c.geometry) << c.text.toStdString();
    }
    EXPECT_EQ(c.widget->isEnabled(), c.enabled) << c.text.toStdString();
    EXPECT_EQ(c.widget->font().pixelSize(), 11) << c.text.toStdString();
    EXPECT_EQ(c.widget->font().family(), "Liberation Sans");
  }
  // The texts are compared one by one because the loop above sees plain QWidget pointers, which
  // have no text().
  EXPECT_EQ(form.Label3->text(), controls[0].text);
  EXPECT_EQ(form.DestFileEdit->text(), controls[1].text);
  EXPECT_EQ(form.BrowseDestBtn->text(), controls[2].text);
  EXPECT_EQ(form.ExtractBtn->text(), controls[3].text);
  EXPECT_TRUE(form.DestFileEdit->isReadOnly());

  EXPECT_EQ(form.Label3->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(form.DestFileEdit->palette().color(QPalette::Text), QColor(Qt::white));
  EXPECT_EQ(form.DestFileEdit->palette().color(QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(form.BrowseDestBtn->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
  EXPECT_EQ(form.ExtractBtn->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 128, 0));

  // Keyboard order: Browse, Extract, the destination field, then round again.
  std::vector<QWidget*> tabOrder;
  // The focus chain is a ring through the form and its children, so the walk ends when it comes
  // back to the form. It also passes widgets that Tab skips, such as labels, hence the test of the
  // focus policy.
  for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
    if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w);
  }
  EXPECT_EQ(tabOrder, (std::vector<QWidget*>{form.BrowseDestBtn, form.ExtractBtn, form.DestFileEdit}));
  // The size is known as soon as the window exists, while payloadHex is empty before an extraction
  // and, as later tests check, empty again after one.
  EXPECT_EQ(form.payloadSize, EmbeddedPayload().size);
  EXPECT_TRUE(form.payloadHex.empty());
}

TEST_F(ExtractSrcFormTest, ShownCentredOnTheScreenAndClosingOnlyHides) {
  form.show();
  ASSERT_TRUE(form.isVisible());
  const QRect screen = form.screen()->geometry();
  // The two centres may differ by two pixels in all, for instance one across and one down, because
  // halving an odd width or height has to round.
  EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
  // The form is a member of the fixture, so a close that deleted it would end in a second
  // destruction. It has to hide and stay usable.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.testAttribute(Qt::WA_DeleteOnClose));
  form.show();  // still there to show again
  EXPECT_TRUE(form.isVisible());
  form.hide();
}

TEST_F(ExtractSrcFormTest, BrowseCancelledChangesNothing) {
  dialogs.AnswerFile(std::nullopt);
  form.BrowseDestBtn->click();
  // A fatal check, since the next line takes a reference to the first entry and would read past
  // the end of an empty list.
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const ShownDialog& shown = dialogs.Shown()[0];
  EXPECT_EQ(shown.type, Type::SaveFile);
  EXPECT_EQ(shown.request.filter, "Compressed (*.zip)|*.zip");
  EXPECT_EQ(shown.request.initialName, "QRN_KVR_Src.zip");
  EXPECT_EQ(Dest(), "Click browse -->");
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
  // A disabled Extract button never takes "Click browse -->" for a path.
  form.ExtractBtn->click();
  // click() does nothing on a disabled button, so the cancelled save dialog is still the only one
  // recorded.
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// Opens the save dialog three times: first chosen, cancelled, second chosen. The name each later
// dialog starts on shows what the window remembered from the one before.
TEST_F(ExtractSrcFormTest, BrowseSetsTheDestinationAndKeepsTheChosenNameForNextTime) {
  const std::string first = folder.PathOf("first.zip"), second = folder.PathOf("second.zip");
  Choose(first);
  EXPECT_EQ(Dest(), first);
  EXPECT_TRUE(form.ExtractBtn->isEnabled());
  dialogs.AnswerFile(std::nullopt);
  form.BrowseDestBtn->click();
  Choose(second);
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  EXPECT_EQ(dialogs.Shown()[1].request.initialName, first);
  EXPECT_EQ(dialogs.Shown()[2].request.initialName, first);  // a cancel keeps the last choice
  EXPECT_EQ(Dest(), second);
  EXPECT_TRUE(form.ExtractBtn->isEnabled());
}

#ifdef QUARNEL_PAYLOAD_ZIP

// The path of the archive, not its content; the macro is defined only in builds that carry a
// payload.
const std::string BuildZip = QUARNEL_PAYLOAD_ZIP;

TEST_F(ExtractSrcFormTest, ExtractionWritesTheArchiveTheBuildMade) {
  const std::string dest = folder.PathOf("QRN_KVR_Src.zip");
  Choose(dest);
  // Starts as the ordinary pointer, so the hourglass check below fails if no box is shown at all.
  // The hook is set after Choose, which keeps the save dialog out of the sample.
  CursorShape cursorDuringDone = CursorShape::Default;
  dialogs.onShow = [&](const ShownDialog&) { cursorDuringDone = WidgetCursor(form); };
  form.ExtractBtn->click();

  EXPECT_EQ(Texts(), std::vector<std::string>{"Done!"});
  EXPECT_EQ(dialogs.Shown().back().kind, MessageKind::Plain);
  // The hourglass is still up while the "Done!" box is open and is gone once click() has returned.
  EXPECT_EQ(cursorDuringDone, CursorShape::Hourglass);
  EXPECT_EQ(WidgetCursor(form), CursorShape::Default);
  // A finished extraction disables the button; a destination has to be chosen again before the
  // next one.
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
  EXPECT_TRUE(form.payloadHex.empty());

  const std::string written = ReadBytes(dest);
  EXPECT_EQ(written.size(), static_cast<std::size_t>(form.payloadSize));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole archives into the log.
  EXPECT_TRUE(written == ReadBytes(BuildZip)) << "extracted archive differs from " << BuildZip;

  // A real zip tool reads it and finds the project's own sources, nothing generated.
  int status;
  const std::string listing = RunCommand("unzip -l " + Quoted(dest), status);
  ASSERT_EQ(status, 0) << listing;
  for (const char* name : {"Quarnel/CMakeLists.txt", "Quarnel/game/Board.h", "Quarnel/README.md",
                           "Quarnel/ui/extract/TExtractSrcForm.cpp", "Quarnel/Makefile"}) {
    // unzip puts the name last on its line, so the space before it and the line break after it
    // make the match cover the whole entry: "Quarnel/Makefile.old" would not count as
    // "Quarnel/Makefile".
    EXPECT_NE(listing.find(std::string(" ") + name + "\n"), std::string::npos) << name;
  }
  // These two are searched without a line end, so an entry at any depth below such a folder is
  // found.
  EXPECT_EQ(listing.find("Quarnel/build/"), std::string::npos);
  EXPECT_EQ(listing.find("/.git/"), std::string::npos);
}

TEST_F(ExtractSrcFormTest, TwoExtractionsToTwoDestinationsAreIdentical) {
  const std::string one = folder.PathOf("one.zip"), two = folder.PathOf("two.zip");
  Choose(one);
  form.ExtractBtn->click();
  // Needed for more than the new name: the first extraction left the button disabled, and choosing
  // a destination enables it again.
  Choose(two);
  form.ExtractBtn->click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Done!", "Done!"}));
  // Without the size check, two files that were both empty would pass as identical.
  EXPECT_EQ(ReadBytes(one).size(), static_cast<std::size_t>(form.payloadSize));
  EXPECT_TRUE(ReadBytes(one) == ReadBytes(two));
}

#endif  // QUARNEL_PAYLOAD_ZIP

// The overwrite question, answered every way, on the small payload.
class OverwriteTest : public ExtractSrcFormTest {
 protected:
  // Puts a 35-byte file at the destination before the window is told about it. The save dialog's
  // record is then cleared, so the overwrite question is entry 0 in the tests below.
  OverwriteTest() : ExtractSrcFormTest(SmallPayload) {
    WriteBytes(existing, "older file, longer than the archive");
    Choose(existing);
    dialogs.Clear();
  }
  // Both paths are set after the base class has made its folder and before the constructor body
  // uses them. Nothing is created at other, so choosing it raises no second question.
  const std::string existing = folder.PathOf("existing.zip");
  const std::string other = folder.PathOf("other.zip");
};

TEST_F(OverwriteTest, YesReplacesTheFileEntirely) {
  dialogs.AnswerMessage(MessageResult::Yes);
  form.ExtractBtn->click();
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const ShownDialog& question = dialogs.Shown()[0];
  EXPECT_EQ(question.text, OverwriteQuestion(existing));
  EXPECT_EQ(question.kind, MessageKind::Error);
  EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(dialogs.Shown()[1].text, "Done!");
  // 504B0304 is read in pairs: 50 is P, 4B is K, then the bytes 3 and 4. The equality also proves
  // truncation, as a plain overwrite would leave 31 old bytes behind these four.
  EXPECT_EQ(ReadBytes(existing), std::string("PK\3\4"));
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
}

TEST_F(OverwriteTest, NoThenAnotherNameWritesThatOneAndLeavesTheFirstAlone) {
  dialogs.AnswerMessage(MessageResult::No);
  dialogs.AnswerFile(other);
  form.ExtractBtn->click();
  // The question, the save dialog opened by the No, and "Done!".
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  EXPECT_EQ(dialogs.Shown()[1].type, Type::SaveFile);
  EXPECT_EQ(dialogs.Shown()[1].request.initialName, existing);
  EXPECT_EQ(dialogs.Shown()[2].text, "Done!");
  EXPECT_EQ(Dest(), other);
  EXPECT_EQ(ReadBytes(other), std::string("PK\3\4"));
  EXPECT_EQ(ReadBytes(existing), "older file, longer than the archive");
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
}

// The save dialog sees through links and takes a dangling one for a new name; the window asks about it.
TEST_F(OverwriteTest, DanglingLinkChosenAfterNoIsAskedAboutNotWrittenThrough) {
  // The target is never created, so a check that follows the link would report that nothing exists
  // there.
  const std::string link = folder.PathOf("link.zip");
  const std::string target = folder.PathOf("target.zip");
  test::FileKinds().Link(link, target);
  dialogs.AnswerMessage(MessageResult::No);
  dialogs.AnswerFile(link);
  dialogs.AnswerMessage(MessageResult::Cancel);
  form.ExtractBtn->click();
  // The name chosen after a No goes through the same question as the first one did, and Cancel at
  // this second question ends the extraction.
  EXPECT_EQ(Texts(), (std::vector<std::string>{OverwriteQuestion(existing), OverwriteQuestion(link), Aborted}));
  EXPECT_FALSE(std::filesystem::exists(target)) << "written through the link without a question";
  // Giving up does not restore the earlier destination: the link chosen along the way stays in the
  // field, and the button stays enabled for another try.
  EXPECT_EQ(Dest(), link);
  EXPECT_TRUE(form.ExtractBtn->isEnabled());
}

// One way to decline: the answers to the message boxes in order, and whether a save dialog follows
// that is cancelled as well.
struct Declined {
  const char* name;
  std::vector<MessageResult> answers;
  bool saveDialogCancelled;
};

class OverwriteDeclined : public OverwriteTest, public ::testing::WithParamInterface<Declined> {};

TEST_P(OverwriteDeclined, AbortsLeavingTheFileAndTheButtonAsTheyWere) {
  for (MessageResult answer : GetParam().answers) dialogs.AnswerMessage(answer);
  if (GetParam().saveDialogCancelled) dialogs.AnswerFile(std::nullopt);
  form.ExtractBtn->click();
  // Both cases give the same two texts, since a save dialog adds none. That it was opened after
  // the No shows in AllAnswersUsed() below.
  EXPECT_EQ(Texts(), (std::vector<std::string>{OverwriteQuestion(existing), Aborted}));
  // Declining is no failure, so the closing box is a plain one, unlike the question before it,
  // which is shown as an error.
  EXPECT_EQ(dialogs.Shown().back().kind, MessageKind::Plain);
  EXPECT_EQ(ReadBytes(existing), "older file, longer than the archive");
  EXPECT_EQ(Dest(), existing);
  EXPECT_TRUE(form.ExtractBtn->isEnabled());
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteDeclined,
                         ::testing::Values(Declined{"Cancel", {MessageResult::Cancel}, false},
                                           Declined{"NoThenCancelledDialog", {MessageResult::No}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SmallPayloadTest : public ExtractSrcFormTest {
 protected:
  // Starts with no destination chosen and no file in the folder, unlike OverwriteTest.
  SmallPayloadTest() : ExtractSrcFormTest(SmallPayload) {}
};

TEST_F(SmallPayloadTest, DestinationInAMissingFolderCannotBeOpened) {
  const std::string dest = folder.PathOf("no/such/folder/QRN_KVR_Src.zip");
  Choose(dest);
  form.ExtractBtn->click();
  // The record was not cleared after Choose, so entry 0 is the save dialog and entry 1 the message
  // about the open.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const ShownDialog& box = dialogs.Shown()[1];
  EXPECT_EQ(box.text,
            "Unable to open / create file for writing:\n\n" + dest + "\n\nPlease make sure the disk is accessible.");
  EXPECT_EQ(box.kind, MessageKind::Error);
  EXPECT_EQ(box.buttons, MessageButtons::Ok);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("no")));
  // A failed open disables the button, whereas a declined overwrite leaves it enabled.
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
  EXPECT_EQ(WidgetCursor(form), CursorShape::Default);
}

TEST_F(SmallPayloadTest, FailedWriteShowsTheErrorBoxesNeverDone) {
  // On Linux /dev/full can be opened for writing, but writes to it fail for lack of space. The
  // extraction thus gets past the open and fails while writing.
  Choose(test::FullDevice);
  dialogs.Clear();
  form.ExtractBtn->click();  // a device is no file to be replaced: no question
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const ShownDialog& error = dialogs.Shown()[0];
  EXPECT_EQ(error.type, Type::ErrorBox);
  // Only the device name and the system's reason are looked for; the wording around them is left
  // open.
  EXPECT_NE(error.text.find("/dev/full"), std::string::npos) << error.text;
  EXPECT_NE(error.text.find("No space left on device"), std::string::npos) << error.text;
  EXPECT_EQ(dialogs.Shown()[1].text, FunctionError);
  EXPECT_EQ(dialogs.Shown()[1].kind, MessageKind::Error);
  for (const std::string& text : Texts()) EXPECT_NE(text, "Done!");
  EXPECT_FALSE(form.ExtractBtn->isEnabled());
  EXPECT_EQ(WidgetCursor(form), CursorShape::Default);
  // The cleanup happens on failure too: the pointer is back to normal and the decoded text is
  // gone, just as after a success.
  EXPECT_TRUE(form.payloadHex.empty());
}

// What stands at the destination decides whether the person is asked: only a file or a link would be
// replaced. A folder, and a FIFO that nobody reads, go straight to the open's message, at once.
struct DestinationKind {
  const char* name;
  std::function<void(const std::string&)> make;  // puts it at the path
  std::vector<std::string> texts;                // of the boxes shown; "?" for the overwrite question
};

// GoogleTest finds this by its name and argument types and prints the case's name in messages,
// where it would otherwise dump the raw bytes of the struct.
void PrintTo(const DestinationKind& kind, std::ostream* out) { *out << kind.name; }

class DestinationKindTest : public SmallPayloadTest, public ::testing::WithParamInterface<DestinationKind> {};

// Opening a FIFO for writing normally blocks until something opens it for reading, so a plain open
// would hang the window on the FIFO case.
TEST_P(DestinationKindTest, AsksOnlyAboutWhatAWriteWouldReplaceAndNeverWaits) {
  const std::string dest = folder.PathOf("dest");
  GetParam().make(dest);
  Choose(dest);
  dialogs.Clear();
  std::vector<std::string> expected;
  // Turns the short marks into full texts. For {"?", Aborted} one Cancel is queued and the
  // question about dest is expected, followed by the abort text. For {"unable"} no answer is
  // queued, because no question may come up.
  for (const std::string& text : GetParam().texts) {
    if (text == "?") dialogs.AnswerMessage(MessageResult::Cancel);
    expected.push_back(text == "?"        ? OverwriteQuestion(dest)
                       : text == "unable" ? "Unable to open / create file for writing:\n\n" + dest +
                                                "\n\nPlease make sure the disk is accessible."
                                          : text);
  }
  {
    // Should the open wait for a reader, the watchdog becomes one, and the test fails instead of hanging.
    const test::FifoWatchdog watchdog(dest);
    form.ExtractBtn->click();
    EXPECT_FALSE(watchdog.Fired()) << "the extraction waited on the destination";
  }
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

// Both links are asked about, whether the target is missing or a folder: the link itself counts,
// not what it leads to.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DestinationKindTest,
    ::testing::Values(
        DestinationKind{"Folder", [](const std::string& p) { test::FileKinds().Folder(p); }, {"unable"}},
        DestinationKind{"FifoWithoutReader", [](const std::string& p) { test::FileKinds().Fifo(p); }, {"unable"}},
        DestinationKind{
            "DanglingLink", [](const std::string& p) { test::FileKinds().Link(p, p + "-target"); }, {"?", Aborted}},
        DestinationKind{
            "LinkToAFolder", [](const std::string& p) { test::FileKinds().Link(p, "/tmp"); }, {"?", Aborted}}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged payload is reported through the same boxes and never written as if whole.
struct Damaged {
  // The last field is a part of the error box's text, not the whole of it.
  const char* name;
  Payload payload;
  const char* expected;
};

class DamagedPayload : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedPayload, ShowsTheErrorBoxesAndWritesNothing) {
  // The same objects in the same order as in ExtractSrcFormTest, made here because the payload
  // comes from the test's parameter.
  ScriptedDialogs dialogs;
  DialogsOverride installed(dialogs);
  TempFolder folder;
  TExtractSrcForm form(GetParam().payload);
  const std::string dest = folder.PathOf("out.zip");
  dialogs.AnswerFile(dest);
  form.BrowseDestBtn->click();
  form.ExtractBtn->click();
  // The save dialog, the error box with the cause, and the box that names the function.
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  EXPECT_EQ(dialogs.Shown()[1].type, Type::ErrorBox);
  EXPECT_NE(dialogs.Shown()[1].text.find(GetParam().expected), std::string::npos) << dialogs.Shown()[1].text;
  EXPECT_EQ(dialogs.Shown()[2].text, FunctionError);
  EXPECT_EQ(ReadBytes(dest), "");
  EXPECT_EQ(WidgetCursor(form), CursorShape::Default);
}

// Lines are separated by a carriage return and must hold whole pairs: OddLine would give the right
// four bytes if its lines were joined, yet 504 alone is refused. TooShort decodes to three bytes
// and TooLong to five, against a declared four.
INSTANTIATE_TEST_SUITE_P(Payloads, DamagedPayload,
                         ::testing::Values(Damaged{"BadDigit", {"504B\r03G4", 4}, "invalid hex pairs at line 2"},
                                           Damaged{"OddLine", {"504\rB0304", 4}, "invalid hex pairs at line 1"},
                                           Damaged{"TooShort", {"504B03", 4}, "do not hold 4 bytes"},
                                           Damaged{"TooLong", {"504B0304\r05", 4}, "do not hold 4 bytes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a payload worth the name (3 bytes or less) the Extract button does nothing at all.
class NoPayload : public ::testing::TestWithParam<Payload> {};

TEST_P(NoPayload, ExtractDoesNothing) {
  ScriptedDialogs dialogs;
  DialogsOverride installed(dialogs);
  TempFolder folder;
  TExtractSrcForm form(GetParam());
  const std::string dest = folder.PathOf("QRN_KVR_Src.zip");
  dialogs.AnswerFile(dest);
  form.BrowseDestBtn->click();
  // Choosing a destination enables the button whatever the payload holds, so the click below does
  // reach the handler.
  ASSERT_TRUE(form.ExtractBtn->isEnabled());
  form.ExtractBtn->click();
  EXPECT_EQ(dialogs.Shown().size(), 1u);  // the save dialog only
  EXPECT_FALSE(std::filesystem::exists(dest));
  // Nothing was attempted, so the button keeps its state, unlike after a success or a failed
  // write.
  EXPECT_TRUE(form.ExtractBtn->isEnabled());
}

// The second case sits on the limit: its three bytes are valid hex and match the declared size, so
// the size alone stops it. SmallPayload, one byte longer, is extracted.
INSTANTIATE_TEST_SUITE_P(Sizes, NoPayload, ::testing::Values(Payload{}, Payload{"504B03", 3}));

#ifndef QUARNEL_PAYLOAD_ZIP
// Built with QUARNEL_WITH_PAYLOAD off: the program carries nothing.
TEST(BuiltWithoutPayload, WindowHasNothingToExtract) {
  EXPECT_EQ(EmbeddedPayload().size, 0);
  EXPECT_TRUE(EmbeddedPayload().lines.empty());
  TExtractSrcForm form;
  // Three is the largest size at which the Extract button does nothing, as NoPayload shows.
  EXPECT_LE(form.payloadSize, 3);
}
#endif

}  // namespace
}  // namespace quarnel
