// Conversions run from the window: the states around them, Stop while they run, the overwrite question,
// the progress field after each outcome, and round trips through both buttons.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

#include "ConverterWindowFixture.h"
#include "platform/Cursors.h"
#include "tests/support/FileKinds.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel::test {
namespace {

using Colour = WindowTexts::Colour;

using ConversionTest = ConverterWindowTest;

TEST_F(ConversionTest, EnabledStatesThroughTheWholeLifecycle) {
  EXPECT_EQ(Enabled(), StartState());

  const std::string binary = Write("data.bin", RandomBytes(1000));
  ChooseSource(binary);
  EXPECT_EQ(Enabled(), OtherFileState());

  std::set<std::string> whileConverting;
  CursorShape cursorWhileConverting = CursorShape::Default;
  form->onPump = [&](int) {
    whileConverting = Enabled();
    cursorWhileConverting = ScreenCursor();
  };
  form->ConvertToHexBtn->click();
  EXPECT_EQ(whileConverting, ConvertingState());
  EXPECT_EQ(cursorWhileConverting, CursorShape::Busy);
  EXPECT_EQ(ScreenCursor(), CursorShape::Default);
  EXPECT_EQ(Enabled(), OtherFileState());

  ChooseSource(PathOf("data.hex.txt"));
  EXPECT_EQ(Enabled(), HexFileState());
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), binary);

  // Hex-to-binary has no progress point below 31,068 lines; the state shows in the overwrite question.
  std::set<std::string> whileAsking;
  dialogs.onShow = [&](const ShownDialog&) { whileAsking = Enabled(); };
  dialogs.AnswerMessage(MessageResult::Yes);
  form->ConvertToBinBtn->click();
  EXPECT_EQ(whileAsking, ConvertingState());
  EXPECT_EQ(form->ProgressEdit->text(), "Process completed - Lines converted: 42 - Bin bytes written: 1000");
  // After a conversion the spin edit is on, whatever the source.
  std::set<std::string> afterHexToBin = HexFileState();
  afterHexToBin.insert("HexPairsCSpinEdit");
  EXPECT_EQ(Enabled(), afterHexToBin);
}

TEST_F(ConversionTest, StopDuringBinaryToHexEndsAtThatProgressPoint) {
  const std::string original = RandomBytes(1'000'000);
  ChooseSource(Write("big.bin", original));
  form->HexPairsCSpinEdit->setValue(40);
  // A person clicks Stop while the third progress point lets events through; a click on the disabled
  // source Browse button at the same time does nothing.
  form->onPump = [&](int pump) {
    if (pump == 3) {
      PostClick(form->BrowseSrcBtn);
      PostClick(form->StopBtn);
    }
  };
  form->ConvertToHexBtn->click();

  EXPECT_EQ(form->progressAtPumps, (std::vector<std::string>{"", std::string(10, '-'), std::string(20, '-')}));
  EXPECT_EQ(form->ProgressEdit->text(), "20% - Process cancelled by user.");
  EXPECT_EQ(form->ProgressColour(), WindowTexts::BusyColour);
  EXPECT_TRUE(form->stopRequested);
  EXPECT_EQ(dialogs.Shown().size(), 1u);  // the one OpenDlg of ChooseSource
  EXPECT_EQ(Enabled(), OtherFileState());

  // 200,000 bytes make 410,000 characters of hex text, less than one whole work-buffer load, so only
  // the header and the name reached the file.
  EXPECT_EQ(ReadBytes(PathOf("big.hex.txt")), Header + "\r\nbig.bin\r\n");

  // The next conversion clears the request and runs to its end.
  form->onPump = nullptr;
  dialogs.AnswerMessage(MessageResult::Yes);
  form->ConvertToHexBtn->click();
  EXPECT_FALSE(form->stopRequested);
  EXPECT_EQ(form->ProgressEdit->text(), "100% - Process completed. Hex bytes written: 2000000 (correct count)");
}

