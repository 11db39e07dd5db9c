// A save keeps what the file was besides its text: its owner and group, its mode, its ACL and its
// extended attributes. Where the new file could not be given them all (another user's file), the file
// is written in place; a folder's default ACL never reaches a file that had no ACL of its own. Each row
// sets the file up as a user would, saves, and compares what the file is before and after.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/settings/SettingsFolder.h"
#include "tests/support/AclAndXattrs.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

// A namespace of its own: the settings tests are compiled together, and share short names.
namespace quarnel::keeps {
namespace {

using test::OldFile;
constexpr const char* NewFile = "QRNConfig1.0\r\n100\r\n000\r\n110\r\n";  // the defaults
constexpr uid_t OtherUser = 65534;                                        // nobody

// What a file is, besides its bytes.
struct FileState {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  std::string acl;
  std::map<std::string, std::string> attributes;
  bool operator==(const FileState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileState& s) {
  out << "owner " << s.uid << ":" << s.gid << ", mode " << std::oct << s.mode << std::dec << "\n" << s.acl;
  for (const auto& [name, value] : s.attributes) out << name << "=" << value << "\n";
  return out;
}

FileState StateOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777, test::AclText(path), test::UserAttributes(path)};
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_ino;
}

class SettingsKeepsFileTest : public test::SettingsFolder {
 protected:
  void SetUp() override {
    SettingsFolder::SetUp();
    if (!test::RunCommand("command -v setfacl && command -v getfacl").ok) {
      GTEST_SKIP() << "setfacl and getfacl (package acl) are not installed";
    }
    test::WriteBytes(settings_, OldFile);
    if (!test::SetAcl("-m u:" + std::to_string(OtherUser) + ":r", settings_) || !test::SetAcl("-b", settings_)) {
      GTEST_SKIP() << "the file system of " << folder_.Path() << " takes no ACLs";
    }
  }
};

struct KeepCase {
  const char* name;
  // Sets the file (and its folder) up; returns why the machine cannot, or "".
  std::function<std::string(const std::string& file, const std::string& folder)> setUp;
  bool byOtherUser;  // saved by OtherUser, who may write the file but is not its owner
};

std::ostream& operator<<(std::ostream& out, const KeepCase& c) { return out << c.name; }

const std::string Other = std::to_string(OtherUser);

const KeepCase KeepCases[] = {
    {"AnAclEntryForAnotherUser",
     [](const std::string& file, const std::string&) {
       return test::SetAcl("-m u:" + Other + ":rw", file) ? "" : "setfacl refused";
     },
     false},
    // A group that may only read, under a mask that lets named entries write: the group bits of the
    // mode are the mask, which a new file without the ACL would give the group itself.
    {"GroupBitsUnderAnAclMask",
     [](const std::string& file, const std::string&) {
       return test::SetAcl("-m g::r,u:" + Other + ":rw,m::rw", file) ? "" : "setfacl refused";
     },
     false},
    {"UserAttributes",
     [](const std::string& file, const std::string&) {
       return test::SetUserAttribute(file, "user.origin", "kept by the save") &&
                      test::SetUserAttribute(file, "user.empty", "")
                  ? ""
                  : "the file system takes no user.* attributes";
     },
     false},
    // The folder's default ACL goes to every file made in it; the old file had none of it.
    {"NoAclFromTheFoldersDefault",
     [](const std::string&, const std::string& folder) {
       return test::SetAcl("-d -m u:" + Other + ":rw", folder) ? "" : "setfacl refused a default ACL";
     },
     false},
    // Another user's file that this user may write, in a folder where this user could replace it: a
    // replacement would be this user's file, so it is written in place and stays the owner's, with its
    // ACL and attributes.
    {"AnotherUsersFileStaysTheirs",
     [](const std::string& file, const std::string& folder) {
       ::chmod(folder.c_str(), 0777);
       ::chmod(file.c_str(), 0664);
       return test::SetAcl("-m u:" + Other + ":rw", file) && test::SetUserAttribute(file, "user.owner", "root")
                  ? ""
                  : "setfacl or setfattr refused";
     },
     true},
    // The user's own file, with an attribute root put there, which the user cannot list: a replacement
    // would drop it unseen, so the save writes in place.
    {"HiddenAttributesOfTheUsersOwnFile",
     [](const std::string& file, const std::string& folder) {
       ::chmod(folder.c_str(), 0777);
       if (::chown(file.c_str(), OtherUser, OtherUser) != 0) return "chown refused";
       return test::SetUserAttribute(file, "trusted.origin", "put there by root")
                  ? ""
                  : "the file system takes no trusted.* attributes";
     },
     true},
};

class SettingsKeepsFileTableTest : public SettingsKeepsFileTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(SettingsKeepsFileTableTest, TheSavedFileIsWhatItWas) {
  const KeepCase& c = GetParam();
  if (c.byOtherUser && ::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string why = c.setUp(settings_, folder_.Path().string());
  if (!why.empty()) GTEST_SKIP() << why << " on " << folder_.Path();
  const FileState before = StateOf(settings_);
  const ino_t inode = InodeOf(settings_);

  const test::ChildOutcome saved = test::RunInChild([&] {
    if (c.byOtherUser && (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)) {
      return 2;
    }
    return WriteSettingsFile(settings_, PlayerConfig{}, DisplayOptions{}) ? 1 : 0;
  });

  EXPECT_EQ(saved.exitCode, 0);
  EXPECT_EQ(test::ReadBytes(settings_), NewFile);
  EXPECT_EQ(StateOf(settings_), before);
  if (c.byOtherUser) {
    EXPECT_EQ(InodeOf(settings_), inode) << "replaced, not written in place";
  }
  EXPECT_EQ(Names(), std::set<std::string>{SettingsFileName});
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsKeepsFileTableTest, ::testing::ValuesIn(KeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarnel::keeps
