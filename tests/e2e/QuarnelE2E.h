#pragma once
// What every real-window test shares: one private X server per suite, the real program started in a
// temporary folder, screenshots polled until they show what is expected, and real pointer and key input.
// Every step is confirmed by what can be seen before the next is taken; a step that is not confirmed
// fails with Evidence(): a screenshot of the whole screen saved under the build folder, the windows on
// the screen, the fields a test can read, and what the program wrote on its standard error.

#include <gtest/gtest.h>

#include <iostream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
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
  // The program goes before its working folder does. A failure that gathered no evidence of its own
  // still shows what the program said.
  void TearDown() override {
    if (HasFailure() && evidenceCount_ == 0 && program_) std::cerr << "The program's standard error:\n" << ErrorLog();
    program_.reset();
  }

  // What a failed step leaves to look at, as the message of its assertion: the step, the path of a
  // screenshot of the whole screen, the windows mapped, FieldTexts(), the stacks of the program's
  // threads (a program that stopped answering shows where it waits), and its standard error.
  std::string Evidence(const std::string& step) {
    std::ostringstream out;
    out << "step not confirmed: " << step << "\n";
    std::string suffix = "-";
    suffix += std::to_string(++evidenceCount_);
    suffix += ".ppm";
    const std::string shot = EvidencePath(suffix);
    out << "screenshot: " << (x_->GrabScreen().SavePpm(shot) ? shot : "(not saved)") << "\n";
    out << "windows on the screen:\n";
    for (const std::string& line : x_->DescribeWindows()) out << "  " << line << "\n";
    for (const std::string& line : FieldTexts()) out << line << "\n";
    if (program_) {
      out << "the program: " << program_->State() << "\n";
      const std::string stacks = EvidencePath(suffix.substr(0, suffix.size() - 4) + ".stacks");
      if (program_->SaveStacks(stacks)) out << "its threads' stacks: " << stacks << "\n";
      out << "its standard error:\n" << ErrorLog();
    }
    return out.str();
  }

  // Texts of the window under test that a failure should show; a suite that can read some says so.
  virtual std::vector<std::string> FieldTexts() { return {}; }

  std::string ErrorLog() const {
    std::ifstream in(ErrorLogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str().empty() ? "  (nothing)\n" : text.str();
  }
  // Kept beside the screenshots, not in the program's folder, which some tests list.
  std::string ErrorLogPath() const { return EvidencePath(".stderr"); }
  // A file of the running case in the evidence folder: "<suite>.<case><suffix>", '/' made '_'.
  static std::string EvidencePath(const std::string& suffix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    std::error_code ignored;
    fs::create_directories(QUARNEL_E2E_EVIDENCE_DIR, ignored);
    return (fs::path(QUARNEL_E2E_EVIDENCE_DIR) / (name + suffix)).string();
  }

  // The program's working folder, the test's own.
  const fs::path& Dir() const { return folder_.Path(); }

  // Starts the program and waits for its main window; returns false if it never appears.
  bool Launch(const std::vector<std::string>& args = {}, const EnvironmentChanges& environment = {}) {
    program_ = std::make_unique<RunningProgram>(QUARNEL_BINARY, Dir().string(), x_->DisplayName(), args, environment,
                                                ErrorLogPath());
    auto w = x_->WaitForWindow("Quarnel - Version 1.0", 30s);
    if (!w) {
      ADD_FAILURE() << Evidence("the main window appeared");
      return false;
    }
    window_ = *w;
    // Keyboard shortcuts act on the active window; without a window manager nobody else gives it focus.
    x_->Xdotool("windowfocus --sync " + std::to_string(window_));
    WindowGeometry g = x_->Geometry(window_);
    menuHeight_ = g.height - ClientHeight;
    // The first frame is painted once the window is exposed: the grid's red corner, and nothing still
    // being drawn.
    const int top = menuHeight_;
    const auto firstFrame = [top](const Screenshot& s) {
      return s.height >= top + ClientHeight && s.At(36, top + 40) == Rgb{255, 0, 0};
    };
    if (!WaitForDrawn(window_, firstFrame, 10s, &shot_)) {
      ADD_FAILURE() << Evidence("the main window painted its first frame");
      return false;
    }
    return true;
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
    return false;
  }

  Rgb ClientAt(int x, int y) const { return shot_.At(x, menuHeight_ + y); }

  // A window just mapped has not drawn yet, or only in part (under load a paint can take a while): its
  // first screenshot is not what a person sees. Polls w until it shows what pred(shot) expects, in two
  // grabs in a row a tenth of a second apart that are alike pixel for pixel, so that no paint is still
  // under way; the last grab goes to drawn. False when that never happens within timeout.
  template <typename Pred>
  bool WaitForDrawn(Window w, Pred pred, std::chrono::milliseconds timeout, Screenshot* drawn = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Screenshot last;
    do {
      Screenshot shot = x_->Grab(w);
      const bool settled = shot.width > 0 && shot.width == last.width && shot.height == last.height &&
                           shot.pixels == last.pixels && pred(shot);
      last = std::move(shot);
      if (settled) {
        if (drawn != nullptr) *drawn = last;
        return true;
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    if (drawn != nullptr) *drawn = last;
    return false;
  }
  // Any drawing at all: more than one colour in the window (a window not yet painted is one flat colour,
  // its background or black).
  static bool Painted(const Screenshot& shot) {
    for (const Rgb& p : shot.pixels) {
      if (!(p == shot.pixels.front())) return true;
    }
    return false;
  }
  // Waits for the window titled title (a prefix, or exact) and for its first frame, drawn and still;
  // fails the test with the evidence when either does not come.
  std::optional<Window> WaitForDrawnWindow(const std::string& title, std::chrono::milliseconds timeout,
                                           bool exact = false) {
    const auto w = x_->WaitForWindow(title, timeout, exact);
    if (!w) {
      ADD_FAILURE() << Evidence("the window '" + title + "' appeared");
      return std::nullopt;
    }
    if (!WaitForDrawn(*w, Painted, timeout)) {
      ADD_FAILURE() << Evidence("the window '" + title + "' drew its first frame");
      return std::nullopt;
    }
    return w;
  }

  static int CountIn(const Screenshot& s, int top, CellRect r, bool (*match)(Rgb), int scale = 1) {
    int n = 0;
    for (int y = r.top * scale; y < r.bottom * scale; ++y)
      for (int x = r.left * scale; x < r.right * scale; ++x) n += match(s.At(x, top + y));
    return n;
  }

  // The frame that starts X's wait for a person's move: "Waiting on player X" at the top left, and
  // neither the challenge nor a result, which reach further right. The line's last letter stands at
  // (110, 23) to (116, 31) and crosses at its middle, where an O is hollow. A move made once this frame
  // is on the screen counts; one made before is not a move. scale: device pixels per logical pixel.
  static bool WaitingOnX(const Screenshot& s, int top, int scale = 1) {
    auto nearWhite = [](Rgb p) { return p == NearWhite; };
    if (CountIn(s, top, {150, 4, 385, 36}, nearWhite, scale) > 0) return false;
    if (CountIn(s, top, {5, 20, 110, 36}, nearWhite, scale) <= 20) return false;
    return CountIn(s, top, {112, 26, 115, 29}, nearWhite, scale) > 0;
  }

  // Real key events through the XTEST extension go to the focused window, as a person's typing does.
  void Key(const std::string& keys) { ASSERT_EQ(x_->Xdotool("key " + keys), 0); }
  // Ticks "&Save Configurations on Exit" from the keyboard (Settings, then up from the first item wraps
  // to the last one), closes the window, and expects the program to end with status 0.
  void SaveOnExitAndClose() {
    Key("alt+s");
    ASSERT_TRUE(x_->WaitForPopups(1, 10s)) << Evidence("Alt+S opened the Settings menu");
    Key("Up Return");
    ASSERT_TRUE(x_->WaitForPopups(0, 10s)) << Evidence("Return took the item and closed the menu");
    x_->RequestClose(window_);
    std::optional<int> status = program_->WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << Evidence("the program ended after its window was closed");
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

  // Opens the menu bar title at index with the pointer and clicks its first item, once the menu is
  // open; returns when the menu has closed again.
  void ClickFirstItemOfMenu(std::size_t index) {
    std::vector<int> titles = MenuTitleCentres();
    ASSERT_GT(titles.size(), index) << "menu bar titles found: " << titles.size();
    ASSERT_TRUE(x_->WaitForPopups(0, 10s)) << Evidence("no menu open before the click on the menu bar");
    ClickWindow(window_, titles[index], menuHeight_ / 2);
    ASSERT_TRUE(x_->WaitForPopups(1, 10s)) << Evidence("the click on the menu bar opened the menu");
    // The menu opens right under its title; its first item fills its first twenty or so pixels. The
    // item is clicked once it lights up under the pointer: the menu is then laid out and takes input.
    const Window menu = x_->Popups().front();
    const int x = 10 * scale_, y = 10 * scale_;
    ASSERT_EQ(
        x_->Xdotool("mousemove --window " + std::to_string(menu) + " " + std::to_string(x) + " " + std::to_string(y)),
        0);
    auto lit = [&] {
      const Screenshot shot = x_->Grab(menu);
      int highlighted = 0;  // the style's highlight is a light blue
      for (int row = y - 2; row <= y + 2 && row < shot.height; ++row)
        for (int column = 0; column < 4 * x && column < shot.width; ++column) {
          const Rgb p = shot.At(column, row);
          highlighted += p.b > 150 && p.r < 130 && p.g > 100 && p.g < 200;
        }
      return highlighted > 10;
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!lit() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(lit()) << Evidence("the menu's first item lit up under the pointer");
    ClickWindow(menu, x, y);
    ASSERT_TRUE(x_->WaitForPopups(0, 10s)) << Evidence("the click on the menu's first item closed the menu");
  }

  void ClickWindow(Window w, int x, int y) {
    ASSERT_EQ(x_->Xdotool("mousemove --window " + std::to_string(w) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1"),
              0);
  }

  // Presses key in the box w, given the input focus first: X delivers the focus before the key, so the box
  // takes the key however long it took to show. Returns once the box has closed.
  void AnswerBox(Window w, const std::string& key) {
    ASSERT_TRUE(WaitForDrawn(w, Painted, 10s)) << Evidence("the box drew itself before " + key);
    x_->Xdotool("windowfocus --sync " + std::to_string(w));
    x_->Xdotool("key " + key);
    ASSERT_TRUE(x_->WaitForUnmapped(w, 10s)) << Evidence("the box closed on " + key);
  }

  // Answers the file dialog that a click has just opened, titled title ("Open", "Save As"): types path
  // into its name field and accepts it; with replace, answers the dialog's question whether to replace
  // the file with Yes. Each step waits for the window it acts on, never for a fixed time, so a slow
  // machine only makes it slower. False when a window did not come or go within ten seconds.
  bool AnswerFileDialog(const std::string& title, const std::string& path, bool replace = false) {
    auto dialog = WaitForDrawnWindow(title, 10s, /*exact=*/true);
    if (!dialog) return false;
    x_->Xdotool("windowfocus --sync " + std::to_string(*dialog));
    x_->Xdotool("key ctrl+a");
    x_->Xdotool("type --delay 5 '" + path + "'");
    x_->Xdotool("key Return");
    if (replace) {
      // The question is a box of the dialog's own, with the dialog's title.
      if (!x_->WaitForWindowsTitled(title, 2, 10s)) {
        ADD_FAILURE() << Evidence("the file dialog asked whether to replace " + path);
        return false;
      }
      for (Window w : x_->WindowsTitled(title)) {
        if (w != *dialog) x_->Xdotool("windowfocus --sync " + std::to_string(w));
      }
      x_->Xdotool("key y");
    }
    if (!x_->WaitForWindowsTitled(title, 0, 10s)) {
      ADD_FAILURE() << Evidence("the file dialog '" + title + "' took " + path + " and closed");
      return false;
    }
    return true;
  }

  std::string SettingsFile() const { return test::ReadBytes((Dir() / "settings.cfg").string()); }

  static XSession* x_;
  test::TempFolder folder_{"e2e"};
  std::unique_ptr<RunningProgram> program_;
  Window window_ = 0;
  int menuHeight_ = 0;
  Screenshot shot_;
  int evidenceCount_ = 0;
  int scale_ = 1;  // device pixels per logical pixel of the program's windows
};

}  // namespace quarnel::e2e
