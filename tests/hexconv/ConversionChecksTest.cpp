// What both conversions do before they convert: the source check, the same-file refusal, the
// overwrite question and the open failures. Every case runs in both directions.
#include "hexconv/ConversionChecks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

// Runs each test once per direction, with the parameter choosing the converter inside Run. A test
// prepares files and scripts the answers in host_, calls Run, then compares the outcome, the boxes
// and progress text that host_ recorded, and the bytes on disk. The answers must be set before
// Run, because the conversion asks its questions during that call.
enum class Direction { ToHex, ToBin };

// GoogleTest finds this by the argument's namespace, so it must stay beside Direction for failures
// to name the direction in words.
void PrintTo(Direction d, std::ostream* out) { *out << (d == Direction::ToHex ? "to hex" : "to bin"); }

// HexTestDir is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConversionChecksTest : public HexTestDir, public ::testing::WithParamInterface<Direction> {
 protected:
  void SetUp() override {
    // The override replaces the base's SetUp, which would not run without this call.
    HexTestDir::SetUp();
    source_ = PathOf("source");
    // A valid source for either direction: a hex file is also any file.
    sourceBytes_ = "KVR_Hex1.0\r\nhi.bin\r\n4869\r\r\n21\r\nZZ";
    WriteBytes(source_, sourceBytes_);
  }

  Outcome Run(const std::string& destination, bool confirmOverwrite = true) {
    return Run(source_, destination, confirmOverwrite);
  }
  // The 25 pairs a line matter only towards hex and must agree with the 25 in Converted.
  Outcome Run(const std::string& source, const std::string& destination, bool confirmOverwrite) {
    if (GetParam() == Direction::ToHex) return ConvertBinToHex(host_, source, destination, 25, confirmOverwrite);
    return ConvertHexToBin(host_, source, destination, confirmOverwrite);
  }
  // What a completed conversion of source_ writes.
  std::string Converted() const {
    // Towards hex the whole text is plain data, header and marker included. Towards binary only
    // the data lines count: 4869 and 21 give the three bytes 48 69 21, although their line ends
    // differ.
    return GetParam() == Direction::ToHex ? ExpectedHexFile(sourceBytes_, "source", 25) : std::string("\x48\x69\x21");
  }
  void ExpectOutcomeShown(const std::string& text, WindowTexts::Colour colour) {
    EXPECT_EQ(host_.progress, text);
    EXPECT_EQ(host_.colour, colour);
  }

  ScriptedHost host_;
  std::string source_;
  std::string sourceBytes_;
};

// The path appears as it was passed in, not resolved: a link is named by its own path, not its
// target's.
const std::string OverwriteQuestion(const std::string& path) {
  return "Destination file already exists:\n\n" + path + "\n\nOverwrite this file?";
}

TEST_P(ConversionChecksTest, MissingSource) {
  std::string missing = PathOf("nothing here");
  EXPECT_EQ(Run(missing, PathOf("out"), true), Outcome::SourceMissing);
  EXPECT_EQ(host_.BoxTexts(),
            std::vector<std::string>{"Source file not found: " + missing + "\n\nConversion aborted."});
  ExpectOutcomeShown("Process aborted. No source file found.", WindowTexts::WarningColour);
  EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
}

TEST_P(ConversionChecksTest, OverwriteCancelledOrClosedLeavesTheDestination) {
  WriteBytes(PathOf("out"), "keep me");
  host_.answers = {MessageResult::Cancel};
  EXPECT_EQ(Run(PathOf("out")), Outcome::Declined);
  // Stops the test here if a box is missing, since the lines below index both.
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(host_.boxes[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(host_.boxes[0].text, OverwriteQuestion(PathOf("out")));
  EXPECT_EQ(host_.boxes[1].kind, MessageKind::Plain);
  EXPECT_EQ(host_.boxes[1].text, "Conversion process aborted.");
  // Cancel ends the matter at once; only No leads on to the save dialog.
  EXPECT_EQ(host_.saveDialogRuns, 0);
  ExpectOutcomeShown("Conversion aborted by user.", WindowTexts::WarningColour);
  EXPECT_EQ(ReadBytes(PathOf("out")), "keep me");
}

TEST_P(ConversionChecksTest, NoThenCancelledSaveDialogAborts) {
  WriteBytes(PathOf("out"), "keep me");
  // No save choice is scripted, so the dialog comes back without a name, and that counts as
  // declining just as Cancel does.
  host_.answers = {MessageResult::No};
  EXPECT_EQ(Run(PathOf("out")), Outcome::Declined);
  EXPECT_EQ(host_.saveDialogRuns, 1);
  EXPECT_EQ(host_.BoxTexts(),
            (std::vector<std::string>{OverwriteQuestion(PathOf("out")), "Conversion process aborted."}));
  ExpectOutcomeShown("Conversion aborted by user.", WindowTexts::WarningColour);
  EXPECT_EQ(ReadBytes(PathOf("out")), "keep me");
}

TEST_P(ConversionChecksTest, NoThenAnotherNameWritesThereAndShowsIt) {
  WriteBytes(PathOf("out"), "keep me");
  host_.answers = {MessageResult::No};
  host_.saveChoices = {PathOf("other")};
  EXPECT_EQ(Run(PathOf("out")), Outcome::Completed);
  // The host must be told the new name, so that what it shows matches the file really written.
  EXPECT_EQ(host_.destination, PathOf("other"));
  EXPECT_EQ(ReadBytes(PathOf("other")), Converted());
  EXPECT_EQ(ReadBytes(PathOf("out")), "keep me");
}

TEST_P(ConversionChecksTest, YesReplaces) {
  WriteBytes(PathOf("out"), "old");
  host_.answers = {MessageResult::Yes};
  EXPECT_EQ(Run(PathOf("out")), Outcome::Completed);
  // Compares the whole file, so a result appended to the old bytes would fail.
  EXPECT_EQ(ReadBytes(PathOf("out")), Converted());
}

TEST_P(ConversionChecksTest, NoQuestionWithoutConfirmOrWithoutAnExistingFile) {
  WriteBytes(PathOf("out"), "old");
  EXPECT_EQ(Run(PathOf("out"), false), Outcome::Completed);
  EXPECT_EQ(Run(PathOf("new"), true), Outcome::Completed);
  // One host serves both runs, so this covers the existing file without confirmation and the new
  // file with it.
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(ReadBytes(PathOf("out")), Converted());
}

TEST_P(ConversionChecksTest, SameFileIsRefusedHoweverItIsNamedAndStaysIntact) {
  kinds_.HardLink("hard link", source_);
  kinds_.Link("soft link", source_);
  // The folder must exist, or the path through sub/.. would not resolve to the source.
  kinds_.Folder("sub");
  // Comparing the path strings would catch only the first of these names. Were another let
  // through, opening it for writing could empty the source before it was read.
  for (const std::string& destination :
       {source_, PathOf("hard link"), PathOf("soft link"), PathOf("sub/../source"), PathOf(".//source")}) {
    // A fresh host each time, or the boxes of earlier names would add up and the exact comparison
    // would fail.
    host_ = ScriptedHost{};
    EXPECT_EQ(Run(destination, true), Outcome::SameFile) << destination;
    // Refused before the overwrite question is asked.
    EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Source and destination are the same file:\n\n" + destination +
                                                         "\n\nConversion aborted."});
    EXPECT_EQ(host_.boxes[0].kind, MessageKind::Error);
    ExpectOutcomeShown("Process aborted. Destination is the source file.", WindowTexts::WarningColour);
    EXPECT_EQ(ReadBytes(source_), sourceBytes_);
  }
}

