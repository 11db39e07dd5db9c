/*
 * Checks saving from the outside: the bytes a save puts on disk, whether the reader gets the same
 * settings back, and what becomes of the file's mode, a link in its place and a save that fails.
 * WriteSettingsFile returns an empty optional on success and a message on failure, so a good save
 * is compared with std::nullopt. A table drives the byte checks, while the round trip walks
 * through every combination in loops. After several saves the folder's names are compared as a
 * set, which catches a temporary file left beside the settings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;
using Kind = PlayerKind;
using Level = AIDifficulty;

// Compared whole, so the two dots and the blank line count as well.
constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

using test::OldFile;

struct WriteCase {
  const char* name;
  PlayerConfig players;
  DisplayOptions display;
  const char* bytes;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the output
// would be a dump of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

// Each player's line is 1 for Human or 0 for Computer, then 10 for Doofis, 01 for Laddy or 00 for
// SmartAlec: a Human Laddy gives 101. The last line has one digit for each display option, in
// field order.
const WriteCase WriteCases[] = {
    {"ComputerBothSidesAllShown",
     {{Kind::Computer, Level::SmartAlec}, {Kind::Computer, Level::SmartAlec}},
     {true, true, true},
     "QRNConfig1.0\r\n000\r\n000\r\n111\r\n"},
    {"Defaults", PlayerConfig{}, DisplayOptions{}, "QRNConfig1.0\r\n100\r\n000\r\n110\r\n"},
    {"PersonBothSides",
     {{Kind::Human, Level::SmartAlec}, {Kind::Human, Level::SmartAlec}},
     {true, true, false},
     "QRNConfig1.0\r\n100\r\n100\r\n110\r\n"},
    {"DoofisAndLaddyNothingShown",
     {{Kind::Computer, Level::Doofis}, {Kind::Human, Level::Laddy}},
     {false, false, false},
     "QRNConfig1.0\r\n010\r\n101\r\n000\r\n"},
    {"OnlyFramesShown",
     {{Kind::Human, Level::Laddy}, {Kind::Computer, Level::Doofis}},
     {false, false, true},
     "QRNConfig1.0\r\n101\r\n010\r\n001\r\n"},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the folder fixture's.
class SettingsWriteTest : public test::SettingsFolder, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsWriteTest, WritesExactBytesOverAnyOldFile) {
  const WriteCase& c = GetParam();

  EXPECT_EQ(WriteSettingsFile(settings_, c.players, c.display), std::nullopt);
  EXPECT_EQ(ReadBytes(settings_), c.bytes);
  // 12 characters and CR LF make 14 bytes, and three lines of 3 digits and CR LF add 15.
  EXPECT_EQ(ReadBytes(settings_).size(), 29u);

  // A longer old file is replaced whole, not overwritten in place.
  WriteBytes(settings_, std::string(500, 'z'));
  EXPECT_EQ(WriteSettingsFile(settings_, c.players, c.display), std::nullopt);
  EXPECT_EQ(ReadBytes(settings_), c.bytes);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SettingsWriteTest, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SettingsRoundTrip = test::SettingsFolder;

TEST_F(SettingsRoundTrip, EveryConfigurationReadsBackAsWritten) {
  // Start the reader from values no case below shares with all of its lines.
  const PlayerConfig start{{Kind::Human, Level::Doofis}, {Kind::Human, Level::Doofis}};
  int count = 0;
  for (Kind xKind : {Kind::Human, Kind::Computer})
    for (Level xLevel : {Level::Doofis, Level::Laddy, Level::SmartAlec})
      for (Kind oKind : {Kind::Human, Kind::Computer})
        for (Level oLevel : {Level::Doofis, Level::Laddy, Level::SmartAlec})
          for (int bits = 0; bits < 8; ++bits) {
            const PlayerConfig players{{xKind, xLevel}, {oKind, oLevel}};
            // Bits 0, 1 and 2 set the three options in order: bits = 5 gives true, false, true.
            const DisplayOptions display{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
            ASSERT_EQ(WriteSettingsFile(settings_, players, display), std::nullopt);
            const LoadedSettings loaded = ReadSettingsFile(settings_, start, DisplayOptions{!display.delayOn});
            EXPECT_EQ(loaded.players, players);
            EXPECT_EQ(loaded.display, display);
            EXPECT_FALSE(loaded.message.has_value());
            ++count;
          }
  // 2 kinds x 3 levels for each side is 6 x 6 = 36, times 8 display settings.
  EXPECT_EQ(count, 288);
}

using SettingsWriteFile = test::SettingsFolder;

TEST_F(SettingsWriteFile, KeepsTheModeOfTheReplacedFile) {
  WriteBytes(settings_, OldFile);
  // Set after the file is written, so the umask has no say; a new file under the common umask 022
  // would get 0644 instead.
  ASSERT_EQ(::chmod(settings_.c_str(), 0604), 0);

  ASSERT_EQ(WriteSettingsFile(settings_, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  struct stat st {};
  ASSERT_EQ(::stat(settings_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(SettingsWriteFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  const std::string& link = settings_;
  const std::string real = PathOf("real.cfg");
  WriteBytes(real, OldFile);
  // The target is relative, so it must be resolved from the link's own folder, not from the
  // working directory.
  fs::create_symlink("real.cfg", link);

  ASSERT_EQ(WriteSettingsFile(link, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{SettingsFileName, "real.cfg"}));
}

using SettingsSaveFailure = test::SettingsFolder;

// The real writing reports a full disk where the bytes go out, rather than claiming success. (Failures
// at each step of the writing, made on purpose, are in tests/faults/SettingsSaveFailureTest.cpp.)
TEST_F(SettingsSaveFailure, RealWritingReportsAFullDisk) {
  // On Linux this device opens normally and fails writes with ENOSPC, so the error has to come
  // from the write itself.
  const auto message = WriteSettingsFile("/dev/full", PlayerConfig{}, DisplayOptions{});

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->kind, SettingsMessage::Kind::ErrorBox);
  EXPECT_EQ(message->text, SaveFailureText);
}

// A folder in the file's place is never replaced: the save shows its message and leaves nothing behind.
TEST_F(SettingsSaveFailure, FolderInTheFilesPlaceShowsSaveMessageAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(fs::create_directory(settings_));
  // A file inside shows whether the folder was kept, not removed and made again.
  WriteBytes(settings_ + "/inside", OldFile);

  const auto message = WriteSettingsFile(settings_, PlayerConfig{}, DisplayOptions{});

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->text, SaveFailureText);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
  EXPECT_EQ(ReadBytes(settings_ + "/inside"), OldFile);
}

}  // namespace
}  // namespace quarnel
