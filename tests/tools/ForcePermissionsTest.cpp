// quarnel-hex --force replaces DEST as `mv` replaces a name: the new file is this user's, but it never
// lets anyone do more than the old DEST did. It gets the old one's ACL (or none, where the folder's
// default ACL would give it one), and a group it cannot keep gets no permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/AclAndXattrs.h"
#include "tests/support/WholeFile.h"
#include "tests/tools/HexProgram.h"

namespace quarnel {
namespace {

constexpr uid_t Nobody = 65534;

class ForcePermissionsTest : public HexProgramTest {
 protected:
  void SetUp() override {
    HexProgramTest::SetUp();
    test::WriteBytes(PathOf("a.bin"), "bytes to convert");
    test::WriteBytes(dest_, "an older DEST\n");
    if (!test::RunCommand("command -v setfacl && command -v getfacl && command -v setpriv").ok) {
      GTEST_SKIP() << "setfacl, getfacl (package acl) or setpriv are not installed";
    }
    if (!test::SetAcl("-m u:" + std::to_string(Nobody) + ":r", dest_) || !test::SetAcl("-b", dest_)) {
      GTEST_SKIP() << "the file system of " << folder_.Path() << " takes no ACLs";
    }
  }

  static struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
  }

  const std::string dest_ = PathOf("out.hex");
};

// The group may only read; a user named in the ACL may write, so the mask, shown as the group bits,
// lets write. Without the ACL those bits would let the group write.
TEST_F(ForcePermissionsTest, TheOldAclComesWithTheNewFile) {
  ASSERT_TRUE(test::SetAcl("-m g::r,u:" + std::to_string(Nobody) + ":rw,m::rw,o::-", dest_));
  const std::string acl = test::AclText(dest_);

  ASSERT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), dest_}).Exit(), 0);

  EXPECT_EQ(test::ReadBytes(dest_), ExpectedHexFile("bytes to convert", "a.bin", 25));
  EXPECT_EQ(test::AclText(dest_), acl);
}

TEST_F(ForcePermissionsTest, TheFoldersDefaultAclDoesNotReachANewFileForAnOldOneWithout) {
  ASSERT_EQ(::chmod(dest_.c_str(), 0600), 0);
  ASSERT_TRUE(test::SetAcl("-d -m u:" + std::to_string(Nobody) + ":rw", folder_.Path().string()));
  const std::string acl = test::AclText(dest_);

  ASSERT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), dest_}).Exit(), 0);

  EXPECT_EQ(test::AclText(dest_), acl);
  EXPECT_EQ(StatOf(dest_).st_mode & 07777, 0600u);
}

// Another user replaces root's DEST in a folder open to all: the new file is theirs, and root's group,
// which they cannot give it, does not pass its permissions to their own group.
TEST_F(ForcePermissionsTest, AGroupThatCannotBeKeptGetsNoPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(PathOf("a.bin").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(dest_.c_str(), 0664), 0);

  const std::string other = std::to_string(Nobody);
  const Result run = Shell("exec setpriv --reuid=" + other + " --regid=" + other + " --clear-groups \"$qh\" " +
                           "to-hex --force a.bin out.hex");
  ASSERT_EQ(run.Exit(), 0) << run.err;

  const struct stat st = StatOf(dest_);
  EXPECT_EQ(st.st_uid, Nobody);
  EXPECT_NE(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace quarnel
