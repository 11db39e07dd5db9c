// What the command line says of an outcome: its one line, its warning, and the result line of --verbose.
#include "tools/ConsoleTexts.h"

#include "hexconv/WindowTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

TEST(ConsoleTextsTest, OutcomesBecomeOneLine) {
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

// The line says what went wrong; where the result line says more (the line quoted with an
// invalid pair), the line is that text.
TEST(ConsoleTextsTest, FailureLineIsTheErrorOrTheResultThatSaysMore) {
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

// --verbose prints the result line of every outcome; scripts read these words, so each is pinned here
// as it reads, for both directions where the direction changes it.
TEST(ConsoleTextsTest, ResultLineOfEveryOutcome) {
  struct Case {
    Outcome outcome;
    ConversionDirection direction;
    std::string line;
  };
  const auto toHex = ConversionDirection::ToHex;
  const auto toBin = ConversionDirection::ToBin;
  const Case cases[] = {
      {Outcome::Completed, toHex, "100% - Process completed. Hex bytes written: 88 (correct count)"},
      {Outcome::CountNotCorrect, toHex, "100% - Process completed. Hex bytes written: 88 (count NOT correct)"},
      {Outcome::Completed, toBin, "Process completed - Lines converted: 11 - Bin bytes written: 88"},
      // Converted with --partial: the warning line tells of the missing marker, not the result.
      {Outcome::EndMarkerMissing, toBin, "Process completed - Lines converted: 11 - Bin bytes written: 88"},
      {Outcome::SourceMissing, toHex, "Process aborted. No source file found."},
      {Outcome::SameFile, toHex, "Process aborted. Destination is the source file."},
      {Outcome::Declined, toHex, "Conversion aborted by user."},
      {Outcome::SourceUnreadable, toBin, "Error loading source file."},
      {Outcome::DestinationUnopenable, toHex, "Error opening / creating destination file."},
      {Outcome::InvalidHeader, toBin, "Preparing to convert... - Process stopped. Invalid or corrupt hex file."},
      {Outcome::InvalidPairs, toBin,
       "Error - Process cancelled. Invalid hex pairs encountered at line: 12 - Line value: 4G"},
      {Outcome::Stopped, toHex, "37% - Process cancelled by user."},
      {Outcome::Stopped, toBin, "Processing line: 12 - Process cancelled by user."},
      {Outcome::Failed, toHex, "37% - Error occured. Process stopped."},
      {Outcome::Failed, toBin, "Error occured at line 11 - Process stopped."},
  };
  for (const Case& c : cases) {
    ConversionReport report = ReportOf(c.outcome, "p");
    report.direction = c.direction;
    report.percent = 37;
    report.line = 12;
    report.lineText = "4G";
    report.written = 88;
    EXPECT_EQ(ResultLine(report), c.line) << static_cast<int>(c.outcome);
  }
}

// A box's text set on one line as the command line sets it: the path after its lead, the advice after a dash.
std::string OnOneLineAsTheConsoleDoes(std::string box) {
  const std::size_t last = box.rfind("\n\n");
  box.replace(last, 2, " - ");
  const std::size_t first = box.find("\n\n");
  if (first != std::string::npos) box.replace(first, 2, " ");
  return box;
}

// Scripts and people read the same words in the window and on the command line: the result of every
// outcome in both directions, and every refusal that names a file.
TEST(ConsoleTextsTest, SaysWhatTheConverterWindowSays) {
  const Outcome outcomes[] = {
      Outcome::Completed,    Outcome::CountNotCorrect,  Outcome::SourceMissing,         Outcome::SameFile,
      Outcome::Declined,     Outcome::SourceUnreadable, Outcome::DestinationUnopenable, Outcome::InvalidHeader,
      Outcome::InvalidPairs, Outcome::Stopped,          Outcome::EndMarkerMissing,      Outcome::Failed};
  for (const Outcome outcome : outcomes) {
    const int kind = static_cast<int>(outcome);
    for (const ConversionDirection direction : {ConversionDirection::ToHex, ConversionDirection::ToBin}) {
      ConversionReport report = ReportOf(outcome, "/x/file name.bin");
      report.direction = direction;
      report.percent = 42;
      report.line = 7;
      report.lineText = "0G";
      report.written = 96;
      const WindowTexts window = WindowTextsFor(report, PreparingText);
      std::string progress = window.progress;
      // The window adds the missing marker to the result; the command line warns of it on a line of its own.
      if (outcome == Outcome::EndMarkerMissing) {
        ASSERT_TRUE(progress.ends_with(EndMarkerMissingNote)) << progress;
        progress.resize(progress.size() - std::strlen(EndMarkerMissingNote));
      }
      EXPECT_EQ(ResultLine(report), progress) << kind;
      if (PathMessageFor(report)) {
        ASSERT_TRUE(window.box.has_value()) << kind;
        EXPECT_EQ(ConsoleLine(report), OnOneLineAsTheConsoleDoes(*window.box)) << kind;
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
