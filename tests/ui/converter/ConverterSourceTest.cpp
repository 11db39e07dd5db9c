// Choosing a source and a destination: recognising a hex file by its first line, the destination
// proposed for each kind of source, what a source that cannot be read does, and cancelled dialogs.
#include <sys/stat.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ConverterWindowFixture.h"
#include "tests/support/FileKinds.h"
#include "tests/support/WholeFile.h"
#include "ui/converter/DestinationProposal.h"

namespace quarnel::test {
namespace {

struct ProposalCase {
  const char* label;
  const char* file;  // inside the test's folder
  std::string content;
  const char* proposal;  // inside the test's folder
  bool isHexFile;
};

std::ostream& operator<<(std::ostream& out, const ProposalCase& c) { return out << c.label; }

class ProposalTest : public ConverterWindowTest, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ProposalTest, ChosenSourceProposesItsDestinationAndOffersOneConversion) {
  const ProposalCase& c = GetParam();
  const std::string source = Write(c.file, c.content);
  ChooseSource(source);

  EXPECT_EQ(form->SrcFileEdit->text().toStdString(), source);
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf(c.proposal));
  EXPECT_EQ(form->SaveDlg.initialName, PathOf(c.proposal));
  EXPECT_EQ(Enabled(), c.isHexFile ? HexFileState() : OtherFileState());
  EXPECT_TRUE(dialogs.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ProposalTest,
    ::testing::Values(
        ProposalCase{"picture", "photo.jpg", "\xFF\xD8\xFF\xE0", "photo.hex.txt", false},
        ProposalCase{"only the last extension goes", "archive.tar.gz", "\x1F\x8B", "archive.tar.hex.txt", false},
        ProposalCase{"no extension", "README", "read me\n", "README.hex.txt", false},
        ProposalCase{"dot in the folder only", "v1.2/README", "read me\n", "v1.2/README.hex.txt", false},
        ProposalCase{"hidden file keeps its name", ".profile", "PATH=x\n", ".profile.hex.txt", false},
        ProposalCase{"hex name without header", "notes.hex.txt", "4869\r\nZZ", "notes.hex.hex.txt", false},
        ProposalCase{"header in other case", "lower.txt", "kvr_hex1.0\r\ndata.bin\r\nZZ", "lower.hex.txt", false},
        ProposalCase{"header with trailing blank", "blank.txt", Header + " \r\ndata.bin\r\nZZ", "blank.hex.txt", false},
        ProposalCase{"header after a blank", "lead.txt", " " + Header + "\r\ndata.bin\r\nZZ", "lead.hex.txt", false},
        ProposalCase{"empty file", "empty.dat", "", "empty.hex.txt", false},
        ProposalCase{"hex file names its source", "whatever.txt", Header + "\r\ndata.bin\r\n4869\r\r\nZZ", "data.bin",
                     true},
        ProposalCase{"hex file in a subfolder", "sub/x.hex.txt", Header + "\ndata.bin\nZZ", "sub/data.bin", true},
        ProposalCase{"header line alone", "alone.hex.txt", Header, "", true},
        ProposalCase{"header and empty name", "noname.hex.txt", Header + "\r\n\r\nZZ", "", true},
        ProposalCase{"name climbing out", "up.hex.txt", Header + "\r\n../../x\r\nZZ", "x", true},
        ProposalCase{"name with a Windows folder", "win.hex.txt", Header + "\r\nC:\\Temp\\evil.bin\r\nZZ", "evil.bin",
                     true},
        ProposalCase{"name is the parent folder", "dots.hex.txt", Header + "\r\n..\r\nZZ", "", true},
        ProposalCase{"name is the folder itself", "dot.hex.txt", Header + "\r\n.\r\nZZ", "", true},
        ProposalCase{"name ending in a separator", "slash.hex.txt", Header + "\r\nsome/dir/\r\nZZ", "", true},
        ProposalCase{"text mode drops carriage returns", "cr.hex.txt", Header + "\r\r\nda\rta.bin\r\r\nZZ", "data.bin",
                     true},
        ProposalCase{"end-of-file byte ends the header", "eof.hex.txt",
                     Header + "\x1A"
                              "more",
                     "", true}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) {
      std::string name;
      for (const char* p = info.param.label; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST(DestinationProposal, SeparatorsOfEitherKindEndTheFolderPart) {
  EXPECT_EQ(HexDestinationFor("photo.jpg"), "photo.hex.txt");
  EXPECT_EQ(HexDestinationFor("a.b\\README"), "a.b\\README.hex.txt");
  EXPECT_EQ(BinaryDestinationFor("x.hex.txt", "data.bin"), "data.bin");
  EXPECT_EQ(BinaryDestinationFor("C:\\in\\x.hex.txt", "a/b\\c.bin"), "C:\\in\\c.bin");
}

// A name line longer than the lines the window reads is cut to its first 1,022 characters; a first
// line that long is no header however it starts.
TEST_F(ConverterWindowTest, LongLinesAreCutNotReadWhole) {
  const std::string longName(3000, 'n');
  ChooseSource(Write("long.hex.txt", Header + "\r\n" + longName + "\r\nZZ"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf(std::string(1022, 'n')));

  ChooseSource(Write("longheader.txt", Header + std::string(5000, ' ') + "\r\ndata.bin"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("longheader.hex.txt"));
}

TEST_F(ConverterWindowTest, SourceThatCannotBeOpenedShowsTheErrorAndKeepsTheEarlierChoice) {
  ChooseSource(Write("photo.jpg", "JFIF"));
  ChooseDestination(PathOf("chosen.txt"));
  ASSERT_FALSE(form->confirmOverwrite);
  TakeTexts();

  ChooseSource(PathOf("gone.bin"));
  EXPECT_EQ(TakeTexts(),
            std::vector<std::string>{"Unable to open file. Please make sure the disk / file is accessible."});
  EXPECT_EQ(dialogs.Shown().back().kind, MessageKind::Error);
  EXPECT_EQ(form->SrcFileEdit->text(), "Error loading file");
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("chosen.txt"));
  EXPECT_EQ(Enabled(), OtherFileState());
  // A source was chosen, so the overwrite question is back even though the file failed.
  EXPECT_TRUE(form->confirmOverwrite);

  // The buttons of the earlier source still work and pass the error text as the source path.
  form->ConvertToHexBtn->click();
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Source file not found: Error loading file\n\nConversion aborted."});
  EXPECT_EQ(form->ProgressEdit->text(), "Process aborted. No source file found.");
  EXPECT_EQ(Enabled(), OtherFileState());
}

// A FIFO would block the window in open() until some writer came along; it is refused at once.
TEST_F(ConverterWindowTest, FifoIsRefusedInsteadOfBlocking) {
  const std::string fifo = test::FileKinds().Fifo(PathOf("pipe"));
  ChooseSource(fifo);
  EXPECT_EQ(TakeTexts(),
            std::vector<std::string>{"Unable to open file. Please make sure the disk / file is accessible."});
  EXPECT_EQ(form->SrcFileEdit->text(), "Error loading file");
  EXPECT_EQ(Enabled(), StartState());
}

// A size is only a hint: a file under /proc reports 0 bytes and holds more. The window converts it
// whole and says honestly that the count differs from the size it measured.
TEST_F(ConverterWindowTest, AFileThatReportsNoSizeConvertsWholeWithAWrongCount) {
  const std::string content = ReadBytes("/proc/self/cmdline");  // this test program's command line
  ASSERT_FALSE(content.empty());
  ChooseSource("/proc/self/cmdline");
  ChooseDestination(PathOf("cmdline.hex.txt"));
  form->ConvertToHexBtn->click();
  EXPECT_EQ(form->ProgressEdit->text().toStdString(), "100% - Process completed. Hex bytes written: " +
                                                          std::to_string(2 * content.size()) + " (count NOT correct)");
  EXPECT_EQ(form->ProgressColour(), WindowTexts::WarningColour);
  EXPECT_TRUE(TakeTexts().empty());

  ChooseSource(PathOf("cmdline.hex.txt"));
  ChooseDestination(PathOf("back.bin"));
  form->ConvertToBinBtn->click();
  EXPECT_EQ(ReadBytes(PathOf("back.bin")), content);
}

TEST_F(ConverterWindowTest, CancelledDialogsChangeNothing) {
  struct Snapshot {
    QString source, destination, saveName;
    bool confirm;
    std::set<std::string> enabled;
    bool operator==(const Snapshot&) const = default;
  };
  auto snapshot = [this] {
    return Snapshot{form->SrcFileEdit->text(), form->DestFileEdit->text(),
                    QString::fromStdString(form->SaveDlg.initialName), form->confirmOverwrite, Enabled()};
  };

  // At start.
  Snapshot before = snapshot();
  dialogs.AnswerFile(std::nullopt);
  form->BrowseSrcBtn->click();
  EXPECT_TRUE(snapshot() == before);

  // With a source and a destination chosen in SaveDlg (confirmOverwrite false).
  ChooseSource(Write("photo.jpg", "JFIF"));
  ChooseDestination(PathOf("mine.txt"));
  before = snapshot();
  ASSERT_FALSE(before.confirm);
  dialogs.AnswerFile(std::nullopt);
  form->BrowseSrcBtn->click();
  EXPECT_TRUE(snapshot() == before);
  dialogs.AnswerFile(std::nullopt);
  form->BrowseDestBtn->click();
  EXPECT_TRUE(snapshot() == before);

  // With a source just chosen (confirmOverwrite true), the destination's dialog cancelled.
  ChooseSource(Write("hex.txt", Header + "\r\ndata.bin\r\nZZ"));
  before = snapshot();
  ASSERT_TRUE(before.confirm);
  dialogs.AnswerFile(std::nullopt);
  form->BrowseDestBtn->click();
  EXPECT_TRUE(snapshot() == before);
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(ConverterWindowTest, SaveDialogOpensOnTheNameProposedOrChosenLast) {
  ChooseSource(Write("photo.jpg", "JFIF"));
  ChooseDestination(PathOf("first.txt"));
  EXPECT_EQ(dialogs.Shown().back().request.initialName, PathOf("photo.hex.txt"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("first.txt"));
  ChooseDestination(PathOf("second.txt"));
  EXPECT_EQ(dialogs.Shown().back().request.initialName, PathOf("first.txt"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), PathOf("second.txt"));
}

}  // namespace
}  // namespace quarnel::test