// The program asked to end (File, Exit in the main window) while a conversion to a file runs: the
// conversion runs to its end, so the file is whole (end marker included) when the program ends, never a
// prefix that the window's own to-bin would take for the whole data.
TEST_F(ConversionTest, RequestToEndTheProgramLetsTheConversionRunToItsEnd) {
  // Keeps the request from really ending anything here; installed first, so it sees the event last.
  struct SwallowQuit : QObject {
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
  } swallow;
  QCoreApplication::instance()->installEventFilter(&swallow);
  const std::string original = RandomBytes(1'000'000);
  ChooseSource(Write("big.bin", original));
  form->onPump = [&](int pump) {
    if (pump == 2) {
      QEvent quit(QEvent::Quit);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    }
  };
  form->ConvertToHexBtn->click();
  QCoreApplication::instance()->removeEventFilter(&swallow);

  EXPECT_EQ(form->progressAtPumps.size(), 10u);
  EXPECT_EQ(form->ProgressEdit->text(), "100% - Process completed. Hex bytes written: 2000000 (correct count)");
  const std::string hex = ReadBytes(PathOf("big.hex.txt"));
  EXPECT_EQ(hex.substr(hex.size() - 4), "\r\nZZ");
  // The same conversion undisturbed, for comparison.
  form->onPump = nullptr;
  ChooseDestination(PathOf("calm.hex.txt"));
  form->ConvertToHexBtn->click();
  EXPECT_TRUE(ReadBytes(PathOf("calm.hex.txt")) == hex) << "not the whole conversion";
}

