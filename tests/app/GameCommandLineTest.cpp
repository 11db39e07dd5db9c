/*
 * Checks the parsing of the game's arguments, its help and version texts, and the path of its
 * settings file. The two table-driven suites work alike: a row holds the input and the complete
 * expected result, one TEST_P body runs for each row, and INSTANTIATE_TEST_SUITE_P joins table and
 * body, so a new case is a new row. The parser suite also captures standard error, because
 * complaints reach the user in two ways: as text in the returned error field, or written directly
 * while parsing. The functions under test get their input as parameters, so no test here has to
 * change the environment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameCommandLine.h"

namespace quarnel {
namespace {

using Request = GameCommandLine::Request;

// One row of the parser table. The rows are brace-initialised by position, so a field added or
// moved here must be moved in every row too.
struct ArgsCase {
  std::vector<std::string> args;
  Request request;
  // Stays set when a later argument is wrong: "--xdg-config -- x" expects true together with
  // UsageError.
  bool xdgConfig;
  // The expected form is normalised: one dash, and the value as an element of its own, so
  // "--platform=wayland" becomes "-platform", "wayland". Options read before a bad argument are
  // still listed, as in the row with "extra".
  std::vector<std::string> qt;  // handed on to Qt
  // In the table a UsageError row fills either this or said, not both, so a complaint is not made
  // twice.
  std::string error;            // the game's own complaint
  std::string said;             // what getopt wrote on standard error
};

// GoogleTest finds this by argument-dependent lookup and prints it when a row fails. The brackets
// make an empty argument visible, as "[]", and keep "A title" apart from two arguments.
void PrintTo(const ArgsCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << "[" << arg << "]";
}

class ParseGameCommandLineTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ParseGameCommandLineTest, ReadsTheArguments) {
  const ArgsCase& c = GetParam();
  ::testing::internal::CaptureStderr();
  // Only this call stands between the start and the end of the capture, so said holds what parsing
  // wrote and nothing else. Rows that expect "" thus prove that the parser was silent.
  const GameCommandLine line = ParseGameCommandLine(c.args);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(line.request, c.request);
  EXPECT_EQ(line.xdgConfig, c.xdgConfig);
  EXPECT_EQ(line.qtArguments, c.qt);
  EXPECT_EQ(line.error, c.error);
  EXPECT_EQ(said, c.said);
}

const ArgsCase ArgsCases[] = {
    // No arguments: the game as it always was.
    {{}, Request::Play, false, {}, "", ""},
    {{"--xdg-config"}, Request::Play, true, {}, "", ""},
    {{"--xdg-config", "--xdg-config"}, Request::Play, true, {}, "", ""},
    {{"--help"}, Request::Help, false, {}, "", ""},
    {{"-h"}, Request::Help, false, {}, "", ""},
    {{"--version"}, Request::Version, false, {}, "", ""},
    // The GNU way: one dash or two, unique abbreviations.
    {{"-version"}, Request::Version, false, {}, "", ""},
    {{"--xdg"}, Request::Play, true, {}, "", ""},
    // The first of the answers and the wrong options decides.
    {{"--version", "--help"}, Request::Version, false, {}, "", ""},
    {{"--help", "--no-such-option"}, Request::Help, false, {}, "", ""},
    {{"--no-such-option", "--help"},
     Request::UsageError,
     false,
     {},
     "",
     "quarnel: unrecognized option '--no-such-option'\n"},
    {{"-z"}, Request::UsageError, false, {}, "", "quarnel: unrecognized option '-z'\n"},
    {{"--xdg-config=yes"},
     Request::UsageError,
     false,
     {},
     "",
     "quarnel: option '--xdg-config' doesn't allow an argument\n"},
    {{"-q"},
     Request::UsageError,
     false,
     {},
     "",
     "quarnel: option '-q' is ambiguous; possibilities: '-qwindowgeometry' '-qwindowtitle' '-qwindowicon' "
     "'-qdevel' '-qdebug' '-qmljsdebugger'\n"},
    // Qt's own options, with one dash or two and a value after "=" or as the next argument, are handed
    // on as Qt reads them, in their order, beside the game's.
    {{"-platform", "offscreen"}, Request::Play, false, {"-platform", "offscreen"}, "", ""},
    {{"--platform=wayland", "--xdg-config", "-reverse"},
     Request::Play,
     true,
     {"-platform", "wayland", "-reverse"},
     "",
     ""},
    {{"-style=Fusion", "--display", ":3", "-qwindowtitle", "A title"},
     Request::Play,
     false,
     {"-style", "Fusion", "-display", ":3", "-qwindowtitle", "A title"},
     "",
     ""},
    {{"-stylesheet", "a.qss", "-widgetcount", "-name", "q", "-qmljsdebugger=port:1"},
     Request::Play,
     false,
     {"-stylesheet", "a.qss", "-widgetcount", "-name", "q", "-qmljsdebugger", "port:1"},
     "",
     ""},
    // A value that starts with a dash is still the value.
    {{"-title", "--help"}, Request::Play, false, {"-title", "--help"}, "", ""},
    {{"-platform"}, Request::UsageError, false, {}, "", "quarnel: option '-platform' requires an argument\n"},
    // The game takes no operands; after "--" everything is one.
    {{"settings.cfg"}, Request::UsageError, false, {}, "unexpected argument 'settings.cfg'", ""},
    {{"-"}, Request::UsageError, false, {}, "unexpected argument '-'", ""},
    {{""}, Request::UsageError, false, {}, "unexpected argument ''", ""},
    {{"a", "b"}, Request::UsageError, false, {}, "unexpected argument 'a'", ""},
    {{"-platform", "xcb", "extra"},
     Request::UsageError,
     false,
     {"-platform", "xcb"},
     "unexpected argument 'extra'",
     ""},
    {{"--"}, Request::Play, false, {}, "", ""},
    {{"--", "--help"}, Request::UsageError, false, {}, "unexpected argument '--help'", ""},
    {{"--xdg-config", "--", "x"}, Request::UsageError, true, {}, "unexpected argument 'x'", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseGameCommandLineTest, ::testing::ValuesIn(ArgsCases));

TEST(GameHelpTextTest, NamesEveryOptionTheParserTakes) {
  const std::string help = GameHelpText();
  // Ties the help text to the parser: each option has to be accepted when given alone and has to
  // occur in the text.
  for (const char* option : {"--xdg-config", "--help", "-h", "--version"}) {
    EXPECT_NE(ParseGameCommandLine({option}).request, Request::UsageError) << option;
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Walks the text line by line; end is the position of the line break, so end - start is the
  // length without it.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    // Has to be an ASSERT: with npos, end + 1 would wrap to 0 and the loop would begin again at
    // the top without end.
    ASSERT_NE(end, std::string::npos) << "the text ends with a line break";
    EXPECT_LE(end - start, 80u) << "a line fits a terminal: " << help.substr(start, end - start);
  }
}

TEST(GameVersionTextTest, IsTheProgramNameAndAVersionOnOneLine) {
  const std::string text = GameVersionText();
  // rfind with position 0 can match at the very start only, which makes it a test for the prefix.
  ASSERT_EQ(text.rfind("quarnel ", 0), 0u) << text;
  // The first line break is also the last character, so there is exactly one line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  // "quarnel " takes indexes 0 to 7, so index 8 is where the version begins. The shortest text
  // that passes has 10 characters, such as "quarnel 1" and its line break.
  EXPECT_TRUE(text.size() > 9 && text[8] >= '0' && text[8] <= '9') << text;
}

// The two variables as getenv would give them, nullptr for unset, and the path expected from them;
// nullopt where neither names a usable folder.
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
