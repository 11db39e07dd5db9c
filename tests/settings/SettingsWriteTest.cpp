#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "settings/SettingsFile.h"
#include "settings/SettingsOutput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Kind = PlayerKind;
using Level = AIDifficulty;

constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

constexpr const char* OldFile = "QRNConfig1.0\r\n011\r\n101\r\n001\r\n";

struct WriteCase {
  const char* name;
  PlayerConfig players;
  DisplayOptions display;
  const char* bytes;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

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

class SettingsWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWriteTest, WritesExactBytesOverAnyOldFile) {
  const WriteCase& c = GetParam();
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);

  EXPECT_EQ(WriteSettingsFile(path, c.players, c.display), std::nullopt);
  EXPECT_EQ(ReadBytes(path), c.bytes);
  EXPECT_EQ(ReadBytes(path).size(), 29u);

  // A longer old file is replaced whole, not overwritten in place.
  WriteBytes(path, std::string(500, 'z'));
  EXPECT_EQ(WriteSettingsFile(path, c.players, c.display), std::nullopt);
  EXPECT_EQ(ReadBytes(path), c.bytes);
  EXPECT_EQ(folder.Names(), std::set<std::string>{SettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsWriteTest, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRoundTrip, EveryConfigurationReadsBackAsWritten) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);
  // Start the reader from values no case below shares with all of its lines.
  const PlayerConfig start{{Kind::Human, Level::Doofis}, {Kind::Human, Level::Doofis}};
  int count = 0;
  for (Kind xKind : {Kind::Human, Kind::Computer})
    for (Level xLevel : {Level::Doofis, Level::Laddy, Level::SmartAlec})
      for (Kind oKind : {Kind::Human, Kind::Computer})
        for (Level oLevel : {Level::Doofis, Level::Laddy, Level::SmartAlec})
          for (int bits = 0; bits < 8; ++bits) {
            const PlayerConfig players{{xKind, xLevel}, {oKind, oLevel}};
            const DisplayOptions display{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
            ASSERT_EQ(WriteSettingsFile(path, players, display), std::nullopt);
            const LoadedSettings loaded = ReadSettingsFile(path, start, DisplayOptions{!display.delayOn});
            EXPECT_EQ(loaded.players, players);
            EXPECT_EQ(loaded.display, display);
            EXPECT_FALSE(loaded.message.has_value());
            ++count;
          }
  EXPECT_EQ(count, 288);
}

TEST(SettingsWriteFile, KeepsTheModeOfTheReplacedFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);
  WriteBytes(path, OldFile);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);

  ASSERT_EQ(WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(SettingsWriteFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string link = folder.PathOf(SettingsFileName);
  const std::string real = folder.PathOf("real.cfg");
  WriteBytes(real, OldFile);
  fs::create_symlink("real.cfg", link);

  ASSERT_EQ(WriteSettingsFile(link, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
  EXPECT_EQ(folder.Names(), (std::set<std::string>{SettingsFileName, "real.cfg"}));
}

// The real output reports a full disk where the bytes go out, rather than claiming success.
TEST(SettingsWriteFile, RealOutputReportsAFullDisk) {
  TextFileSettingsOutput output;
  ASSERT_TRUE(output.Open("/dev/full"));
  output.Write("QRNConfig1.0\n");
  EXPECT_FALSE(output.Flush());
  EXPECT_FALSE(output.Close());
}

// Wraps the real output and fails at one chosen step; a failing write first lets half its text out, as
// a disk that fills up part way would.
class FailingOutput final : public SettingsOutput {
 public:
  enum class Step { Open, Write, Flush, Close, FullDisk };
  FailingOutput(Step step, int nth) : step_(step), nth_(nth) {}

  bool Open(const std::string& path) override {
    if (step_ == Step::Open) return false;
    return real_.Open(step_ == Step::FullDisk ? "/dev/full" : path);
  }
  bool Write(std::string_view text) override {
    if (step_ == Step::Write && ++writes_ == nth_) {
      real_.Write(text.substr(0, text.size() / 2));
      real_.Flush();
      failed_ = true;
    }
    return !failed_ && real_.Write(text);
  }
  bool Flush() override {
    if (step_ == Step::Flush && ++flushes_ == nth_) failed_ = true;
    return !failed_ && real_.Flush();
  }
  bool Close() override {
    const bool closed = real_.Close();
    return step_ != Step::Close && !failed_ && closed;
  }

 private:
  TextFileSettingsOutput real_;
  Step step_;
  int nth_;
  int writes_ = 0;
  int flushes_ = 0;
  bool failed_ = false;
};

struct FailCase {
  const char* name;
  FailingOutput::Step step;
  int nth;
};

std::ostream& operator<<(std::ostream& out, const FailCase& c) { return out << c.name; }

const FailCase FailCases[] = {
    {"Open", FailingOutput::Step::Open, 1},         {"FirstWrite", FailingOutput::Step::Write, 1},
    {"LastWrite", FailingOutput::Step::Write, 4},   {"SecondFlush", FailingOutput::Step::Flush, 2},
    {"LastFlush", FailingOutput::Step::Flush, 4},   {"Close", FailingOutput::Step::Close, 1},
    {"FullDisk", FailingOutput::Step::FullDisk, 1},
};

class SettingsSaveFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(SettingsSaveFailureTest, ShowsSaveMessageAndLeavesOldFileWhole) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);
  WriteBytes(path, OldFile);
  FailingOutput output(GetParam().step, GetParam().nth);

  const auto message = WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}, output);

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->kind, SettingsMessage::Kind::ErrorBox);
  EXPECT_EQ(message->text, SaveFailureText);
  EXPECT_EQ(ReadBytes(path), OldFile);
  EXPECT_EQ(folder.Names(), std::set<std::string>{SettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsSaveFailureTest, ::testing::ValuesIn(FailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same output passing every step saves normally, so the failures above come from the steps.
TEST(SettingsSaveFailure, WrapperThatNeverFailsSaves) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);
  WriteBytes(path, OldFile);
  FailingOutput output(FailingOutput::Step::Write, 5);

  EXPECT_EQ(WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}, output), std::nullopt);
  EXPECT_EQ(ReadBytes(path), "QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
}

TEST(SettingsSaveFailure, MissingFolderShowsSaveMessage) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf("missing/settings.cfg");

  const auto message = WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{});

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->kind, SettingsMessage::Kind::ErrorBox);
  EXPECT_EQ(message->text, SaveFailureText);
  EXPECT_TRUE(folder.Names().empty());
}

// A folder in the file's place is never replaced: the save shows its message and leaves nothing behind.
TEST(SettingsSaveFailure, FolderInTheFilesPlaceShowsSaveMessageAndLeavesNoTemporaryFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf(SettingsFileName);
  ASSERT_TRUE(fs::create_directory(path));
  WriteBytes(path + "/inside", OldFile);

  const auto message = WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{});

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->text, SaveFailureText);
  EXPECT_EQ(folder.Names(), std::set<std::string>{SettingsFileName});
  EXPECT_EQ(ReadBytes(path + "/inside"), OldFile);
}

}  // namespace
}  // namespace quarnel
