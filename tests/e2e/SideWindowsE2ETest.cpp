// The two side windows, opened from the main window's menus with the pointer, in a real X server.

#include <sys/stat.h>

#include <cstdlib>

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

using SideWindowsE2E = QuarnelE2E;

TEST_F(SideWindowsE2E, ToolsMenuOpensTheConverterWindow) {
  ASSERT_TRUE(Launch());
  ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(3));  // File, Game, Settings, Tools
  auto converter = x_->WaitForWindow("Binary to Hex to Binary File Converter", 10s);
  ASSERT_TRUE(converter.has_value()) << Evidence("the converter window appeared");
  WindowGeometry g = x_->Geometry(*converter);
  EXPECT_EQ(g.width, 452);
  EXPECT_EQ(g.height, 297);
  EXPECT_NEAR(g.x, (1024 - 452) / 2, 2);
  // The window as a person sees it once it has drawn: the window's own black outside every control,
  // and its labels, fields and buttons as light pixels on the black. Mapped, it may not have drawn yet.
  auto lit = [](const Screenshot& shot) {
    int n = 0;
    for (const Rgb& p : shot.pixels) n += p.r + p.g + p.b > 600;
    return n;
  };
  Screenshot shot;
  const bool drawn = WaitForDrawn(
      *converter,
      [&](const Screenshot& s) {
        return s.width == 452 && s.height == 297 && s.At(2, 2) == Black && s.At(449, 294) == Black && lit(s) > 500;
      },
      10s, &shot);
  ASSERT_TRUE(drawn) << Evidence("the converter drew its black face with its controls (" + std::to_string(lit(shot)) +
                                 " light pixels)");
  EXPECT_EQ(shot.width, 452);
}

TEST_F(SideWindowsE2E, FileMenuExtractsTheSourceArchive) {
  ASSERT_TRUE(Launch());
  ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(0));  // File, "&Extract Source Code..."
  auto extract = WaitForDrawnWindow("Extract Source Code", 10s);
  ASSERT_TRUE(extract.has_value()) << Evidence("the extraction window appeared");
  WindowGeometry g = x_->Geometry(*extract);
  EXPECT_EQ(g.width, 552);
  EXPECT_EQ(g.height, 99);

  // "B&rowse..." opens the save dialog; its file name field has the focus: type the path, then Enter.
  ClickWindow(*extract, 477 + 34, 30 + 12);
  const std::string target = (Dir() / "source.zip").string();
  ASSERT_TRUE(AnswerFileDialog("Save As", target));

  // "Extract &Now!", then the plain "Done!" box, which Enter closes.
  ClickWindow(*extract, 223 + 52, 64 + 12);
  auto done = x_->WaitForWindow("Quarnel", 20s, /*exact=*/true);
  ASSERT_TRUE(done.has_value()) << Evidence("the box titled with the application's title said Done");
  ASSERT_NO_FATAL_FAILURE(AnswerBox(*done, "Return"));

  ASSERT_TRUE(fs::exists(target));
  const std::string check = "unzip -tq '" + target + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << "the extracted file is not a sound zip archive";
}

// A FIFO that nobody reads, chosen as the destination: the program refuses it at once with its error
// box, and never waits inside open().
TEST_F(SideWindowsE2E, ExtractingToAFifoWithoutAReaderIsRefusedNotFrozen) {
  const std::string fifo = (Dir() / "pipe.zip").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(Launch());
  ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(0));  // File, "&Extract Source Code..."
  auto extract = WaitForDrawnWindow("Extract Source Code", 10s);
  ASSERT_TRUE(extract.has_value()) << Evidence("the extraction window appeared");

  ClickWindow(*extract, 477 + 34, 30 + 12);
  // The FIFO is there already: the save dialog asks whether to replace it.
  ASSERT_TRUE(AnswerFileDialog("Save As", fifo, /*replace=*/true));

  ClickWindow(*extract, 223 + 52, 64 + 12);
  auto refused = x_->WaitForWindow("Error", 10s, /*exact=*/true);
  ASSERT_TRUE(refused.has_value()) << Evidence("the error box refused the FIFO (not a program waiting on it)");
  ASSERT_NO_FATAL_FAILURE(AnswerBox(*refused, "Return"));
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace quarnel::e2e
