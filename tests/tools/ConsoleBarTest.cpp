// The progress line's drawing on a terminal: how often, and what wipes the line before it.
#include "tools/ConsoleBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace quarnel {
namespace {

using std::chrono::milliseconds;

const auto Start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);

// However often the text changes, the line is redrawn at most once every tenth of a second: the
// changes between are not drawn, and the first after the pause is drawn whole.
TEST(ConsoleBarTest, RedrawsAtMostTenTimesASecond) {
  ConsoleBar bar(true);
  EXPECT_EQ(bar.Draw("", 80, Start), "\r[" + std::string(40, ' ') + "] 0%\033[K");
  const struct {
    int at;
    int percent;
    bool drawn;
  } steps[] = {{1, 1, false},   {50, 2, false},  {99, 3, false}, {100, 4, true},
               {150, 5, false}, {199, 6, false}, {200, 7, true}, {450, 8, true}};
  for (const auto& step : steps) {
    const std::optional<std::string> drawn = bar.Draw(std::string(step.percent, '-'), 80,
                                                      Start + milliseconds(step.at));
    EXPECT_EQ(drawn.has_value(), step.drawn) << "at " << step.at << " ms";
    if (drawn) {
      EXPECT_TRUE(drawn->ends_with("] " + std::to_string(step.percent) + "%\033[K")) << *drawn;
    }
  }
  // A line the same as the one shown is not drawn again, and does not restart the pause.
  EXPECT_EQ(bar.Draw(std::string(8, '-'), 80, Start + milliseconds(600)), std::nullopt);
  EXPECT_TRUE(bar.Draw(std::string(9, '-'), 80, Start + milliseconds(601)).has_value());
}

// Without ESC [ K, a shorter line is followed by as many blanks as the longer one before it had more
// characters, so that none of its end stays on the screen; a longer line needs none. With ESC [ K the
// terminal erases, and no blanks are sent.
TEST(ConsoleBarTest, AShorterLineBlanksTheEndOfTheLongerOneBeforeIt) {
  const std::string longer = "Processing line: 31068 - Value: 0A0B0C";
  const std::string shorter = "Processing line: 62136 - Value: 0A";
  ConsoleBar dumb(false);
  EXPECT_EQ(dumb.Draw(longer, 80, Start), "\r" + longer);
  EXPECT_EQ(dumb.Draw(shorter, 80, Start + milliseconds(100)), "\r" + shorter + "    ");
  EXPECT_EQ(dumb.Draw(longer, 80, Start + milliseconds(200)), "\r" + longer);
  EXPECT_EQ(dumb.Clear(), "\r" + std::string(longer.size(), ' ') + "\r");
  EXPECT_EQ(dumb.Clear(), "");

  ConsoleBar erasing(true);
  EXPECT_EQ(erasing.Draw(longer, 80, Start), "\r" + longer + "\033[K");
  EXPECT_EQ(erasing.Draw(shorter, 80, Start + milliseconds(100)), "\r" + shorter + "\033[K");
  EXPECT_EQ(erasing.Clear(), "\r\033[K");
}

}  // namespace
}  // namespace quarnel
