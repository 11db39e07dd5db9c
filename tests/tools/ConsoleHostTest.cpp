// What the command line prints: one line per message, and the progress line on a terminal.
#include "tools/ConsoleHost.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

TEST(ConsoleHostTest, MessagesBecomeOneSafeLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Unable to open file for reading:\n\n/x/y\n\nPlease make sure the disk / file is accessible.",
       "Unable to open file for reading: /x/y - Please make sure the disk / file is accessible."},
      {"Source file not found: a\n\nConversion aborted.", "Source file not found: a - Conversion aborted."},
      {"Error writing file:\n\n/dev/full\n\nNo space left on device",
       "Error writing file: /dev/full - No space left on device"},
      {"a\nb\x1b[2J\x7F", "a b?[2J?"},
      {"", ""},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(OneLine(text), line);
}

// A bar cell is drawn only once it is wholly reached: 66 % of 40 cells is 26 cells, not 27; the
// figure is the conversion's own, which is truncated too (a third of the way shows 33 %).
TEST(ConsoleHostTest, ProgressBarRoundsDown) {
  EXPECT_EQ(ProgressLine("", 40, 80), "[" + std::string(40, ' ') + "] 0%");
  EXPECT_EQ(ProgressLine(std::string(66, '-'), 40, 80), "[" + std::string(26, '#') + std::string(14, ' ') + "] 66%");
  EXPECT_EQ(ProgressLine(std::string(99, '-'), 40, 80), "[" + std::string(39, '#') + " ] 99%");
  EXPECT_EQ(ProgressLine(std::string(100, '-'), 40, 80), "[" + std::string(40, '#') + "] 100%");
  // Other texts are shown as one line, cut to the terminal's width less one column.
  EXPECT_EQ(ProgressLine("Processing line: 31068 - Value: 0A0B", 40, 20), "Processing line: 31");
}

TEST(ConsoleHostTest, FailureLineIsTheFirstErrorOrTheResultThatSaysMore) {
  ConsoleHost pairs(false);
  pairs.SetProgressText("Error - Process cancelled. Invalid hex pairs encountered at line: 4 - Line value: 4");
  pairs.ShowMessage(MessageKind::Error, MessageButtons::Ok,
                    "Error - Process cancelled. Invalid hex pairs encountered at line: 4");
  EXPECT_EQ(pairs.FailureLine(), "Error - Process cancelled. Invalid hex pairs encountered at line: 4 - Line value: 4");

  ConsoleHost writing(false);
  writing.ShowStandardError("Error writing file:\n\n/dev/full\n\nNo space left on device");
  writing.ShowMessage(MessageKind::Error, MessageButtons::Ok, "Error occured in function: ConvertBinToHex()");
  writing.SetProgressText("0% - Error occured. Process stopped.");
  EXPECT_EQ(writing.FailureLine(), "Error writing file: /dev/full - No space left on device");

  ConsoleHost unforced(false);
  unforced.SetDestinationText("out.bin");
  EXPECT_EQ(unforced.ShowMessage(MessageKind::Error, MessageButtons::YesNoCancel, "Destination file already exists"),
            MessageResult::Cancel);
  EXPECT_EQ(unforced.FailureLine(), "Destination file already exists: out.bin (use --force to replace it)");
  ConsoleHost forced(true);
  EXPECT_EQ(forced.ShowMessage(MessageKind::Error, MessageButtons::YesNoCancel, "Destination file already exists"),
            MessageResult::Yes);
}

}  // namespace
}  // namespace quarnel