// The system follows 40 symbolic links in one path and refuses the 41st (ELOOP). A chain the system
// follows to the source is the source; one link more names no file that can be opened, so it is no
// source either: the question is asked (it is a link), and the open then fails. The source stays whole.
TEST_P(ConversionChecksTest, ALinkChainAtTheSystemsDepthIsTheSourceAndOneMoreIsNothing) {
  const std::string atDepth = kinds_.LinkChain("at depth", source_, test::SystemLinkDepth);
  EXPECT_EQ(Run(atDepth, true), Outcome::SameFile);

  const std::string beyond = kinds_.LinkChain("beyond", source_, test::SystemLinkDepth + 1);
  // Drops the refusal box of the first run, which front() would otherwise return below.
  host_ = ScriptedHost{};
  // Yes carries the run past the question to the open, the step that has to fail.
  host_.answers = {MessageResult::Yes};
  EXPECT_EQ(Run(beyond, true), Outcome::DestinationUnopenable);
  EXPECT_EQ(host_.BoxTexts().front(), OverwriteQuestion(beyond));
  EXPECT_EQ(ReadBytes(source_), sourceBytes_);
}

// The first name, out, passes the same-file check, so the check has to be made again on the name
// that comes from the dialog. Otherwise the source could be overwritten through it.
TEST_P(ConversionChecksTest, SameFileChosenInTheSaveDialogIsRefusedToo) {
  WriteBytes(PathOf("out"), "old");
  host_.answers = {MessageResult::No};
  host_.saveChoices = {source_};
  EXPECT_EQ(Run(PathOf("out")), Outcome::SameFile);
  // The refused name is still shown as the destination: the host learns of the choice before the
  // refusal.
  EXPECT_EQ(host_.destination, source_);
  EXPECT_EQ(ReadBytes(source_), sourceBytes_);
  EXPECT_EQ(ReadBytes(PathOf("out")), "old");
}

TEST_P(ConversionChecksTest, UnreadableSource) {
  // A folder exists but cannot be read as a file.
  kinds_.Folder("folder");
  EXPECT_EQ(Run(PathOf("folder"), PathOf("out"), true), Outcome::SourceUnreadable);
  EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Unable to open file for reading:\n\n" + PathOf("folder") +
                                                       "\n\nPlease make sure the disk / file is accessible."});
  ExpectOutcomeShown("Error loading source file.", WindowTexts::ErrorColour);
  // A source that cannot be read must not leave an empty destination behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
}

TEST_P(ConversionChecksTest, DestinationThatCannotBeCreated) {
  // The parent folder is missing, so nothing exists at this path: no question comes first,
  // although confirmation is on, and the failed open gives the only box.
  std::string destination = PathOf("no such folder/out");
  EXPECT_EQ(Run(destination), Outcome::DestinationUnopenable);
  EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Unable to open / create file for writing:\n\n" + destination +
                                                       "\n\nPlease make sure the disk is accessible."});
  ExpectOutcomeShown("Error opening / creating destination file.", WindowTexts::ErrorColour);
}

TEST_P(ConversionChecksTest, StopRequestLeftFromBeforeIsCleared) {
  // Stands for a stop asked for before this conversion began. If it were not cleared at the start,
  // the new run could end as stopped instead of completed.
  host_.stopRequested = true;
  EXPECT_EQ(Run(PathOf("out")), Outcome::Completed);
}

// The suffixes become part of the test names, which allow no spaces, so the texts of PrintTo
// cannot serve here.
INSTANTIATE_TEST_SUITE_P(BothWays, ConversionChecksTest, ::testing::Values(Direction::ToHex, Direction::ToBin),
                         [](const auto& info) { return info.param == Direction::ToHex ? "ToHex" : "ToBin"; });

}  // namespace
}  // namespace quarnel
