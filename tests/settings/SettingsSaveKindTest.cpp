// A save keeps the file what it was: links stay links, a file's other names see the new settings, a
// device stays a device, another user's file keeps its owner and mode, a file in a folder that takes no
// new file is still saved, and a save killed at any moment leaves the old file whole. Cases that need
// another user run in a child process that becomes one.

#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFolder.h"
#include "tests/support/FatImage.h"
#include "tests/support/FileKinds.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunInChild;
using test::WriteBytes;

using test::OldFile;
constexpr const char* NewFile = "QRNConfig1.0\r\n100\r\n000\r\n110\r\n";  // the defaults
constexpr uid_t OtherUser = 65534;                                        // nobody

bool Save(const std::string& path) { return !WriteSettingsFile(path, PlayerConfig{}, DisplayOptions{}); }

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

class SettingsSaveKindTest : public test::SettingsFolder {
 protected:
  // Runs body as OtherUser (when this process is root) in a child; body's true is exit code 0.
  test::ChildOutcome AsOtherUser(const std::function<bool()>& body) {
    return RunInChild([&] {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)) {
        return 2;
      }
      return body() ? 0 : 1;
    });
  }

  const test::FileKinds kinds_{folder_.Path().string()};
};

TEST_F(SettingsSaveKindTest, AHardLinkedFileIsWrittenInPlaceSoEveryNameSeesIt) {
  WriteBytes(settings_, OldFile);
  kinds_.HardLink("other name", settings_);
  const ino_t inode = StatOf(settings_).st_ino;

  ASSERT_TRUE(Save(settings_));

  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(ReadBytes(PathOf("other name")), NewFile);
  EXPECT_EQ(StatOf(settings_).st_ino, inode);
  EXPECT_EQ(Names(), (std::set<std::string>{SettingsFileName, "other name"}));
}

// Written in place over an old file longer than the new text, the file is cut to the new text: no
// tail of the old one stays behind it, at either name.
TEST_F(SettingsSaveKindTest, AnInPlaceSaveOverALongerFileLeavesExactlyTheNewText) {
  WriteBytes(settings_, std::string(OldFile) + "a line the old file had and the new one has not\r\n");
  kinds_.HardLink("other name", settings_);

  ASSERT_TRUE(Save(settings_));

  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(ReadBytes(PathOf("other name")), NewFile);
}

// A save killed between naming its new file and renaming it leaves that name, which may even be
// read-only; the next save takes the name again and succeeds, and nothing stays beside the file.
TEST_F(SettingsSaveKindTest, ALeftoverTemporaryNameFromAKilledSaveDoesNotStopTheNextSave) {
  WriteBytes(settings_, OldFile);
  const std::string leftover = settings_ + ".save";
  WriteBytes(leftover, "QRNConfig1.0\r\n01");
  ASSERT_EQ(::chmod(leftover.c_str(), 0444), 0);

  ASSERT_TRUE(Save(settings_));

  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// In a shared folder with the sticky bit (as /tmp), a third user's leftover under the temporary name
// cannot be removed: it used to fail every save, the first one and every later one.
TEST_F(SettingsSaveKindTest, AnotherUsersLeftoverInAStickyFolderDoesNotStopTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
  constexpr uid_t ThirdUser = 65532;
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 01777), 0);
  const std::string leftover = settings_ + ".save";
  WriteBytes(leftover, "QRNConfig1.0\r\n01");
  ASSERT_EQ(::chown(leftover.c_str(), ThirdUser, ThirdUser), 0);
  for (const bool first : {true, false}) {
    if (!first) {
      WriteBytes(settings_, OldFile);
      ASSERT_EQ(::chown(settings_.c_str(), OtherUser, OtherUser), 0);
    }
    const auto saved = AsOtherUser([&] { return Save(settings_); });
    EXPECT_EQ(saved.exitCode, 0) << (first ? "the first save" : "a later save");
    EXPECT_EQ(ReadBytes(settings_), NewFile);
    EXPECT_EQ(ReadBytes(leftover), "QRNConfig1.0\r\n01") << "another user's file";
    EXPECT_EQ(Names(), (std::set<std::string>{SettingsFileName, SettingsFileName + std::string(".save")}));
  }
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0700), 0);
}

