#pragma once
// What every real-window test shares: one private X server per suite, the real program started in a
// temporary folder, screenshots polled until they show what is expected, and real pointer and key input.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RunningProgram.h"
#include "XSession.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel::e2e {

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

inline bool IsRedMark(Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; }
inline bool IsGreenMark(Rgb p) { return p.g > 100 && p.r < 90 && p.b < 90; }

class QuarnelE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { x_ = new XSession(); }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(folder_.Made()); }
  // The program goes before its working folder does.
  void TearDown() override { program_.reset(); }

  // The program's working folder, the test's own.
  const fs::path& Dir() const { return folder_.Path(); }

  // Starts the program and waits for its main window; returns false if it never appears.
  bool Launch(const std::vector<std::string>& args = {}, const EnvironmentChanges& environment = {}) {
    program_ = std::make_unique<RunningProgram>(QUARNEL_BINARY, Dir().string(), x_->DisplayName(), args, environment);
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
    shot_.SavePpm(
        (fs::temp_directory_path() /
         (std::string("quarnel-e2e-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm"))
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
  // Ticks "&Save Configurations on Exit" from the keyboard (Settings, then up from the first item wraps
  // to the last one), closes the window, and expects the program to end with status 0.
  void SaveOnExitAndClose() {
    Key("alt+s");
    std::this_thread::sleep_for(300ms);
    Key("Up Return");
    std::this_thread::sleep_for(300ms);
    x_->RequestClose(window_);
    std::optional<int> status = program_->WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*status, 0);
  }
  void ClickClient(int x, int y) {
    ASSERT_EQ(x_->Xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                          std::to_string(menuHeight_ + y) + " click 1"),
              0);
  }

  // Horizontal centres of the menu bar's titles, left to right, found from the dark text pixels of the
  // bar in a fresh screenshot (so no font metrics are assumed). Letters of one title lie at most a few
  // pixels apart; titles are separated by wider gaps.
  std::vector<int> MenuTitleCentres() {
    shot_ = x_->Grab(window_);
    std::vector<int> centres;
    int first = -1, last = -1;
    for (int x = 0; x < shot_.width; ++x) {
      bool ink = false;
      for (int y = 2; y < menuHeight_ - 2 && !ink; ++y) {
        Rgb p = shot_.At(x, y);
        ink = p.r + p.g + p.b < 200;
      }
      if (!ink) continue;
      if (last >= 0 && x - last > 6) {
        centres.push_back((first + last) / 2);
        first = -1;
      }
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) centres.push_back((first + last) / 2);
    return centres;
  }

  // Opens the menu bar title at index with the pointer and clicks its first item.
  void ClickFirstItemOfMenu(std::size_t index) {
    std::vector<int> titles = MenuTitleCentres();
    ASSERT_GT(titles.size(), index) << "menu bar titles found: " << titles.size();
    ClickWindow(window_, titles[index], menuHeight_ / 2);
    std::this_thread::sleep_for(400ms);
    // The popup opens right under its title; its first item fills the next twenty or so pixels.
    ClickWindow(window_, titles[index] + 10, menuHeight_ + 10);
  }

  void ClickWindow(Window w, int x, int y) {
    ASSERT_EQ(x_->Xdotool("mousemove --window " + std::to_string(w) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1"),
              0);
  }

  // Presses key in the box w, given the input focus first: X delivers the focus before the key, so the box
  // takes the key however long it took to show.
  void AnswerBox(Window w, const std::string& key) {
    x_->Xdotool("windowfocus --sync " + std::to_string(w));
    x_->Xdotool("key " + key);
  }

  // Answers the file dialog that a click has just opened, titled title ("Open", "Save As"): types path
  // into its name field and accepts it; with replace, answers the dialog's question whether to replace
  // the file with Yes. Each step waits for the window it acts on, never for a fixed time, so a slow
  // machine only makes it slower. False when a window did not come or go within ten seconds.
  bool AnswerFileDialog(const std::string& title, const std::string& path, bool replace = false) {
    auto dialog = x_->WaitForWindow(title, 10s, /*exact=*/true);
    if (!dialog) return false;
    x_->Xdotool("windowfocus --sync " + std::to_string(*dialog));
    x_->Xdotool("key ctrl+a");
    x_->Xdotool("type --delay 5 '" + path + "'");
    x_->Xdotool("key Return");
    if (replace) {
      // The question is a box of the dialog's own, with the dialog's title.
      if (!x_->WaitForWindowsTitled(title, 2, 10s)) return false;
      for (Window w : x_->WindowsTitled(title)) {
        if (w != *dialog) x_->Xdotool("windowfocus --sync " + std::to_string(w));
      }
      x_->Xdotool("key y");
    }
    return x_->WaitForWindowsTitled(title, 0, 10s);
  }

  std::string SettingsFile() const { return test::ReadBytes((Dir() / "settings.cfg").string()); }

  static XSession* x_;
  test::TempFolder folder_{"e2e"};
  std::unique_ptr<RunningProgram> program_;
  Window window_ = 0;
  int menuHeight_ = 0;
  Screenshot shot_;
};

}  // namespace quarnel::e2e
