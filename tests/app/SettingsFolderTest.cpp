// The main window given a settings path outside the working folder, as the game's --xdg-config option
// gives it: it reads and saves there, makes the missing folders only when it saves, and leaves the
// working folder alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"
#include "ui/main/TQRNForm.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

// Bare names, not full paths, in a set, because directory_iterator gives entries in no particular
// order.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What the default settings look like once saved: 29 bytes, with CR LF after each line, the last
// included.
constexpr const char* DefaultFile = "QRNConfig1.0\r\n100\r\n000\r\n110\r\n";

// Gives each test an empty home folder and a separate working folder with a decoy settings file.
// TearDown checks the decoy, so every test here also proves that the working folder was left
// alone.
class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Made() && work.Made());
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(work.Path().string())));
    // A file of the old place, which must be neither read nor written.
    WriteBytes(work.PathOf("settings.cfg"), WorkFile);
  }
  void TearDown() override {
    // The window goes first, so that anything it might still write on its way out is there for the
    // checks below to find.
    form.reset();
    QDir::setCurrent(previousFolder);
    // Compares the whole list of names, so a stray file or folder beside the decoy fails the test
    // as well.
    EXPECT_EQ(work.Names(), std::set<std::string>{"settings.cfg"});
    EXPECT_EQ(ReadBytes(work.PathOf("settings.cfg")), WorkFile);
  }

  void CreateForm() {
    form = std::make_unique<TQRNForm>(settingsPath);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // Differs from DefaultFile in its first and last lines, so settings taken from here by mistake
  // would not pass for the defaults.
  static constexpr const char* WorkFile = "QRNConfig1.0\r\n000\r\n000\r\n000\r\n";
  ScriptedDialogs dialogs;
  // Members are built in this order and destroyed in reverse: the override needs dialogs to exist
  // before it and to outlive it, and settingsPath is computed from home.
  DialogsOverride useDialogs{dialogs};
  TempFolder home{"app-home"};
  TempFolder work{"app-work"};
  QString previousFolder;
  const std::string settingsPath = home.PathOf(".config/quarnel/settings.cfg");
  std::unique_ptr<TQRNForm> form;
};

TEST_F(SettingsFolderTest, FirstSaveMakesThePrivateFoldersAndWritesTheFileThere) {
  CreateForm();
  EXPECT_EQ(form->CurrentPlayerConfig(), PlayerConfig{}) << "no file yet: the defaults";
  EXPECT_FALSE(fs::exists(home.Path() / ".config")) << "starting makes no folder";
  form->Menu().SaveConfigOnExit1->trigger();
  form->Menu().Exit1->trigger();
  EXPECT_TRUE(dialogs.Shown().empty());
  // The save is done by the time trigger() returns, so the file can be read at once, with the form
  // still alive.
  EXPECT_EQ(ReadBytes(settingsPath), DefaultFile);
  for (const char* folder : {".config", ".config/quarnel"}) {
    struct stat st {};
    ASSERT_EQ(::stat(home.PathOf(folder).c_str(), &st), 0) << folder;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // 0700 leaves both new folders to their owner alone.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_EQ(home.Names(), std::set<std::string>{".config"});
  // The settings file is alone in its folder, so saving leaves no helper file behind.
  EXPECT_EQ(NamesIn(home.Path() / ".config/quarnel"), std::set<std::string>{"settings.cfg"});
}

TEST_F(SettingsFolderTest, ExitWithoutSavingMakesNoFolder) {
  CreateForm();
  form->Menu().Exit1->trigger();
  EXPECT_EQ(home.Names(), std::set<std::string>{});
}

TEST_F(SettingsFolderTest, ReadsTheGivenFileAndSavesOverItInItsFolder) {
  fs::create_directories(home.Path() / ".config/quarnel");
  ::chmod(home.PathOf(".config").c_str(), 0755);
  // Unlike both the defaults and the decoy, so the ticks checked below can come from this file
  // only.
  WriteBytes(settingsPath, "QRNConfig1.0\r\n011\r\n100\r\n001\r\n");
  CreateForm();
  EXPECT_TRUE(form->Menu().Computer1->isChecked());
  EXPECT_TRUE(form->Menu().Laddy1->isChecked());
  EXPECT_TRUE(form->Menu().Human2->isChecked());
  EXPECT_TRUE(form->Menu().DelayNone1->isChecked());
  form->Menu().Human1->trigger();
  form->Menu().SaveConfigOnExit1->trigger();
  form->Menu().Exit1->trigger();
  EXPECT_TRUE(dialogs.Shown().empty());
  // Choosing Human1 turns the first line from 011 into 101: its first digit is set and its second,
  // which went with Laddy1, is cleared. The other lines come back as they were read.
  EXPECT_EQ(ReadBytes(settingsPath), "QRNConfig1.0\r\n101\r\n100\r\n001\r\n");
  EXPECT_EQ(NamesIn(home.Path() / ".config/quarnel"), std::set<std::string>{"settings.cfg"});
  struct stat st {};
  ASSERT_EQ(::stat(home.PathOf(".config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "a folder that is there keeps its mode";
}

TEST_F(SettingsFolderTest, AFolderThatCannotBeMadeShowsTheSaveError) {
  // A plain file in the folder's place makes creation fail for root too, which taking away write
  // permission would not.
  WriteBytes(home.PathOf(".config"), "a file where the folder should be");
  CreateForm();
  form->Menu().SaveConfigOnExit1->trigger();
  form->Menu().Exit1->trigger();
  // Start-up may already have said that the file cannot be opened; the save's own box comes last.
  ASSERT_FALSE(dialogs.Texts().empty());
  EXPECT_EQ(dialogs.Texts().back(),
            "Unable to save configuration to settings.cfg..\n\nPlease make sure the disk is accessible and not "
            "write protected.");
  EXPECT_TRUE(form->State().exiting) << "the exit goes on";
  EXPECT_EQ(ReadBytes(home.PathOf(".config")), "a file where the folder should be");
}

}  // namespace
}  // namespace quarnel::test
