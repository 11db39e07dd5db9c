// The real program in a real X server, driven by real X input: what a person at a desktop would do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "RunningProgram.h"
#include "XSession.h"

namespace quarnel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int ClientWidth = 392;
constexpr int ClientHeight = 346;
constexpr Rgb NearWhite{254, 255, 255};
constexpr Rgb LightBlue{34, 170, 238};
constexpr Rgb Black{0, 0, 0};

struct CellRect {
  int left, top, right, bottom;
};
// Cell rectangles in client coordinates, indexed by cell (8 is the top-left cell).
constexpr CellRect Cells[9] = {
    {262, 210, 342, 270}, {154, 210, 234, 270}, {48, 210, 128, 270}, {262, 130, 342, 190}, {154, 130, 234, 190},
    {48, 130, 128, 190},  {262, 50, 342, 110},  {154, 50, 234, 110}, {48, 50, 128, 110},
};

bool IsRedMark(Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; }
bool IsGreenMark(Rgb p) { return p.g > 100 && p.r < 90 && p.b < 90; }

class MainWindowE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x_ = new XSession(); }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }

  void SetUp() override {
    char pattern[] = "/tmp/quarnel-e2e-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    program_.reset();
    fs::remove_all(dir_);
  }

  // Starts the program and waits for its main window; returns false if it never appears.
  bool Launch() {
    program_ = std::make_unique<RunningProgram>(QUARNEL_BINARY, dir_.string(), x_->DisplayName());
    auto w = x_->WaitForWindow("Quarnel - Version 1.0", 30s);
    if (!w) return false;
    window_ = *w;
    // Keyboard shortcuts act on the active window; without a window manager nobody else gives it focus.
    x_->Xdotool("windowfocus --sync " + std::to_string(window_));
    WindowGeometry g = x_->Geometry(window_);
    menuHeight_ = g.height - ClientHeight;
    // The first frame is painted once the window is exposed; wait for the grid's red corner.
    return WaitForClient([](const Screenshot& s, int top) { return s.At(36, top + 40) == Rgb{255, 0, 0}; }, 10s);
  }

  // Polls screenshots until pred(shot, clientTop) holds or the time is up; keeps the last shot.
  template <typename Pred>
  bool WaitForClient(Pred pred, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      shot_ = x_->Grab(window_);
      if (shot_.height >= menuHeight_ + ClientHeight && pred(shot_, menuHeight_)) return true;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    shot_.SavePpm((fs::temp_directory_path() / (std::string("quarnel-e2e-") +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                ".ppm"))
                      .string());
    return false;
  }

  Rgb ClientAt(int x, int y) const { return shot_.At(x, menuHeight_ + y); }

  static int CountIn(const Screenshot& s, int top, CellRect r, bool (*match)(Rgb)) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += match(s.At(x, top + y));
    return n;
  }

  // Real key events through the XTEST extension go to the focused window, as a person's typing does.
  void Key(const std::string& keys) { ASSERT_EQ(x_->Xdotool("key " + keys), 0); }
  void ClickClient(int x, int y) {
    ASSERT_EQ(x_->Xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                          std::to_string(menuHeight_ + y) + " click 1"),
              0);
  }

  std::string SettingsFile() const {
    std::ifstream in(dir_ / "settings.cfg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static XSession* x_;
  fs::path dir_;
  std::unique_ptr<RunningProgram> program_;
  Window window_ = 0;
  int menuHeight_ = 0;
  Screenshot shot_;
};

XSession* MainWindowE2E::x_ = nullptr;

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
      << "divider pixels " << left.r << "," << left.g << "," << left.b << " / " << right.r << "," << right.g
      << "," << right.b;
  EXPECT_EQ(ClientAt(20, 200), Black);
  // The challenge is written in near-white at the top; no statistics before the first match.
  EXPECT_GT(CountIn(shot_, menuHeight_, {100, 8, 330, 30}, [](Rgb p) { return p == NearWhite; }), 30);
  EXPECT_EQ(CountIn(shot_, menuHeight_, {0, 280, 392, 346}, [](Rgb p) { return p == NearWhite; }), 0);
}

TEST_F(MainWindowE2E, F3AndAClickPlayAMoveAgainstTheComputer) {
  ASSERT_TRUE(Launch());
  Key("F3");
  // "Waiting on player X" at (5, 20) replaces the challenge.
  ASSERT_TRUE(WaitForClient(
      [](const Screenshot& s, int top) {
        return CountIn(s, top, {5, 20, 150, 36}, [](Rgb p) { return p == NearWhite; }) > 20;
      },
      10s));
  ClickClient(88, 80);  // cell 8, the top-left cell
  // X appears in cell 8 and, after the computer's move, an O in some other cell.
  ASSERT_TRUE(WaitForClient(
      [](const Screenshot& s, int top) {
        if (CountIn(s, top, Cells[8], IsRedMark) < 50) return false;
        for (int c = 0; c < 8; ++c)
          if (CountIn(s, top, Cells[c], IsGreenMark) > 50) return true;
        return false;
      },
      15s));
  // Nothing of the X spills into the gap beside its cell.
  EXPECT_EQ(CountIn(shot_, menuHeight_, {129, 50, 136, 110}, IsRedMark), 0);
}

TEST_F(MainWindowE2E, ClosingTheWindowSavesWhenAskedTo) {
  ASSERT_TRUE(Launch());
  // Settings, then up from the first item wraps to the last one, "&Save Configurations on Exit".
  Key("alt+s");
  std::this_thread::sleep_for(300ms);
  Key("Up Return");
  std::this_thread::sleep_for(300ms);
  x_->RequestClose(window_);
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(SettingsFile(), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
}

TEST_F(MainWindowE2E, ClosingWithoutSavingLeavesTheSettingsFileAlone) {
  // Both sides computers, no delay, frames count on.
  const std::string before = "QRNConfig1.0\r\n010\r\n001\r\n011\r\n";
  std::ofstream(dir_ / "settings.cfg", std::ios::binary) << before;
  ASSERT_TRUE(Launch());
  Key("F3");
  // Two computers play at once; the frame counter is drawn in light blue at the top left.
  ASSERT_TRUE(WaitForClient(
      [](const Screenshot& s, int top) {
        return CountIn(s, top, {5, 1, 120, 13}, [](Rgb p) { return p == LightBlue; }) > 10;
      },
      15s));
  x_->RequestClose(window_);
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(SettingsFile(), before);
}

}  // namespace
}  // namespace quarnel::e2e
