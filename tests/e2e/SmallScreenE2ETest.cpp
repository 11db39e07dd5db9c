// The real program on a small screen at scale 2: a 1024 x 600 X screen with QT_SCALE_FACTOR=2 is 512 x
// 300 window pixels, too short for the main window. It opens with its menu bar on the screen, so the
// game is started from the menu with the pointer.

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

class SmallScreenE2E : public QuarnelE2E {
 protected:
  static void SetUpTestSuite() { x_ = new XSession("1024x600x24"); }

  // Starts the program at scale 2 and waits for its first frame; the screen's pixels are device pixels.
  bool LaunchAtScale2() {
    scale_ = 2;
    program_ = std::make_unique<RunningProgram>(QUARNEL_BINARY, Dir().string(), x_->DisplayName(),
                                                std::vector<std::string>{},
                                                EnvironmentChanges{{"QT_SCALE_FACTOR", "2"}}, ErrorLogPath());
    auto w = x_->WaitForWindow("Quarnel - Version 1.0", 30s);
    if (!w) return false;
    window_ = *w;
    x_->Xdotool("windowfocus --sync " + std::to_string(window_));
    menuHeight_ = x_->Geometry(window_).height - 2 * ClientHeight;
    const int top = menuHeight_;
    return WaitForDrawn(
        window_,
        [top](const Screenshot& s) {
          return s.height > top + 80 && s.At(72, top + 80) == Rgb{255, 0, 0};
        },
        10s, &shot_);
  }
};

TEST_F(SmallScreenE2E, TheMainWindowKeepsItsMenuBarOnTheScreenAndStartsAMatchFromIt) {
  ASSERT_TRUE(LaunchAtScale2()) << Evidence("the main window appeared at scale 2 and painted its first frame");
  const WindowGeometry g = x_->Geometry(window_);
  EXPECT_EQ(g.width, 2 * ClientWidth);
  EXPECT_GT(menuHeight_, 0);
  EXPECT_GT(g.height, 600) << "taller than the screen, so it cannot be centred";
  EXPECT_EQ(g.y, 0) << "its top, and the menu bar there, at the top of the screen";
  EXPECT_NEAR(g.x, (1024 - g.width) / 2, 2) << "still centred across";

  // Game, Start, with the pointer: "Waiting on player X" replaces the challenge.
  ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(1));
  EXPECT_TRUE(WaitForClient([](const Screenshot& s, int top) { return WaitingOnX(s, top, 2); }, 10s))
      << Evidence("Game, Start started the match");
}

}  // namespace
}  // namespace quarnel::e2e
