// The command line's host: the progress line on a terminal, and the answer to the overwrite question.
#include "tools/ConsoleHost.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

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

TEST(ConsoleHostTest, OverwriteQuestionIsAnsweredByForce) {
  ConsoleHost unforced(false);
  EXPECT_EQ(unforced.AskToReplace("out.bin"), MessageResult::Cancel);
  EXPECT_EQ(unforced.RunSaveDialog(), std::nullopt);
  ConsoleHost forced(true);
  EXPECT_EQ(forced.AskToReplace("out.bin"), MessageResult::Yes);
}

}  // namespace
}  // namespace quarnel
