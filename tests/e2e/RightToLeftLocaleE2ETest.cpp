// The program on an Arabic and on a Hebrew desktop, in a real X server: its menu bar and both side
// windows are drawn pixel for pixel as on an English one (File to Help from the left at their places,
// "B&rowse...", "Extract &Now!" and the spin box's 25 as written), although Qt speaks those languages
// right to left.

#include <map>

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

// The locale's environment, every category from LANG.
EnvironmentChanges Locale(const std::string& lang) {
  return {{"LANG", lang}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANGUAGE", std::nullopt}};
}

bool Same(const Screenshot& a, const Screenshot& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

struct Look {
  std::vector<int> menuTitles;
  Screenshot converter, extraction;
};

class RightToLeftLocaleE2E : public QuarnelE2E {
 protected:
  // Grabs the side window titled title once it is drawn: its caption in colour is on the screen and two
  // grabs in a row agree.
  std::optional<Screenshot> Drawn(const std::string& title, Rgb caption) {
    auto w = x_->WaitForWindow(title, 10s);
    if (!w) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    Screenshot last;
    do {
      Screenshot shot = x_->Grab(*w);
      int lit = 0;
      for (const Rgb& p : shot.pixels) lit += p == caption;
      if (lit > 0 && Same(shot, last)) {
        x_->RequestClose(*w);
        if (!x_->WaitForUnmapped(*w, 10s)) return std::nullopt;
        return shot;
      }
      last = shot;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }

  // The program's look under lang: the menu bar's titles, the converter and the extraction window.
  // With titles, those of the menu bar must be the same before any is clicked.
  void LookUnder(const std::string& lang, Look& look, const std::vector<int>* titles = nullptr) {
    ASSERT_TRUE(Launch({}, Locale(lang)));
    look.menuTitles = MenuTitleCentres();
    if (titles != nullptr) {
      ASSERT_EQ(look.menuTitles, *titles) << Evidence("the menu bar's titles are where English has them");
    }
    ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(3));                                  // Tools: the converter
    auto converter = Drawn("Binary to Hex to Binary File Converter", Rgb{255, 0, 0});  // Label6's red
    ASSERT_TRUE(converter.has_value()) << Evidence("the converter appeared, was drawn and closed under " + lang);
    look.converter = *converter;
    ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(0));                    // File: the extraction window
    auto extraction = Drawn("Extract Source Code", Rgb{255, 255, 255});  // Label3's white
    ASSERT_TRUE(extraction.has_value()) << Evidence("the extraction window appeared, was drawn and closed");
    look.extraction = *extraction;
    program_.reset();
  }
};

TEST_F(RightToLeftLocaleE2E, ArabicAndHebrewDesktopsSeeTheWindowsAsAnEnglishOne) {
  Look english;
  ASSERT_NO_FATAL_FAILURE(LookUnder("C.UTF-8", english));
  ASSERT_EQ(english.menuTitles.size(), 5u) << "File, Game, Settings, Tools, Help";
  for (const std::string lang : {"ar_EG.UTF-8", "he_IL.UTF-8"}) {
    SCOPED_TRACE(lang);
    Look look;
    ASSERT_NO_FATAL_FAILURE(LookUnder(lang, look, &english.menuTitles));
    EXPECT_TRUE(Same(look.converter, english.converter))
        << "the converter differs from the English one: "
        << (look.converter.SavePpm(EvidencePath("-converter.ppm")) ? EvidencePath("-converter.ppm") : "");
    EXPECT_TRUE(Same(look.extraction, english.extraction))
        << "the extraction window differs from the English one: "
        << (look.extraction.SavePpm(EvidencePath("-extraction.ppm")) ? EvidencePath("-extraction.ppm") : "");
  }
}

}  // namespace
}  // namespace quarnel::e2e
