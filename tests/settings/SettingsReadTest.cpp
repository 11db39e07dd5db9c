/*
 * Gives ReadSettingsFile one kind of settings.cfg after another in a temporary folder and checks
 * the players, display options and message that come back. A read ends in one of four ways here:
 * values taken from the file; the caller's values and no message, for a missing, blank,
 * unrecognised or overlong file; the caller's values and a StandardErrorBox message, for a bad
 * digit; or the caller's values and an ErrorBox message, for something that is there but cannot be
 * read. One test passes values other than the defaults, to tell the caller's values from built-in
 * ones.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFolder.h"
#include "tests/support/FileKinds.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Kind = PlayerKind;
using Level = AIDifficulty;

// The three digits of a player line mean, in order, human, Doofis and Laddy; with the last two off
// the level is SmartAlec. So 010 is Side(Kind::Computer, Level::Doofis) and 101 is
// Side(Kind::Human, Level::Laddy).
constexpr SideConfig Side(Kind kind, Level level) { return SideConfig{kind, level}; }
constexpr PlayerConfig Players(SideConfig x, SideConfig o) { return PlayerConfig{x, o}; }
// The arguments follow the digits of the file's fourth line: 001 is Display(false, false, true).
constexpr DisplayOptions Display(bool delayOn, bool showStats, bool showFrames) {
  return DisplayOptions{delayOn, showStats, showFrames};
}

// Spelled out instead of taken from PlayerConfig{}, which the tests pass in, so that a change of
// the built-in defaults fails the rows that expect them. As file text these values are 100 and
// 000, with 110 for the display.
const PlayerConfig DefaultPlayers = Players(Side(Kind::Human, Level::SmartAlec),
                                            Side(Kind::Computer, Level::SmartAlec));
const DisplayOptions DefaultDisplay = Display(true, true, false);

// A refused file and a file ignored as junk both list the defaults; only error tells them apart,
// since junk gives no message.
struct ReadCase {
  const char* name;
  std::optional<std::string> contents;  // nothing: no file at all
  PlayerConfig players;
  DisplayOptions display;
  std::optional<std::string> error;  // the standard error box's text, when the file is refused
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

// The result has 10000 characters in all: Long("011", '7') is 011 and 9997 sevens. start must not
// be longer than that, or the unsigned subtraction would wrap.
std::string Long(const std::string& start, char fill) { return start + std::string(10000 - start.size(), fill); }

// text, then blank lines up to size bytes.
std::string Padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), '\n'); }

// The rows also fix which check wins. A file over the size bound is ignored silently even if it
// holds a bad digit. The first token must equal the header exactly, case and length included, or
// the file is ignored too. After that, the first three characters of each of the next three tokens
// count, and the first one that is not 0 to 9 refuses everything: 1-+ followed by z00 reports '-'.
// A token that runs out, such as 10, reports ''.
const ReadCase ReadCases[] = {
    {"NoFile", std::nullopt, DefaultPlayers, DefaultDisplay, std::nullopt},
    {"EmptyFile", "", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"OnlyBlanks", " \r\n\t\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"AsWritten", "QRNConfig1.0\r\n000\r\n000\r\n111\r\n",
     Players(Side(Kind::Computer, Level::SmartAlec), Side(Kind::Computer, Level::SmartAlec)), Display(true, true, true),
     std::nullopt},
    {"OneLineBlankSeparated", "QRNConfig1.0 010 101 001",
     Players(Side(Kind::Computer, Level::Doofis), Side(Kind::Human, Level::Laddy)), Display(false, false, true),
     std::nullopt},
    {"LineFeedsOnly", "QRNConfig1.0\n010\n101\n001\n",
     Players(Side(Kind::Computer, Level::Doofis), Side(Kind::Human, Level::Laddy)), Display(false, false, true),
     std::nullopt},
    {"AnyWhitespaceAnywhere", "\f\v  QRNConfig1.0\t\t010\r\n\r\n\n  101 \v001   \r\n\r\n",
     Players(Side(Kind::Computer, Level::Doofis), Side(Kind::Human, Level::Laddy)), Display(false, false, true),
     std::nullopt},
    {"HeaderInOtherCase", "qrnconfig1.0\r\n000\r\n000\r\n000\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderOfOtherVersion", "QRNConfig1.1\r\n000\r\n000\r\n000\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderWithMore", "QRNConfig1.00\r\n000\r\n000\r\n000\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderCut", "QRNConfig1.\r\n000\r\n000\r\n000\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderNotFirst", "000\r\nQRNConfig1.0\r\n000\r\n000\r\n000\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderOfTenThousandCharacters", Long("QRNConfig1.0", '0') + "\r\n000\r\n000\r\n000\r\n", DefaultPlayers,
     DefaultDisplay, std::nullopt},
    {"LaddyWinsOverDoofis", "QRNConfig1.0\r\n011\r\n111\r\n110\r\n",
     Players(Side(Kind::Computer, Level::Laddy), Side(Kind::Human, Level::Laddy)), DefaultDisplay, std::nullopt},
    {"OnlyFirstThreeCharactersCount", "QRNConfig1.0\r\n1011\r\n000xyz\r\n110!\r\n",
     Players(Side(Kind::Human, Level::Laddy), Side(Kind::Computer, Level::SmartAlec)), DefaultDisplay, std::nullopt},
    {"AnyDigitButZeroIsOn", "QRNConfig1.0\r\n190\r\n050\r\n900\r\n",
     Players(Side(Kind::Human, Level::Doofis), Side(Kind::Computer, Level::Doofis)), Display(true, false, false),
     std::nullopt},
    {"DisplayAllOff", "QRNConfig1.0\r\n100\r\n000\r\n000\r\n", DefaultPlayers, Display(false, false, false),
     std::nullopt},
    {"TokenOfTenThousandCharacters", "QRNConfig1.0\r\n" + Long("011", '7') + "\r\n000\r\n111\r\n",
     Players(Side(Kind::Computer, Level::Laddy), Side(Kind::Computer, Level::SmartAlec)), Display(true, true, true),
     std::nullopt},
    {"LinesAfterTheFourthIgnored", "QRNConfig1.0\r\n000\r\n000\r\n111\r\nabc\r\n1\r\n",
     Players(Side(Kind::Computer, Level::SmartAlec), Side(Kind::Computer, Level::SmartAlec)), Display(true, true, true),
     std::nullopt},
    // A file that ends early applies what it has; the missing lines keep their values.
    {"HeaderOnly", "QRNConfig1.0\r\n", DefaultPlayers, DefaultDisplay, std::nullopt},
    {"HeaderAndXLine", "QRNConfig1.0\r\n001\r\n",
     Players(Side(Kind::Computer, Level::Laddy), Side(Kind::Computer, Level::SmartAlec)), DefaultDisplay, std::nullopt},
    {"HeaderXAndOLines", "QRNConfig1.0\r\n001\r\n110",
     Players(Side(Kind::Computer, Level::Laddy), Side(Kind::Human, Level::Doofis)), DefaultDisplay, std::nullopt},
    // Text mode: CR bytes vanish even inside a token, and 0x1A ends the file.
    {"CarriageReturnInsideToken", "QRNConfig1.0\r\n0\r0\r1\r\n",
     Players(Side(Kind::Computer, Level::Laddy), Side(Kind::Computer, Level::SmartAlec)), DefaultDisplay, std::nullopt},
    {"EndOfFileByteEndsTheFile", std::string("QRNConfig1.0\r\n010\r\n\x1A") + "000\r\n000\r\n",
     Players(Side(Kind::Computer, Level::Doofis), Side(Kind::Computer, Level::SmartAlec)), DefaultDisplay,
     std::nullopt},
    // Any character other than 0 to 9 in a digit position refuses the whole file, however good the
    // other lines are.
    {"LetterInXLine", "QRNConfig1.0\r\n0a0\r\n000\r\n111\r\n", DefaultPlayers, DefaultDisplay,
     "'a' is not a valid integer value"},
    {"LetterInDisplayLineRefusesGoodPlayerLines", "QRNConfig1.0\r\n011\r\n111\r\n11x\r\n", DefaultPlayers,
     DefaultDisplay, "'x' is not a valid integer value"},
    {"FirstOffenderIsShown", "QRNConfig1.0\r\n1-+\r\nz00\r\n000\r\n", DefaultPlayers, DefaultDisplay,
     "'-' is not a valid integer value"},
    {"SignInOLine", "QRNConfig1.0\r\n100\r\n+10\r\n110\r\n", DefaultPlayers, DefaultDisplay,
     "'+' is not a valid integer value"},
    {"TwoDigitsOnly", "QRNConfig1.0\r\n10\r\n000\r\n111\r\n", DefaultPlayers, DefaultDisplay,
     "'' is not a valid integer value"},
    {"OneDigitAtEndOfFile", "QRNConfig1.0\r\n000\r\n000\r\n1", DefaultPlayers, DefaultDisplay,
     "'' is not a valid integer value"},
    {"LongTokenOfLetters", "QRNConfig1.0\r\n" + Long("", 'q') + "\r\n", DefaultPlayers, DefaultDisplay,
     "'q' is not a valid integer value"},
    {"WholeUtf8CharacterShown",
     "QRNConfig1.0\r\n1\xC3\xA9"
     "0\r\n000\r\n111\r\n",
     DefaultPlayers, DefaultDisplay, "'\xC3\xA9' is not a valid integer value"},
    {"ByteOfNoUtf8CharacterShownAsReplacement",
     "QRNConfig1.0\r\n1\xE9"
     "0\r\n000\r\n111\r\n",
     DefaultPlayers, DefaultDisplay, "'\xEF\xBF\xBD' is not a valid integer value"},
    // Reading stops after 16 KiB: a longer file is junk, whatever it begins with, and takes the
    // defaults silently, as a file without the header does. Up to the bound it is read as ever.
    {"LongerThanTheBoundIsJunk", Padded("QRNConfig1.0\r\n000\r\n000\r\n111\r\n", 16 * 1024 + 1), DefaultPlayers,
     DefaultDisplay, std::nullopt},
    {"BadDigitInAFileTooLongIsNoError", Padded("QRNConfig1.0\r\n0x0\r\n", 16 * 1024 + 1), DefaultPlayers,
     DefaultDisplay, std::nullopt},
    {"UpToTheBoundIsRead", Padded("QRNConfig1.0\r\n000\r\n000\r\n111\r\n", 16 * 1024),
     Players(Side(Kind::Computer, Level::SmartAlec), Side(Kind::Computer, Level::SmartAlec)), Display(true, true, true),
     std::nullopt},
    {"NulShownAsNothing", std::string("QRNConfig1.0\r\n1") + '\0' + "0\r\n000\r\n111\r\n", DefaultPlayers,
     DefaultDisplay, "'' is not a valid integer value"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one SettingsFolder already derives from.
class SettingsReadTest : public test::SettingsFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, FileGivesConfigurationAndMessage) {
  const ReadCase& c = GetParam();
  if (c.contents) WriteBytes(settings_, *c.contents);

  const LoadedSettings loaded = ReadSettingsFile(settings_, PlayerConfig{}, DisplayOptions{});

  EXPECT_EQ(loaded.players, c.players);
  EXPECT_EQ(loaded.display, c.display);
  if (c.error) {
    ASSERT_TRUE(loaded.message.has_value());
    // A bad digit uses StandardErrorBox, unlike the ErrorBox of a file that cannot be read. The
    // text is compared without a closing full stop; StandardErrorText adds one to such a text.
    EXPECT_EQ(loaded.message->kind, SettingsMessage::Kind::StandardErrorBox);
    EXPECT_EQ(loaded.message->text, *c.error);
  } else {
    // The text is streamed only when the check fails, which is when there is a message to read.
    EXPECT_FALSE(loaded.message.has_value()) << loaded.message->text;
  }
  // Reading never changes the file, good or bad.
  if (c.contents) {
    EXPECT_EQ(ReadBytes(settings_), *c.contents);
  } else {
    // With no bytes to compare, the check is that the read did not make the file.
    EXPECT_FALSE(std::filesystem::exists(settings_));
  }
}

// gtest takes only letters, digits and underscores in these names and wants each one different, so
// a new row needs a name that fits.
INSTANTIATE_TEST_SUITE_P(Table, SettingsReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SettingsReadDefaults = test::SettingsFolder;
using SettingsReadLinks = test::SettingsFolder;

// As many links as the system follows in one path lead to the file, which is read.
TEST_F(SettingsReadLinks, AChainOfLinksAtTheSystemsDepthIsFollowed) {
  // X as computer and frames on both differ from the defaults, so a chain that was not followed to
  // this file cannot pass.
  WriteBytes(PathOf("real.cfg"), "QRNConfig1.0\r\n000\r\n000\r\n111\r\n");
  const std::string path =
      test::FileKinds(folder_.Path().string()).LinkChain(SettingsFileName, "real.cfg", test::SystemLinkDepth);
  const LoadedSettings loaded = ReadSettingsFile(path, PlayerConfig{}, DisplayOptions{});
  EXPECT_FALSE(loaded.message.has_value()) << loaded.message->text;
  EXPECT_EQ(loaded.players, Players(Side(Kind::Computer, Level::SmartAlec), Side(Kind::Computer, Level::SmartAlec)));
  EXPECT_EQ(loaded.display, Display(true, true, true));
}

// Lines the file lacks, or a refused file, leave the caller's values, not built-in ones.
TEST_F(SettingsReadDefaults, CallerValuesStandWhereTheFileSaysNothing) {
  // Both players and all three display options differ from the built-in defaults, so falling back
  // to those would show.
  const PlayerConfig given = Players(Side(Kind::Human, Level::Doofis), Side(Kind::Human, Level::Laddy));
  const DisplayOptions givenDisplay = Display(false, false, true);

  WriteBytes(settings_, "QRNConfig1.0\r\n001\r\n");
  LoadedSettings loaded = ReadSettingsFile(settings_, given, givenDisplay);
  EXPECT_EQ(loaded.players, Players(Side(Kind::Computer, Level::Laddy), given.o));
  EXPECT_EQ(loaded.display, givenDisplay);

  // The X line is good, but the fourth line has one digit instead of three. The whole file is
  // refused, so X must come back as given and not as the computer that 001 asks for.
  WriteBytes(settings_, "QRNConfig1.0\r\n001\r\n000\r\n0\r\n");
  loaded = ReadSettingsFile(settings_, given, givenDisplay);
  EXPECT_EQ(loaded.players, given);
  EXPECT_EQ(loaded.display, givenDisplay);
  EXPECT_TRUE(loaded.message.has_value());
}

using SettingsReadHuge = test::SettingsFolder;

// A huge settings.cfg (20 GB, sparse: one token of NUL bytes) is refused after its first kilobytes, not
// read to its end, so it cannot hold up the start.
TEST_F(SettingsReadHuge, ASparseFileOfTwentyGigabytesIsJunkAtOnce) {
  // truncate needs a file that exists. It extends this empty one with a hole that reads as NUL
  // bytes and takes next to no disk space.
  WriteBytes(settings_, "");
  if (::truncate(settings_.c_str(), 20'000'000'000) != 0) GTEST_SKIP() << "no sparse file of 20 GB here";
  // A failed EXPECT in the child would not reach this process, so the three comparisons become its
  // exit code: 0 when all of them hold, 1 otherwise.
  const test::ChildOutcome outcome = test::RunInChild([&] {
    const LoadedSettings loaded = ReadSettingsFile(settings_, PlayerConfig{}, DisplayOptions{});
    return loaded.players == DefaultPlayers && loaded.display == DefaultDisplay && !loaded.message ? 0 : 1;
  });
  EXPECT_TRUE(outcome.finished) << "still reading after 10 seconds";
  EXPECT_EQ(outcome.exitCode, 0);
}

// A file that exists but cannot be read: a folder of that name fails even for root; a pipe would wait
// for a writer that never comes; a link that leads round in a loop, or nowhere, is something there that
// cannot be opened, never "no file".
class SettingsUnreadableTest : public test::SettingsFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsUnreadableTest, ShowsOpenMessageAndKeepsDefaults) {
  const std::string& path = settings_;
  const std::string kind = GetParam();
  const test::FileKinds kinds(folder_.Path().string());
  if (kind == "Folder") {
    kinds.Folder(SettingsFileName);
  } else if (kind == "Pipe") {
    // Opening a pipe to read normally waits for a writer. This read runs in the test's own
    // process, with no child around it, so a reader that waited would hang the test.
    kinds.Fifo(SettingsFileName);
  } else if (kind == "LinkLoop") {
    kinds.Link(SettingsFileName, SettingsFileName);
  } else if (kind == "LinkChainOneBeyondTheSystemsDepth") {
    // The file at the end is good and differs from the defaults, so following the one link too
    // many would change the players and display checked below.
    WriteBytes(PathOf("real.cfg"), "QRNConfig1.0\r\n000\r\n000\r\n111\r\n");
    kinds.LinkChain(SettingsFileName, "real.cfg", test::SystemLinkDepth + 1);
  } else {
    // Any kind not named above lands here, and in the list below that is only DanglingLink. A new
    // kind needs a branch of its own, or it would be tested as a dangling link.
    kinds.DanglingLink(SettingsFileName);
  }

  const LoadedSettings loaded = ReadSettingsFile(path, PlayerConfig{}, DisplayOptions{});

  EXPECT_EQ(loaded.players, DefaultPlayers);
  EXPECT_EQ(loaded.display, DefaultDisplay);
  ASSERT_TRUE(loaded.message.has_value());
  EXPECT_EQ(loaded.message->kind, SettingsMessage::Kind::ErrorBox);
  EXPECT_EQ(loaded.message->text,
            "Unable to open configuration file: settings.cfg..\n\nPlease make sure the disk is accessible.");
  // symlink_status looks at the link itself. A plain exists(path) would follow it and call a
  // dangling link missing even though the read left it in place.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

// Each string picks a branch in the test and also becomes the test's name, so it must match the
// spelling there and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsUnreadableTest,
                         ::testing::Values("Folder", "Pipe", "LinkLoop", "DanglingLink",
                                           "LinkChainOneBeyondTheSystemsDepth"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quarnel
