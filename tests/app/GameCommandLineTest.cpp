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

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseGameCommandLineTest,
    ::testing::Values(
        // No arguments: the game as it always was.
        ArgsCase{{}, Request::Play, false, ""},
        ArgsCase{{"--xdg-config"}, Request::Play, true, ""},
        ArgsCase{{"--xdg-config", "--xdg-config"}, Request::Play, true, ""},
        ArgsCase{{"--help"}, Request::Help, false, ""},
        ArgsCase{{"-h"}, Request::Help, false, ""},
        ArgsCase{{"--version"}, Request::Version, false, ""},
        // The first of the two answers; an argument Qt may still take does not hide it.
        ArgsCase{{"--version", "--help"}, Request::Version, false, ""},
        ArgsCase{{"-platform", "--help"}, Request::Help, false, "unrecognized option '-platform'"},
        ArgsCase{{"--xdg-config", "--version"}, Request::Version, true, ""},
        // No abbreviations, no values, no operands; the first wrong argument is the one reported.
        ArgsCase{{"--xdg"}, Request::Play, false, "unrecognized option '--xdg'"},
        ArgsCase{{"--xdg-config=yes"}, Request::Play, false, "unrecognized option '--xdg-config=yes'"},
        ArgsCase{{"-x"}, Request::Play, false, "unrecognized option '-x'"},
        ArgsCase{{"settings.cfg"}, Request::Play, false, "unexpected argument 'settings.cfg'"},
        ArgsCase{{"-"}, Request::Play, false, "unexpected argument '-'"},
        ArgsCase{{""}, Request::Play, false, "unexpected argument ''"},
        ArgsCase{{"a", "--b"}, Request::Play, false, "unexpected argument 'a'"},
        // After "--" everything is an operand, and the game takes none.
        ArgsCase{{"--"}, Request::Play, false, ""},
        ArgsCase{{"--", "--help"}, Request::Play, false, "unexpected argument '--help'"},
        ArgsCase{{"--xdg-config", "--", "x"}, Request::Play, true, "unexpected argument 'x'"}));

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

INSTANTIATE_TEST_SUITE_P(
    Cases, XdgSettingsPathTest,
    ::testing::Values(PathCase{"/srv/cfg", "/home/ann", "/srv/cfg/quarnel/settings.cfg"},
                      PathCase{"/srv/cfg//", "/home/ann", "/srv/cfg/quarnel/settings.cfg"},
                      PathCase{"/srv/cfg", nullptr, "/srv/cfg/quarnel/settings.cfg"},
                      PathCase{"/", "/home/ann", "/quarnel/settings.cfg"},
                      // Unset, empty or relative: the default under the home folder.
                      PathCase{nullptr, "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
                      PathCase{"", "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
                      PathCase{"cfg", "/home/ann", "/home/ann/.config/quarnel/settings.cfg"},
                      PathCase{nullptr, "/home/ann/", "/home/ann/.config/quarnel/settings.cfg"},
                      PathCase{nullptr, "/", "/.config/quarnel/settings.cfg"},
                      // No folder can be named.
                      PathCase{nullptr, nullptr, std::nullopt}, PathCase{"cfg", "", std::nullopt}));

}  // namespace
}  // namespace quarnel
