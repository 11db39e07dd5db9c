// The converter in a real X server, run as a person runs it through its file dialog, on a file whose name
// mixes Chinese, Hebrew, Arabic, Greek and Latin letters: both path fields draw every letter, none as the
// empty box a font draws for a letter it lacks; and the program writes the hex file it was asked for and
// nothing else, in a home and XDG folders of the test's own (no Qt settings, no history, no cache).

#include <sys/stat.h>

#include <algorithm>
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

// A letter drawn as a missing-letter box: a connected set of light pixels that is exactly the outline of
// its bounding rectangle (at least 4 x 6), with nothing inside. No letter of the name is such a
// rectangle; Liberation Sans draws every letter it lacks so.
int MissingLetterBoxes(const Screenshot& shot, const FieldRect& field) {
  const int w = field.width, h = field.height;
  auto ink = [&](int x, int y) {
    const Rgb p = shot.At(field.left + x, field.top + y);
    return p.r + p.g + p.b > 384;
  };
  std::vector<int> component(static_cast<std::size_t>(w * h), -1);
  int boxes = 0, next = 0;
  for (int y0 = 0; y0 < h; ++y0) {
    for (int x0 = 0; x0 < w; ++x0) {
      if (!ink(x0, y0) || component[y0 * w + x0] >= 0) continue;
      std::vector<std::pair<int, int>> pixels{{x0, y0}}, todo{{x0, y0}};
      component[y0 * w + x0] = next;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ink(nx, ny) || component[ny * w + nx] >= 0) continue;
            component[ny * w + nx] = next;
            pixels.emplace_back(nx, ny);
            todo.emplace_back(nx, ny);
          }
      }
      int left = w, right = -1, top = h, bottom = -1;
      for (const auto& [x, y] : pixels) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
      const int bw = right - left + 1, bh = bottom - top + 1;
      const bool outlineSized = static_cast<int>(pixels.size()) == 2 * bw + 2 * bh - 4;
      bool outline = bw >= 4 && bh >= 6 && outlineSized;
      for (const auto& [x, y] : pixels) outline = outline && (x == left || x == right || y == top || y == bottom);
      boxes += outline;
      ++next;
    }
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
    return x_->Clipboard(2s);
  }

  // Chooses the only file of the folder the open dialog shows (the program's working folder) as a person
  // does with the pointer: a click on its row puts its name in the name field, where Return takes it.
  // Typed, the letters of the name would depend on the keyboard map.
  void ChooseTheOnlyFileInTheOpenDialog(const std::string& name) {
    auto dialog = x_->WaitForWindow("Open", 10s, /*exact=*/true);
    ASSERT_TRUE(dialog.has_value()) << Evidence("the open dialog appeared");
    // The first row of the dialog's file list, below its header.
    ClickWindow(*dialog, 250, 70);
    x_->ClaimClipboard();
    // The name field, along the dialog's bottom.
    const WindowGeometry g = x_->Geometry(*dialog);
    x_->Xdotool("mousemove --window " + std::to_string(*dialog) + " 300 " + std::to_string(g.height - 60) +
                " click 1 key ctrl+a ctrl+c");
    ASSERT_EQ(x_->Clipboard(5s), name) << Evidence("the click on the file's row put its name in the name field");
    x_->Xdotool("key Return");
    ASSERT_TRUE(x_->WaitForWindowsTitled("Open", 0, 10s)) << Evidence("the open dialog took the file and closed");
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
  EXPECT_EQ(FieldText(SourceField), source.string()) << Evidence("the source field shows the chosen path");
  EXPECT_EQ(FieldText(DestinationField), hex.string())
      << Evidence("the destination field shows the proposed path");
  // Drawn once it has been copied: the field has painted its text by then, and a click leaves no
  // selection behind it (the caret is a line, never a box).
  x_->Xdotool("mousemove --window " + std::to_string(converter_) + " 2 2 click 1");
  const Screenshot shot = x_->Grab(converter_);
  for (const FieldRect& field : {SourceField, DestinationField}) {
    EXPECT_EQ(MissingLetterBoxes(shot, field), 0) << Evidence(std::string("no letter of the ") + field.name +
                                                              " field drawn as an empty box");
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