TEST_F(ConversionTest, StopDuringHexToBinaryEndsAtThatProgressPoint) {
  // One pair a line: 100,000 pair lines pass progress points at lines 31,068, 62,136 and 93,204.
  const std::string original = RandomBytes(100'000);
  ChooseSource(Write("lines.bin", original));
  form->HexPairsCSpinEdit->setValue(1);
  form->ConvertToHexBtn->click();
  ASSERT_EQ(form->ProgressEdit->text(), "100% - Process completed. Hex bytes written: 200000 (correct count)");
  std::filesystem::rename(PathOf("lines.bin"), PathOf("original.bin"));

  ChooseSource(PathOf("lines.hex.txt"));
  form->progressAtPumps.clear();
  form->onPump = [&](int pump) {
    if (pump == 2) PostClick(form->StopBtn);
  };
  form->ConvertToBinBtn->click();

  auto pairAt = [&](std::size_t line) {
    static const char digits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(original[line - 3]);
    return std::string{digits[byte >> 4], digits[byte & 15]};
  };
  ASSERT_EQ(form->progressAtPumps.size(), 2u);
  EXPECT_EQ(form->progressAtPumps[0], "Processing line: 31068 - Value: " + pairAt(31068));
  EXPECT_EQ(form->progressAtPumps[1], "Processing line: 62136 - Value: " + pairAt(62136));
  EXPECT_EQ(form->ProgressEdit->text(), "Processing line: 62136 - Process cancelled by user.");
  EXPECT_EQ(form->ProgressColour(), WindowTexts::BusyColour);
  // Fewer bytes than one whole work-buffer load were decoded: nothing reached the file.
  EXPECT_EQ(ReadBytes(PathOf("lines.bin")), "");
  EXPECT_EQ(Enabled(), [] {
    auto s = HexFileState();
    s.insert("HexPairsCSpinEdit");
    return s;
  }());
}

// One data line of 2,000,000 bytes: the window lets its events in within the line, and a click on Stop
// there ends the conversion as stopped, the whole work-buffer loads before it written.
TEST_F(ConversionTest, StopInsideOneLongLineEndsTheConversionThere) {
  const std::string line(4'000'000, 'C');
  ChooseSource(Write("long.hex.txt", Header + "\r\nlong.bin\r\n" + line + "\r\nZZ"));
  form->progressAtPumps.clear();
  form->onPump = [&](int pump) {
    if (pump == 1) PostClick(form->StopBtn);
  };
  form->ConvertToBinBtn->click();
  ASSERT_EQ(form->progressAtPumps.size(), 1u);
  EXPECT_EQ(form->progressAtPumps[0], "Processing line: 3 - Value: " + line.substr(0, 10'002));
  EXPECT_EQ(form->ProgressEdit->text(), "Processing line: 3 - Process cancelled by user.");
  EXPECT_EQ(form->ProgressColour(), WindowTexts::BusyColour);
  EXPECT_EQ(ReadBytes(PathOf("long.bin")), std::string(500'000, '\xCC'));
}

TEST_F(ConversionTest, DestinationChosenInSaveDialogIsNotAskedAboutAgainUntilANewSource) {
  const std::string source = Write("photo.jpg", "JFIF");
  const std::string existing = Write("taken.txt", "keep?");
  ChooseSource(source);
  ChooseDestination(existing);  // SaveDlg itself has asked
  EXPECT_FALSE(form->confirmOverwrite);

  form->ConvertToHexBtn->click();
  EXPECT_FALSE(AskedYesNoCancel());
  EXPECT_EQ(ReadBytes(existing), Header + "\r\nphoto.jpg\r\n4A464946\r\nZZ");

  // Browsing a source, even the same one, brings the question back.
  ChooseSource(source);
  EXPECT_TRUE(form->confirmOverwrite);
  ChooseDestination(existing);
  ChooseSource(source);
  Write("photo.hex.txt", "old");
  dialogs.AnswerMessage(MessageResult::Yes);
  form->ConvertToHexBtn->click();
  ASSERT_TRUE(AskedYesNoCancel());
  EXPECT_EQ(dialogs.Texts().back(),
            "Destination file already exists:\n\n" + PathOf("photo.hex.txt") + "\n\nOverwrite this file?");
  EXPECT_EQ(ReadBytes(PathOf("photo.hex.txt")), Header + "\r\nphoto.jpg\r\n4A464946\r\nZZ");
}

TEST_F(ConversionTest, AnotherNameChosenAtTheOverwriteQuestionShowsInTheDestinationWhileVisible) {
  const std::string source = Write("photo.jpg", "JFIF");
  Write("photo.hex.txt", "old");
  ChooseSource(source);

  // Hidden: the field keeps its text, the conversion still writes to the chosen name.
  dialogs.AnswerMessage(MessageResult::No);
  dialogs.AnswerFile(PathOf("hidden.hex.txt"));
  form->ConvertToHexBtn->click();
  EXPECT_EQ(dialogs.Shown().back().request.initialName, PathOf("photo.hex.txt"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("photo.hex.txt"));
  EXPECT_EQ(ReadBytes(PathOf("hidden.hex.txt")), Header + "\r\nphoto.jpg\r\n4A464946\r\nZZ");
  EXPECT_EQ(ReadBytes(PathOf("photo.hex.txt")), "old");

  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  dialogs.AnswerMessage(MessageResult::No);
  dialogs.AnswerFile(PathOf("shown.hex.txt"));
  form->ConvertToHexBtn->click();
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("shown.hex.txt"));
  EXPECT_EQ(ReadBytes(PathOf("shown.hex.txt")), Header + "\r\nphoto.jpg\r\n4A464946\r\nZZ");
}

// A dangling link at the destination is a file that a write would replace, wherever the link points.
// The save dialog takes it for a new name and asks nothing, so the conversion asks, whether the link
// was chosen with the Browse button or at the conversion's own question.
class DanglingLinkTest : public ConverterWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DanglingLinkTest, ChosenInTheSaveDialogItIsAskedAboutNotWrittenThrough) {
  const bool chosenAtTheQuestion = GetParam();
  const std::string link = PathOf("link.hex.txt");
  const std::string target = PathOf("target.txt");
  test::FileKinds().Link(link, target);
  ChooseSource(Write("a.bin", "abc"));
  if (chosenAtTheQuestion) {
    Write("a.hex.txt", "old");
    dialogs.AnswerMessage(MessageResult::No);
    dialogs.AnswerFile(link);
  } else {
    ChooseDestination(link);
  }
  TakeTexts();
  dialogs.AnswerMessage(MessageResult::Cancel);
  form->ConvertToHexBtn->click();

  const std::vector<std::string> texts = TakeTexts();
  // The question about the link, then the plain box of the Cancel.
  ASSERT_GE(texts.size(), 2u) << "no question about the link";
  EXPECT_EQ(texts[texts.size() - 2], "Destination file already exists:\n\n" + link + "\n\nOverwrite this file?");
  EXPECT_EQ(form->ProgressEdit->text(), "Conversion aborted by user.");
  EXPECT_FALSE(std::filesystem::exists(target)) << "written through the link without a question";
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Routes, DanglingLinkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ChosenAtTheOverwriteQuestion" : "ChosenWithBrowse";
                         });

class OutcomeTest;

struct OutcomeCase {
  const char* label;
  bool toBinary;  // which button
  // Runs after the source was chosen, before the button is pressed.
  std::function<void(OutcomeTest&)> prepare;
  std::string source;  // file name in the folder
  std::string content;
  std::string progress;
  Colour colour;
};

std::ostream& operator<<(std::ostream& out, const OutcomeCase& c) { return out << c.label; }

class OutcomeTest : public ConverterWindowTest, public ::testing::WithParamInterface<OutcomeCase> {
 public:
  using ConverterWindowTest::ChooseDestination;
  using ConverterWindowTest::PathOf;
  using ConverterWindowTest::Write;
  ScriptedDialogs& Dialogs() { return dialogs; }
};

TEST_P(OutcomeTest, ProgressFieldTellsTheOutcomeInItsColour) {
  const OutcomeCase& c = GetParam();
  ChooseSource(Write(c.source, c.content));
  if (c.prepare) c.prepare(*this);
  (c.toBinary ? form->ConvertToBinBtn : form->ConvertToHexBtn)->click();
  EXPECT_EQ(form->ProgressEdit->text().toStdString(), c.progress);
  EXPECT_EQ(form->ProgressColour(), c.colour);
  EXPECT_FALSE(form->StopBtn->isEnabled());
  EXPECT_TRUE(form->BrowseSrcBtn->isEnabled());
  EXPECT_EQ(ScreenCursor(), CursorShape::Default);
}

const Colour BusyText = WindowTexts::BusyColour;
const Colour WarningText = WindowTexts::WarningColour;
const Colour ErrorText = WindowTexts::ErrorColour;

std::function<void(OutcomeTest&)> Destination(const std::string& name) {
  return [name](OutcomeTest& t) { t.ChooseDestination(name.front() == '/' ? name : t.PathOf(name)); };
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"hex completed", false, nullptr, "a.bin", "abc",
                    "100% - Process completed. Hex bytes written: 6 (correct count)", BusyText},
        OutcomeCase{"hex of an empty file", false, nullptr, "e.bin", "",
                    "100% - Process completed. Hex bytes written: 0 (correct count)", BusyText},
        OutcomeCase{"source gone", false, [](OutcomeTest& t) { std::filesystem::remove(t.PathOf("a.bin")); }, "a.bin",
                    "abc", "Process aborted. No source file found.", WarningText},
        OutcomeCase{"overwrite cancelled", false,
                    [](OutcomeTest& t) {
                      t.Write("a.hex.txt", "old");
                      t.Dialogs().AnswerMessage(MessageResult::Cancel);
                    },
                    "a.bin", "abc", "Conversion aborted by user.", WarningText},
        OutcomeCase{"destination is the source", false, Destination("a.bin"), "a.bin", "abc",
                    "Process aborted. Destination is the source file.", WarningText},
        OutcomeCase{"destination folder missing", false, Destination("no/such/folder/a.hex.txt"), "a.bin", "abc",
                    "Error opening / creating destination file.", ErrorText},
        OutcomeCase{"disk full", false, Destination("/dev/full"), "a.bin", "abc",
                    "0% - Error occured. Process stopped.", ErrorText},
        OutcomeCase{"binary completed", true, nullptr, "hi.hex.txt", Header + "\r\nhi.bin\r\n4869\r\r\n21\r\nZZ",
                    "Process completed - Lines converted: 4 - Bin bytes written: 3", BusyText},
        OutcomeCase{
            "binary cut short", true, nullptr, "cut.hex.txt", Header + "\r\ncut.bin\r\n4869\r\r\n21",
            "Process completed - Lines converted: 4 - Bin bytes written: 3 (end marker ZZ missing: the text may "
            "be cut short)",
            WarningText},
        OutcomeCase{"header changed after choosing", true,
                    [](OutcomeTest& t) { t.Write("hi.hex.txt", "KVR_Hex1.1\r\nhi.bin\r\nZZ"); }, "hi.hex.txt",
                    Header + "\r\nhi.bin\r\nZZ",
                    "Preparing to convert... - Process stopped. Invalid or corrupt hex file.", ErrorText},
        OutcomeCase{
            "odd-length line", true, nullptr, "odd.hex.txt", Header + "\r\nodd.bin\r\n4869\r\r\n4869\r\r\nABC\r\nZZ",
            "Error - Process cancelled. Invalid hex pairs encountered at line: 5 - Line value: ABC", ErrorText}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) {
      std::string name;
      for (const char* p = info.param.label; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

// What the progress field shows behind an outcome's box: the invalid-pairs result is there already, in
// red, quoting the line the box names; every other box stands in front of the busy text, and the field
// changes once it is answered.
TEST_F(ConversionTest, ProgressFieldBehindTheOutcomeBox) {
  std::vector<std::string> behind;
  dialogs.onShow = [&](const ShownDialog& shown) {
    if (shown.type == ShownDialog::Type::Message) behind.push_back(form->ProgressEdit->text().toStdString());
  };
  ChooseSource(Write("odd.hex.txt", Header + "\r\nodd.bin\r\n4869\r\r\nABC\r\nZZ"));
  form->ConvertToBinBtn->click();
  EXPECT_EQ(behind, std::vector<std::string>{
                        "Error - Process cancelled. Invalid hex pairs encountered at line: 4 - Line value: ABC"});

  behind.clear();
  ChooseSource(Write("hi.hex.txt", Header + "\r\nhi.bin\r\nZZ"));
  Write("hi.hex.txt", "KVR_Hex1.1\r\nhi.bin\r\nZZ");
  form->ConvertToBinBtn->click();
  EXPECT_EQ(behind, std::vector<std::string>{"Preparing to convert..."});
  EXPECT_EQ(form->ProgressEdit->text(), "Preparing to convert... - Process stopped. Invalid or corrupt hex file.");
}

TEST_F(ConversionTest, RealBinaryFileRoundTripsThroughBothButtonsByteForByte) {
  // The first megabyte of this test program: machine code, tables and strings, every kind of byte.
  const std::string original = ReadBytes("/proc/self/exe").substr(0, 1'000'000);
  ASSERT_EQ(original.size(), 1'000'000u);
  const std::string binary = Write("tool.bin", original);
  ChooseSource(binary);
  form->HexPairsCSpinEdit->setValue(37);
  form->ConvertToHexBtn->click();
  EXPECT_EQ(form->ProgressEdit->text().toStdString(),
            "100% - Process completed. Hex bytes written: " + std::to_string(2 * original.size()) + " (correct count)");
  const std::string hex = ReadBytes(PathOf("tool.hex.txt"));
  EXPECT_EQ(hex.substr(0, 12 + 10), Header + "\r\ntool.bin\r\n");
  EXPECT_EQ(hex.substr(22 + 74, 3), "\r\r\n");  // 37 pairs a line

  std::filesystem::rename(binary, PathOf("original.bin"));
  ChooseSource(PathOf("tool.hex.txt"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), binary);
  form->ConvertToBinBtn->click();
  const std::size_t pairLines = (original.size() + 36) / 37;
  EXPECT_EQ(form->ProgressEdit->text().toStdString(),
            "Process completed - Lines converted: " + std::to_string(pairLines + 2) +
                " - Bin bytes written: " + std::to_string(original.size()));
  EXPECT_TRUE(ReadBytes(binary) == original) << "restored file differs from the original";
}

}  // namespace
}  // namespace quarnel::test
