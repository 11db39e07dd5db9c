// What the command line prints: one line per outcome, and the progress line on a terminal.
#include "tools/ConsoleHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

using Outcome = ConversionOutcome;

ConversionReport ReportOf(Outcome outcome, const std::string& path, int errorNumber = 0) {
  ConversionReport report;
  report.outcome = outcome;
  report.path = path;
  report.errorNumber = errorNumber;
  return report;
}

TEST(ConsoleHostTest, OutcomesBecomeOneLine) {
  ConversionReport writing = ReportOf(Outcome::Failed, "/dev/full", ENOSPC);
  writing.action = "Error writing file";
  writing.message = "Error writing file:\n\n/dev/full\n\nNo space left on device";
  ConversionReport memory = ReportOf(Outcome::Failed, "");
  memory.message = "std::bad_alloc";
  const std::vector<std::pair<ConversionReport, std::string>> cases = {
      {ReportOf(Outcome::SourceUnreadable, "/x/y"),
       "Unable to open file for reading: /x/y - Please make sure the disk / file is accessible."},
      {ReportOf(Outcome::SourceUnreadable, "/x/fifo", EINVAL),
       "Unable to open file for reading: /x/fifo - Please make sure the disk / file is accessible. (not a regular "
       "file)"},
      {ReportOf(Outcome::DestinationUnopenable, "/x/d", EISDIR),
       "Unable to open / create file for writing: /x/d - Please make sure the disk is accessible. (it is a folder)"},
      {ReportOf(Outcome::SourceMissing, "a"), "Source file not found: a - Conversion aborted."},
      {writing, "Error writing file: /dev/full - No space left on device"},
      {memory, "std::bad_alloc"},
  };
  for (const auto& [report, line] : cases) EXPECT_EQ(ConsoleLine(report), line);
}

// Nothing from a file name or a file's contents can move the terminal's cursor.
TEST(ConsoleHostTest, LinesAreSafeForATerminal) {
  EXPECT_EQ(TerminalSafe("a\nb\x1b[2J\x7F"), "a b?[2J?");
  EXPECT_EQ(TerminalSafe(""), "");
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
  EXPECT_EQ(ProgressLine("Processing line: 3 - Value: 4\x1b[2J", 40, 80), "Processing line: 3 - Value: 4?[2J");
  EXPECT_EQ(ProgressLine("Processing line: 3", 40, 1), "");
}

// The bar narrows to the terminal, the percentage always whole and the last column free; where ten
// cells do not fit, the percentage stands alone, and where that does not fit, nothing is drawn.
TEST(ConsoleHostTest, ProgressBarFitsTheTerminal) {
  struct Case {
    std::size_t columns;
    std::size_t percent;
    std::string line;
  };
  const Case cases[] = {
      {200, 50, "[" + std::string(20, '#') + std::string(20, ' ') + "] 50%"},  // never wider than 40 cells
      {48, 100, "[" + std::string(40, '#') + "] 100%"},
      {47, 100, "[" + std::string(39, '#') + "] 100%"},
      {30, 66, "[" + std::string(14, '#') + std::string(8, ' ') + "] 66%"},
      {18, 5, "[" + std::string(10, ' ') + "] 5%"},
      {17, 100, "100%"},
      {5, 100, "100%"},
      {5, 7, "7%"},
      {4, 100, ""},
      {1, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string line = ProgressLine(std::string(c.percent, '-'), 40, c.columns);
    EXPECT_EQ(line, c.line) << c.columns << " columns";
    EXPECT_LT(line.size(), c.columns);
  }
}

// The line says what went wrong; where the window's result text says more (the line quoted with an
// invalid pair), the line is that text.
TEST(ConsoleHostTest, FailureLineIsTheErrorOrTheResultThatSaysMore) {
  ConversionReport pairs = ReportOf(Outcome::InvalidPairs, "in.hex.txt");
  pairs.direction = ConversionDirection::ToBin;
  pairs.line = 4;
  pairs.lineText = "4";
  EXPECT_EQ(ConsoleLine(pairs), "Error - Process cancelled. Invalid hex pairs encountered at line: 4 - Line value: 4");

  ConversionReport writing = ReportOf(Outcome::Failed, "/dev/full", ENOSPC);
  writing.action = "Error writing file";
  EXPECT_EQ(ConsoleLine(writing), "Error writing file: /dev/full - No space left on device");
  EXPECT_EQ(ResultLine(writing), "0% - Error occured. Process stopped.");

  ConversionReport header = ReportOf(Outcome::InvalidHeader, "in.hex.txt");
  header.direction = ConversionDirection::ToBin;
  EXPECT_EQ(ConsoleLine(header), "Error, source file has invalid hex file header. Process cancelled.");
  EXPECT_EQ(ResultLine(header), "Preparing to convert... - Process stopped. Invalid or corrupt hex file.");

  EXPECT_EQ(ConsoleLine(ReportOf(Outcome::Declined, "out.bin")),
            "Destination file already exists: out.bin (use --force to replace it)");

  // A cut text converted with --partial: its warning says so; the result is the plain one.
  ConversionReport cut = ReportOf(Outcome::EndMarkerMissing, "cut.hex.txt");
  cut.direction = ConversionDirection::ToBin;
  cut.line = 5;
  cut.written = 3;
  EXPECT_EQ(PartialWarning(cut),
            "warning: missing end marker \"ZZ\" in cut.hex.txt: the hex text was cut short; converted what it holds");
  EXPECT_EQ(ResultLine(cut), "Process completed - Lines converted: 4 - Bin bytes written: 3");
}

TEST(ConsoleHostTest, OverwriteQuestionIsAnsweredByForce) {
  ConsoleHost unforced(false);
  EXPECT_EQ(unforced.AskToReplace("out.bin"), MessageResult::Cancel);
  EXPECT_EQ(unforced.RunSaveDialog(), std::nullopt);
  ConsoleHost forced(true);
  EXPECT_EQ(forced.AskToReplace("out.bin"), MessageResult::Yes);
}

}  // namespace
}  // namespace quarnel