TEST_F(SettingsSaveKindTest, LinksAreFollowedAndStayLinks) {
  // settings.cfg -> a -> b, with b not there yet: the save makes b.
  kinds_.Link(SettingsFileName, "a");
  kinds_.Link("a", PathOf("b"));
  ASSERT_TRUE(Save(settings_));
  EXPECT_TRUE(fs::is_symlink(settings_));
  EXPECT_TRUE(fs::is_symlink(PathOf("a")));
  EXPECT_EQ(ReadBytes(PathOf("b")), NewFile);
  EXPECT_EQ(Names(), (std::set<std::string>{SettingsFileName, "a", "b"}));
}

TEST_F(SettingsSaveKindTest, ALinkLoopIsNotSavedAndStaysALoop) {
  kinds_.Link(SettingsFileName, SettingsFileName);
  EXPECT_FALSE(Save(settings_));
  EXPECT_TRUE(fs::is_symlink(settings_));
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// The system follows 40 links in one path: a chain that long is followed to the file it ends at, which
// is saved, the links left as they were. One link more names nothing the system will open: the save
// fails and leaves every link as it was.
TEST_F(SettingsSaveKindTest, ALinkChainOneBeyondTheSystemsDepthIsNotSaved) {
  WriteBytes(PathOf("real.cfg"), OldFile);
  kinds_.LinkChain(SettingsFileName, "real.cfg", test::SystemLinkDepth + 1);
  EXPECT_FALSE(Save(settings_));
  EXPECT_TRUE(fs::is_symlink(settings_));
  EXPECT_EQ(ReadBytes(PathOf("real.cfg")), OldFile);
  EXPECT_EQ(Names().size(), static_cast<std::size_t>(test::SystemLinkDepth + 2));
}

// A chain of exactly as many links as the system follows is saved through to the file at its end: the
// save's own walk looks at the name the last link gives before it gives up.
TEST_F(SettingsSaveKindTest, ALinkChainAtTheSystemsDepthIsSavedThrough) {
  WriteBytes(PathOf("real.cfg"), OldFile);
  kinds_.LinkChain(SettingsFileName, "real.cfg", test::SystemLinkDepth);
  EXPECT_TRUE(Save(settings_));
  EXPECT_TRUE(fs::is_symlink(settings_));
  EXPECT_EQ(ReadBytes(PathOf("real.cfg")), NewFile);
  EXPECT_EQ(Names().size(), static_cast<std::size_t>(test::SystemLinkDepth + 1));
}

// Through a link to a device node, the node is written as a device and stays one: a save must never
// put a regular file where a device was (through a link to /dev/null, that would be the system's).
TEST_F(SettingsSaveKindTest, ALinkToADeviceNodeLeavesTheNodeADevice) {
  const std::string node = PathOf("null-node");
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod not permitted here";
  kinds_.Link(SettingsFileName, node);

  ASSERT_TRUE(Save(settings_));

  EXPECT_TRUE(S_ISCHR(StatOf(node).st_mode));
  EXPECT_EQ(StatOf(node).st_rdev, makedev(1, 3));
  EXPECT_TRUE(fs::is_symlink(settings_));
  EXPECT_EQ(Names(), (std::set<std::string>{SettingsFileName, "null-node"}));
}

TEST_F(SettingsSaveKindTest, AFifoWithoutAReaderIsRefusedAtOnce) {
  kinds_.Link(SettingsFileName, kinds_.Fifo("fifo"));
  const auto outcome = RunInChild([&] { return Save(settings_) ? 0 : 1; });
  ASSERT_TRUE(outcome.finished) << "the save waited for a reader";
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_TRUE(S_ISFIFO(StatOf(PathOf("fifo")).st_mode));
}

TEST_F(SettingsSaveKindTest, AnotherUsersFileKeepsItsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteBytes(settings_, OldFile);
  ASSERT_EQ(::chown(settings_.c_str(), OtherUser, OtherUser), 0);
  ASSERT_EQ(::chmod(settings_.c_str(), 0640), 0);

  ASSERT_TRUE(Save(settings_));

  const struct stat st = StatOf(settings_);
  EXPECT_EQ(st.st_uid, OtherUser);
  EXPECT_EQ(st.st_gid, OtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// Root that may not give a file away (CAP_CHOWN dropped, as some containers run it): a new file would
// be root's, so the save writes in place and the file stays the other user's.
TEST_F(SettingsSaveKindTest, AnOwnerThatCannotBeGivenBackIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, less its right to give files away";
  WriteBytes(settings_, OldFile);
  ASSERT_EQ(::chown(settings_.c_str(), OtherUser, OtherUser), 0);
  const ino_t inode = StatOf(settings_).st_ino;
  constexpr int NoCapabilities = 2;

  const test::ChildOutcome saved = RunInChild([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return NoCapabilities;
    data[CAP_TO_INDEX(CAP_CHOWN)].effective &= ~CAP_TO_MASK(CAP_CHOWN);
    if (::syscall(SYS_capset, &header, data) != 0) return NoCapabilities;
    return Save(settings_) ? 0 : 1;
  });

  if (saved.exitCode == NoCapabilities) GTEST_SKIP() << "this process's capabilities cannot be changed";
  EXPECT_EQ(saved.exitCode, 0);
  EXPECT_EQ(StatOf(settings_).st_uid, OtherUser);
  EXPECT_EQ(StatOf(settings_).st_ino, inode) << "replaced by a file of root's";
  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// The set-user-ID, set-group-ID and sticky bits are part of the mode a save keeps, by either way of
// saving: the replacement gets them from the old file, and a rewrite in place must not lose them to the
// system's clearing of set-ID bits on a write. Keeping them is safe: the file holds the program's own
// 29 bytes of text, which no system runs as a program, and a set-ID bit the owner chose is the owner's.
// The rewrite in place is run by the file's owner, not root, where the system's rules for these bits
// apply; the replacement by root, the only process that replaces a file whose attributes it may not
// all see.
class SettingsSaveModeTest : public SettingsSaveKindTest {
 protected:
  void ExpectModesKept(bool inPlace) {
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);
    for (const mode_t mode : {04644u, 02644u, 01644u, 07754u}) {
      fs::remove(PathOf("other name"));
      WriteBytes(settings_, OldFile);
      if (inPlace) kinds_.HardLink("other name", settings_);
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(settings_.c_str(), OtherUser, OtherUser), 0);
      }
      ASSERT_EQ(::chmod(settings_.c_str(), mode), 0);
      const ino_t inode = StatOf(settings_).st_ino;
      // Only a process that sees every attribute (root) replaces a file where the file system keeps
      // attributes; the owner writes in place.
      const auto saved = inPlace ? AsOtherUser([&] { return Save(settings_); })
                                 : RunInChild([&] { return Save(settings_) ? 0 : 1; });
      EXPECT_EQ(saved.exitCode, 0);
      EXPECT_EQ(ReadBytes(settings_), NewFile);
      EXPECT_EQ(StatOf(settings_).st_ino == inode, inPlace) << "saved the other way";
      EXPECT_EQ(StatOf(settings_).st_mode & 07777, mode) << std::oct << mode;
    }
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0700), 0);
  }
};

