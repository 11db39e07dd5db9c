// The converter in a real X server, run as a person runs it through its file dialog, on a file whose name
// mixes Chinese, Hebrew, Arabic, Greek and Latin letters: both path fields draw every letter, none as the
// empty box a font draws for a letter it lacks; and the program writes the hex file it was asked for and
// nothing else, in a home and XDG folders of the test's own (no Qt settings, no history, no cache).

#include <sys/stat.h>

#include <set>

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

constexpr const char* Converter = "Binary to Hex to Binary File Converter";
constexpr const char* MixedName = "写真 Ωμέγα עברית عربي Latin.bin";

struct FieldRect {
  const char* name;
  int left, top, width, height;
};
// The path fields of the converter, inside their frames.
constexpr FieldRect SourceField{"source", 8 + 2, 72 + 2, 361 - 4, 21 - 4};
constexpr FieldRect DestinationField{"destination", 8 + 2, 120 + 2, 361 - 4, 21 - 4};

// Letters drawn as the missing-letter box: rectangles (at least 4 x 6 pixels) whose outline is all text
// and whose inside is all background, which is how Liberation Sans draws every letter it lacks, side by
// side or apart. No letter of the name has such an empty rectangle in it.
int MissingLetterBoxes(const Screenshot& shot, const FieldRect& field) {
  // The text is white, on the black field or on the blue of a selection.
  auto ink = [&](int x, int y) {
    const Rgb p = shot.At(field.left + x, field.top + y);
    return p.r > 200 && p.g > 200 && p.b > 200;
  };
  auto box = [&](int left, int top, int width, int height) {
    const int right = left + width - 1, bottom = top + height - 1;
    for (int x = left; x <= right; ++x)
      if (!ink(x, top) || !ink(x, bottom)) return false;
    for (int y = top; y <= bottom; ++y)
      if (!ink(left, y) || !ink(right, y)) return false;
    for (int y = top + 1; y < bottom; ++y)
      for (int x = left + 1; x < right; ++x)
        if (ink(x, y)) return false;
    return true;
  };
  int boxes = 0;
  for (int top = 0; top < field.height; ++top)
    for (int left = 0; left < field.width; ++left) {
      bool found = false;
      for (int width = 4; width <= 12 && !found && left + width <= field.width; ++width)
        for (int height = 6; height <= 14 && !found && top + height <= field.height; ++height)
          found = box(left, top, width, height);
      boxes += found;
    }
  return boxes;
}

// Every file and folder under root, as paths relative to it.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(entry, root).string());
  return entries;
}

class NamesAndOwnFilesE2E : public QuarnelE2E {
 protected:
  // The converter's two path fields, copied to the clipboard as a person would.
  std::vector<std::string> FieldTexts() override {
    if (converter_ == 0) return {};
    std::vector<std::string> lines;
    for (const FieldRect& field : {SourceField, DestinationField}) {
      const std::optional<std::string> text = FieldText(field);
      lines.push_back(std::string("the ") + field.name + " field: " + (text ? "'" + *text + "'" : "(not readable)"));
    }
    return lines;
  }
  std::optional<std::string> FieldText(const FieldRect& field) {
    x_->ClaimClipboard();
    x_->Xdotool("mousemove --window " + std::to_string(converter_) + " " + std::to_string(field.left + 100) + " " +
                std::to_string(field.top + field.height / 2) + " click 1 key ctrl+a ctrl+c");
    return x_->Clipboard(1s);
  }

  // Chooses the only file of the folder the open dialog shows (the program's working folder) as a person
  // does with the pointer: a click on its row puts its name in the name field, where Return takes it.
  // Typed, the letters of the name would depend on the keyboard map.
  void ChooseTheOnlyFileInTheOpenDialog(const std::string& name) {
    auto dialog = x_->WaitForWindow("Open", 10s, /*exact=*/true);
    ASSERT_TRUE(dialog.has_value()) << Evidence("the open dialog appeared");
    // The first row of the dialog's file list, below its header: the list fills in from a thread of the
    // dialog's own, so the row is clicked once its dark letters are on the screen.
    constexpr int RowLeft = 130, RowTop = 62, RowRight = 400, RowBottom = 78;
    ASSERT_TRUE(Eventually([&] {
      const Screenshot shot = x_->Grab(*dialog);
      int dark = 0;
      for (int y = RowTop; y < RowBottom && y < shot.height; ++y)
        for (int x = RowLeft; x < RowRight && x < shot.width; ++x) dark += shot.At(x, y).r + shot.At(x, y).g < 150;
      return dark > 20;
    })) << Evidence("the open dialog listed the file");
    ClickWindow(*dialog, 250, (RowTop + RowBottom) / 2);
    // The name field, along the dialog's bottom, copied until it holds the name the click put there.
    const WindowGeometry g = x_->Geometry(*dialog);
    ASSERT_TRUE(Eventually([&] {
      x_->ClaimClipboard();
      x_->Xdotool("mousemove --window " + std::to_string(*dialog) + " 300 " + std::to_string(g.height - 60) +
                  " click 1 key ctrl+a ctrl+c");
      return x_->Clipboard(1s) == name;
    })) << Evidence("the click on the file's row put its name in the name field");
    x_->Xdotool("key Return");
    ASSERT_TRUE(x_->WaitForWindowsTitled("Open", 0, 10s)) << Evidence("the open dialog took the file and closed");
  }

