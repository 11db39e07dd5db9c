// The real program in a real X server, driven by real X input: what a person at a desktop would do.

#include "QuarnelE2E.h"

namespace quarnel::e2e {

XSession* QuarnelE2E::x_ = nullptr;

namespace {

using MainWindowE2E = QuarnelE2E;

TEST_F(MainWindowE2E, OpensCentredAndDrawsTheFirstFrame) {
  ASSERT_TRUE(Launch());
  WindowGeometry g = x_->Geometry(window_);
  EXPECT_EQ(g.width, ClientWidth);
  EXPECT_GT(menuHeight_, 0) << "the menu bar lies above the client area";
  EXPECT_NEAR(g.x, (1024 - g.width) / 2, 2);
  EXPECT_NEAR(g.y, (768 - g.height) / 2, 40);

  // Grid corner, the yellow and blue dividers in the gap between the first two columns, black outside.
  EXPECT_EQ(ClientAt(36, 40), (Rgb{255, 0, 0}));
  Rgb left = ClientAt(137, 45), right = ClientAt(141, 45);
  EXPECT_TRUE((left == Rgb{255, 255, 0} && right == Rgb{0, 0, 255}) ||
              (left == Rgb{0, 0, 255} && right == Rgb{255, 255, 0}))
      << "divider pixels " << left.r << "," << left.g << "," << left.b << " / " << right.r << "," << right.g << ","
      << right.b;
  EXPECT_EQ(ClientAt(20, 200), Black);
  // The challenge is written in near-white at the top; no statistics before the first match.
  EXPECT_GT(CountIn(shot_, menuHeight_, {100, 8, 330, 30}, [](Rgb p) { return p == NearWhite; }), 30);
  EXPECT_EQ(CountIn(shot_, menuHeight_, {0, 280, 392, 346}, [](Rgb p) { return p == NearWhite; }), 0);
  // Before F3 nothing waits on a move, and the test that tells so sees it.
  EXPECT_FALSE(WaitingOnX(shot_, menuHeight_));
}

TEST_F(MainWindowE2E, F3AndAClickPlayAMoveAgainstTheComputer) {
  ASSERT_TRUE(Launch());
  Key("F3");
  // "Waiting on player X" at (5, 20) replaces the challenge; a click counts from then on.
  ASSERT_TRUE(WaitForClient([](const Screenshot& s, int top) { return WaitingOnX(s, top); }, 10s))
      << Evidence("F3 started a match that waits on X");
  ClickClient(88, 80);  // cell 8, the top-left cell
  // X appears in cell 8 and, after the computer's move, an O in some other cell.
  ASSERT_TRUE(WaitForClient(
      [](const Screenshot& s, int top) {
        if (CountIn(s, top, Cells[8], IsRedMark) < 50) return false;
        for (int c = 0; c < 8; ++c)
          if (CountIn(s, top, Cells[c], IsGreenMark) > 50) return true;
        return false;
      },
      15s))
      << Evidence("the click placed an X and the computer answered");
  // Nothing of the X spills into the gap beside its cell.
  EXPECT_EQ(CountIn(shot_, menuHeight_, {129, 50, 136, 110}, IsRedMark), 0);
}

TEST_F(MainWindowE2E, ClosingTheWindowSavesWhenAskedTo) {
  ASSERT_TRUE(Launch());
  ASSERT_NO_FATAL_FAILURE(SaveOnExitAndClose());
  EXPECT_EQ(SettingsFile(), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
}

TEST_F(MainWindowE2E, ClosingWithoutSavingLeavesTheSettingsFileAlone) {
  // Both sides computers, no delay, frames count on.
  const std::string before = "QRNConfig1.0\r\n010\r\n001\r\n011\r\n";
  test::WriteBytes((Dir() / "settings.cfg").string(), before);
  ASSERT_TRUE(Launch());
  Key("F3");
  // Two computers play at once; the frame counter is drawn in light blue at the top left.
  ASSERT_TRUE(WaitForClient(
      [](const Screenshot& s, int top) {
        return CountIn(s, top, {5, 1, 120, 13}, [](Rgb p) { return p == LightBlue; }) > 10;
      },
      15s))
      << Evidence("F3 started the computers' match");
  x_->RequestClose(window_);
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << Evidence("the program ended after its window was closed");
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(SettingsFile(), before);
}

}  // namespace
}  // namespace quarnel::e2e