TEST_F(SettingsSaveModeTest, SetIdAndStickyBitsAreKeptByTheReplacement) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root replaces a file whose attributes it may not all see";
  ExpectModesKept(false);
}

// Linux clears the set-user-ID bit (and the set-group-ID bit of a group-executable file) on a write by
// a process without CAP_FSETID: the rewrite in place gives the file its mode back, as the replacement
// keeps it.
TEST_F(SettingsSaveModeTest, SetIdAndStickyBitsAreKeptByTheRewriteInPlace) { ExpectModesKept(true); }

// A folder that takes no new file, holding a file its user may write: saved in place. A file the user
// may not write is not saved, although the folder would allow a rename over it.
TEST_F(SettingsSaveKindTest, WhatTheUserMayWriteDecidesNotTheFolder) {
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
  WriteBytes(settings_, OldFile);
  ASSERT_EQ(::chown(settings_.c_str(), ::geteuid() == 0 ? OtherUser : ::geteuid(), -1), 0);
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);  // no new file here, for anyone but root
  const ino_t inode = StatOf(settings_).st_ino;

  const auto saved = AsOtherUser([&] { return Save(settings_); });
  EXPECT_EQ(saved.exitCode, 0);
  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(StatOf(settings_).st_ino, inode);

  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);  // a rename would now be possible
  ASSERT_EQ(::chmod(settings_.c_str(), 0444), 0);
  WriteBytes(settings_, OldFile);  // root writes it anyway
  const auto refused = AsOtherUser([&] { return Save(settings_); });
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(ReadBytes(settings_), OldFile);
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0700), 0);
}