  // Polls condition until it holds, for at most ten seconds.
  template <typename Condition>
  static bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }

  Window converter_ = 0;
  test::TempFolder home_{"e2e-home"};
};

TEST_F(NamesAndOwnFilesE2E, ANameInAnyAlphabetIsDrawnInBothPathFieldsAndOnlyTheHexFileIsWritten) {
  ASSERT_TRUE(home_.Made());
  const fs::path home = home_.Path() / "home", runtime = home_.Path() / "runtime";
  fs::create_directories(home);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path source = Dir() / MixedName;
  // The destination proposed: the extension .bin made .hex.txt.
  const fs::path hex = Dir() / (source.stem().string() + ".hex.txt");
  test::WriteBytes(source.string(), "Any bytes, in any file.\n");
  const std::set<std::string> before = Tree(Dir());

  ASSERT_TRUE(Launch({}, {{"HOME", home.string()},
                          {"XDG_CONFIG_HOME", (home / ".config").string()},
                          {"XDG_CACHE_HOME", (home / ".cache").string()},
                          {"XDG_DATA_HOME", (home / ".local/share").string()},
                          {"XDG_STATE_HOME", (home / ".local/state").string()},
                          {"XDG_RUNTIME_DIR", runtime.string()}}));
  ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(3));  // File, Game, Settings, Tools
  auto converter = x_->WaitForWindow(Converter, 10s);
  ASSERT_TRUE(converter.has_value()) << Evidence("the converter window appeared");
  converter_ = *converter;

  ClickWindow(converter_, 373 + 34, 70 + 12);  // "Bro&wse..."
  ASSERT_NO_FATAL_FAILURE(ChooseTheOnlyFileInTheOpenDialog(MixedName));
  // Both fields show the name: the source as chosen, the destination proposed from it.
  // Read as a person reads them, by copying: the copy is tried again while the window is busy.
  ASSERT_TRUE(Eventually([&] { return FieldText(SourceField) == source.string(); }))
      << Evidence("the source field shows the chosen path");
  ASSERT_TRUE(Eventually([&] { return FieldText(DestinationField) == hex.string(); }))
      << Evidence("the destination field shows the proposed path");
  // Drawn once it has been copied: the field has painted its text by then, and a click leaves no
  // selection behind it (the caret is a line, never a box).
  x_->Xdotool("mousemove --window " + std::to_string(converter_) + " 2 2 click 1");
  const Screenshot shot = x_->Grab(converter_);
  for (const FieldRect& field : {SourceField, DestinationField}) {
    EXPECT_EQ(MissingLetterBoxes(shot, field), 0)
        << Evidence(std::string("no letter of the ") + field.name + " field drawn as an empty box");
  }

  ClickWindow(converter_, 8 + 48, 224 + 12);  // "Convert to &Hex"
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (test::ReadBytes(hex.string()).find("ZZ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ASSERT_NE(test::ReadBytes(hex.string()).find("ZZ"), std::string::npos) << Evidence("the hex file was written whole");
  // The name line keeps the name as it is.
  EXPECT_NE(test::ReadBytes(hex.string()).find(MixedName), std::string::npos);

  x_->RequestClose(window_);
  const std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << Evidence("the program ended after its window was closed");
  EXPECT_EQ(*status, 0);
  std::set<std::string> expected = before;
  expected.insert(hex.filename().string());
  EXPECT_EQ(Tree(Dir()), expected) << "the program wrote something besides the hex file";
  EXPECT_EQ(Tree(home_.Path()), (std::set<std::string>{"home", "runtime"}))
      << "the program wrote into its home or XDG folders";
}

}  // namespace
}  // namespace quarnel::e2e
