// The game started as a desktop menu starts it: the entry's Exec line, the home folder as working
// folder and no XDG_CONFIG_HOME. Saved settings go to ~/.config/quarnel/, never loose into the home.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

using DesktopEntryE2E = QuarnelE2E;

// The words of the entry's Exec line, the program's name first. Field codes (%f, %U, ...) stand for
// files the launcher would pass; started from the menu there are none, so they are left out.
std::vector<std::string> ExecWords() {
  std::ifstream entry(QUARNEL_DESKTOP_FILE);
  std::string line;
  while (std::getline(entry, line)) {
    if (line.rfind("Exec=", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> result;
    for (std::string word; words >> word;) {
      if (word.size() != 2 || word[0] != '%') result.push_back(word);
    }
    return result;
  }
  return {};
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What xprop says of a window property, on the tests' X server.
std::string WindowProperty(const std::string& display, Window w, const std::string& property) {
  const std::string command = "DISPLAY=" + display + " xprop -id " + std::to_string(w) + " " + property;
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

TEST_F(DesktopEntryE2E, MenuStartKeepsTheSavedSettingsInTheConfigurationFolder) {
  const std::vector<std::string> exec = ExecWords();
  ASSERT_FALSE(exec.empty()) << "no Exec line in " << QUARNEL_DESKTOP_FILE;
  ASSERT_EQ(exec[0], "quarnel");
  const fs::path home = Dir();  // the working folder, as a menu start gives the home folder
  ASSERT_TRUE(Launch({exec.begin() + 1, exec.end()}, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", std::nullopt}}));

  // The window carries the program's icon, at the sizes it was drawn for.
  const std::string icon = WindowProperty(x_->DisplayName(), window_, "_NET_WM_ICON");
  for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "128 x 128"}) {
    EXPECT_NE(icon.find(std::string("Icon (") + size + ")"), std::string::npos)
        << size << " in: " << icon.substr(0, 200);
  }

  ASSERT_NO_FATAL_FAILURE(SaveOnExitAndClose());

  const fs::path saved = home / ".config/quarnel/settings.cfg";
  const std::string bytes = test::ReadBytes(saved.string());
  EXPECT_EQ(bytes.size(), 29u);
  EXPECT_EQ(bytes, "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
  EXPECT_EQ(NamesIn(home), std::set<std::string>{".config"}) << "nothing else in the home folder";
  EXPECT_EQ(NamesIn(home / ".config"), std::set<std::string>{"quarnel"});
  EXPECT_EQ(NamesIn(home / ".config/quarnel"), std::set<std::string>{"settings.cfg"});
}

}  // namespace
}  // namespace quarnel::e2e