// In a folder with the sticky bit, another user's file may be written but not replaced: it is saved in
// place, and nothing is left beside it.
TEST_F(SettingsSaveKindTest, AFileInAStickyFolderThatIsNotOursIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  WriteBytes(settings_, OldFile);
  ASSERT_EQ(::chmod(settings_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 01777), 0);
  const ino_t inode = StatOf(settings_).st_ino;

  const auto saved = AsOtherUser([&] { return Save(settings_); });

  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0700), 0);
  EXPECT_EQ(saved.exitCode, 0);
  EXPECT_EQ(ReadBytes(settings_), NewFile);
  EXPECT_EQ(StatOf(settings_).st_ino, inode);
  EXPECT_EQ(StatOf(settings_).st_uid, 0u);
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

// settings.cfg kept on a FAT or exFAT file system mounted through FUSE, as on a USB stick: saved again
// and again, each save whole, nothing left beside it.
class SettingsOnFatTest : public ::testing::TestWithParam<test::FatKind> {};

TEST_P(SettingsOnFatTest, SavedAgainAndAgain) {
  const test::FatImage fat(GetParam());
  if (!fat.Why().empty()) GTEST_SKIP() << fat.Why();
  const std::string settings = fat.PathOf(SettingsFileName);
  const PlayerConfig other{{PlayerKind::Computer, AIDifficulty::Doofis}, {PlayerKind::Human, AIDifficulty::Laddy}};
  for (int round = 0; round < 4; ++round) {
    const bool flip = round % 2 == 1;
    const auto saved = RunInChild(
        [&] { return WriteSettingsFile(settings, flip ? other : PlayerConfig{}, DisplayOptions{}) ? 1 : 0; });
    ASSERT_TRUE(saved.finished) << "round " << round;
    EXPECT_EQ(saved.exitCode, 0) << "round " << round;
    EXPECT_EQ(ReadBytes(settings), flip ? "QRNConfig1.0\r\n010\r\n101\r\n110\r\n" : NewFile) << "round " << round;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fat.PathOf(""))) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{SettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SettingsOnFatTest, ::testing::Values(test::FatKind::Fat32, test::FatKind::ExFat),
                         [](const auto& info) { return std::string(test::FatKindName(info.param)); });

// A save killed at random moments, many times over: the file is always one whole version or the
// other, whether it is replaced (one name) or written in place (a second hard link: never opened with
// truncation, so never empty). A save killed in the instant between naming its new file and renaming
// it may leave that name; the next save removes it, so nothing stays for good.
class SettingsKilledSaveTest : public SettingsSaveKindTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsKilledSaveTest, ASaveKilledAtAnyMomentLeavesAWholeFile) {
  const bool hardLinked = GetParam();
  const PlayerConfig other{{PlayerKind::Computer, AIDifficulty::Doofis}, {PlayerKind::Human, AIDifficulty::Laddy}};
  const std::string otherFile = "QRNConfig1.0\r\n010\r\n101\r\n110\r\n";
  WriteBytes(settings_, OldFile);
  std::set<std::string> expectedNames{SettingsFileName};
  if (hardLinked) {
    kinds_.HardLink("other name", settings_);
    expectedNames.insert("other name");
  }
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (bool flip = false;; flip = !flip) {
        WriteSettingsFile(settings_, flip ? other : PlayerConfig{}, DisplayOptions{});
      }
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 5000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    const std::string bytes = ReadBytes(settings_);
    ASSERT_TRUE(bytes == OldFile || bytes == NewFile || bytes == otherFile) << "round " << round << ": " << bytes;
    if (hardLinked) {
      ASSERT_EQ(ReadBytes(PathOf("other name")), bytes) << "round " << round;
    }
    std::set<std::string> names = Names();
    names.erase(std::string(SettingsFileName) + ".save");
    ASSERT_EQ(names, expectedNames) << "round " << round;
  }
  ASSERT_TRUE(Save(settings_));
  EXPECT_EQ(Names(), expectedNames);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsKilledSaveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HardLinked" : "OneName"; });

}  // namespace
}  // namespace quarnel
