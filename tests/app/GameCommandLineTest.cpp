#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameCommandLine.h"

namespace quarnel {
namespace {

using Request = GameCommandLine::Request;

struct ArgsCase {
  std::vector<std::string> args;
  Request request;
  bool xdgConfig;
  std::string error;
};

class ParseGameCommandLineTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ParseGameCommandLineTest, ReadsTheArguments) {
  const ArgsCase& c = GetParam();
  const GameCommandLine line = ParseGameCommandLine(c.args);
  EXPECT_EQ(line.request, c.request);
  EXPECT_EQ(line.xdgConfig, c.xdgConfig);
  EXPECT_EQ(line.error, c.error);
}

const ArgsCase ArgsCases[] = {
    // No arguments: the game as it always was.
    {{}, Request::Play, false, ""},
    {{"--xdg-config"}, Request::Play, true, ""},
    {{"--xdg-config", "--xdg-config"}, Request::Play, true, ""},
    {{"--help"}, Request::Help, false, ""},
    {{"-h"}, Request::Help, false, ""},
    {{"--version"}, Request::Version, false, ""},
    // The first of the two answers; an argument Qt may still take does not hide it.
    {{"--version", "--help"}, Request::Version, false, ""},
    {{"-platform", "--help"}, Request::Help, false, "unrecognized option '-platform'"},
    {{"--xdg-config", "--version"}, Request::Version, true, ""},
    // No abbreviations, no values, no operands; the first wrong argument is the one reported.
    {{"--xdg"}, Request::Play, false, "unrecognized option '--xdg'"},
    {{"--xdg-config=yes"}, Request::Play, false, "unrecognized option '--xdg-config=yes'"},
    {{"-x"}, Request::Play, false, "unrecognized option '-x'"},
    {{"settings.cfg"}, Request::Play, false, "unexpected argument 'settings.cfg'"},
    {{"-"}, Request::Play, false, "unexpected argument '-'"},
    {{""}, Request::Play, false, "unexpected argument ''"},
    {{"a", "--b"}, Request::Play, false, "unexpected argument 'a'"},
    // After "--" everything is an operand, and the game takes none.
    {{"--"}, Request::Play, false, ""},
    {{"--", "--help"}, Request::Play, false, "unexpected argument '--help'"},
    {{"--xdg-config", "--", "x"}, Request::Play, true, "unexpected argument 'x'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseGameCommandLineTest, ::testing::ValuesIn(ArgsCases));

TEST(GameHelpTextTest, NamesEveryOptionTheParserTakes) {
  const std::string help = GameHelpText();
  for (const char* option : {"--xdg-config", "--help", "-h", "--version"}) {
    EXPECT_TRUE(ParseGameCommandLine({option}).error.empty()) << option;
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends with a line break";
    EXPECT_LE(end - start, 80u) << "a line fits a terminal: " << help.substr(start, end - start);
  }
}

TEST(GameVersionTextTest, IsTheProgramNameAndAVersionOnOneLine) {
  const std::string text = GameVersionText();
  ASSERT_EQ(text.rfind("quarnel ", 0), 0u) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_TRUE(text.size() > 9 && text[8] >= '0' && text[8] <= '9') << text;
}

struct PathCase {
  const char* xdgConfigHome;
  const char* home;
  std::optional<std::string> path;
};

class XdgSettingsPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(XdgSettingsPathTest, NamesTheFileInTheConfigurationFolder) {
  const PathCase& c = GetParam();
  EXPECT_EQ(XdgSettingsPath(c.xdgConfigHome, c.home), c.path);
}

const PathCase PathCases[] = {
    {"/srv/cfg", "/home/ann", "/srv/cfg/quarnel/settings.cfg"},
    {"/srv/cfg//", "/home/ann", "/srv/cfg/quarnel/settings.cfg"},
    {"/srv/cfg", nullptr, "/srv/cfg/quarnel/settings.cfg"},
    {"/", "/home/ann", "/quarnel/settings.cfg"},
    // Unset, empty or relative: the default under the home folder.
    {nullptr, "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
    {"", "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
    {"cfg", "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
    {nullptr, "/home/ann/", "/home/ann/.config/quarnel/settings.cfg"},
    {nullptr, "/", "/.config/quarnel/settings.cfg"},
    // No folder can be named.
    {nullptr, nullptr, std::nullopt},
    {"cfg", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, XdgSettingsPathTest, ::testing::ValuesIn(PathCases));

}  // namespace
}  // namespace quarnel
