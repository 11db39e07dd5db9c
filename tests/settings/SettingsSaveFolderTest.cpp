// The save makes the folders of settings.cfg that are missing, as the game's configuration folder is
// made on its first save: private to the user, parents and all; a folder already there is left as it
// is; a folder that cannot be made is the save's failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFolder.h"
#include "tests/support/WholeFile.h"

// A namespace of its own: the settings tests are compiled together, and share short names.
namespace quarnel::folders {
namespace {

using test::OldFile;
using test::ReadBytes;
using test::WriteBytes;
constexpr const char* NewFile = "QRNConfig1.0\r\n100\r\n000\r\n110\r\n";  // the defaults

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using SettingsSaveFolderTest = test::SettingsFolder;

TEST_F(SettingsSaveFolderTest, MissingFoldersAreMadePrivateParentsAndAll) {
  const std::string path = PathOf("config/quarnel/settings.cfg");

  ASSERT_EQ(WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  EXPECT_EQ(ReadBytes(path), NewFile);
  EXPECT_EQ(ModeOf(PathOf("config")), 0700u);
  EXPECT_EQ(ModeOf(PathOf("config/quarnel")), 0700u);
  EXPECT_EQ(Names(), std::set<std::string>{"config"});
}

TEST_F(SettingsSaveFolderTest, AFolderAlreadyThereIsLeftAsItIs) {
  ASSERT_EQ(::mkdir(PathOf("config").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(PathOf("config").c_str(), 0755), 0);
  const std::string path = PathOf("config/settings.cfg");
  WriteBytes(path, OldFile);

  ASSERT_EQ(WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}), std::nullopt);

  EXPECT_EQ(ReadBytes(path), NewFile);
  EXPECT_EQ(ModeOf(PathOf("config")), 0755u);
}

// A file stands where a folder of the path would be: the folder cannot be made, and the save shows its
// message and makes nothing.
TEST_F(SettingsSaveFolderTest, AMissingFolderThatCannotBeMadeShowsSaveMessage) {
  WriteBytes(PathOf("file"), OldFile);
  const std::string path = PathOf("file/missing/settings.cfg");

  const auto message = WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{});

  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->kind, SettingsMessage::Kind::ErrorBox);
  EXPECT_EQ(message->text,
            "Unable to save configuration to settings.cfg..\n\n"
            "Please make sure the disk is accessible and not write protected.");
  EXPECT_EQ(Names(), std::set<std::string>{"file"});
  EXPECT_EQ(ReadBytes(PathOf("file")), OldFile);
}

}  // namespace
}  // namespace quarnel::folders
