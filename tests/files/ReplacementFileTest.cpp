// The whole-file replacement under a policy of each identity: what each keeps of the old file, what a
// target that appears meanwhile gets, and that nothing but the target is ever left.
#include "files/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;
using Existing = ReplacementFile::Existing;
using Temporary = ReplacementFile::Temporary;
using Way = ReplacementFile::Way;

// A policy of each identity, its other fields as the program's caller of that identity sets them: the
// settings save keeps the user's file, the command line replaces its output's name.
constexpr ReplacementPolicy SettingsSavePolicy{
    .identity = ReplacementPolicy::Identity::KeepFile,
    .followDanglingLinks = true,
    .sync = true,
    .fixedTemporaryName = true,
};
constexpr ReplacementPolicy CommandLineOutputPolicy{
    .identity = ReplacementPolicy::Identity::ReplaceName,
    .followDanglingLinks = false,
    .sync = false,
    .fixedTemporaryName = false,
    .temporaryPrefix = ".output-",
};

// What stands at the target's name before Open().
enum class Before {
  Nothing,
  OldFile,
  HardLinked,    // the old file, with a second name "twin"
  DanglingLink,  // a link to "made", which does not exist
  AppearsLater,  // nothing at Open(); a file "theirs" before Commit()
};

struct PolicyCase {
  const char* name;
  const ReplacementPolicy& policy;
  Before before;
  Existing existing;
  Way way;             // how Open() has the bytes written, and Commit() writes them
  int commit;          // what Commit() returns
  const char* target;  // the bytes at the target afterwards
  const char* twin;    // the bytes at "twin" afterwards, for Before::HardLinked
  bool sameFile;       // the target is still the file it was (same inode)
  bool targetIsALink;  // the target is still a symbolic link
};

std::ostream& operator<<(std::ostream& out, const PolicyCase& c) { return out << c.name; }

const PolicyCase PolicyCases[] = {
    {"SaveKeepsAHardLinkedFile", SettingsSavePolicy, Before::HardLinked, Existing::Replaced, Way::InPlace, 0, "new",
     "new", true, false},
    {"OutputReplacesTheNameOfAHardLinkedFile", CommandLineOutputPolicy, Before::HardLinked, Existing::Replaced,
     Way::NewFile, 0, "new", "old", false, false},
    {"SaveReplacesAFileWithOneName", SettingsSavePolicy, Before::OldFile, Existing::Replaced, Way::NewFile, 0, "new",
     nullptr, false, false},
    {"OutputKeepsAnOldFileUnlessToldToReplaceIt", CommandLineOutputPolicy, Before::OldFile, Existing::Kept,
     Way::NewFile, EEXIST, "old", nullptr, true, false},
    {"OutputKeepsAFileThatAppearedMeanwhile", CommandLineOutputPolicy, Before::AppearsLater, Existing::Kept,
     Way::NewFile, EEXIST, "theirs", nullptr, true, false},
    {"SaveReplacesAFileThatAppearedMeanwhile", SettingsSavePolicy, Before::AppearsLater, Existing::Replaced,
     Way::NewFile, 0, "new", nullptr, false, false},
    {"SaveMakesTheFileADanglingLinkNames", SettingsSavePolicy, Before::DanglingLink, Existing::Replaced, Way::NewFile,
     0, "new", nullptr, false, true},
    {"OutputReplacesADanglingLink", CommandLineOutputPolicy, Before::DanglingLink, Existing::Replaced, Way::NewFile, 0,
     "new", nullptr, false, false},
    {"OutputMakesANewFile", CommandLineOutputPolicy, Before::Nothing, Existing::Kept, Way::NewFile, 0, "new", nullptr,
     false, false},
};

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::set<std::string> Names() const { return folder_.Names(); }
  ino_t InodeOf(const std::string& name) const {
    struct stat st {};
    return ::stat(PathOf(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static void WriteAll(const ReplacementFile& file, const std::string& bytes) {
    ASSERT_EQ(::write(file.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  test::TempFolder folder_{"replacement"};
};

class ReplacementPolicyTest : public ReplacementFileTest,
                              public ::testing::WithParamInterface<std::tuple<PolicyCase, Temporary>> {};

TEST_P(ReplacementPolicyTest, EachPolicyKeepsWhatItSays) {
  const PolicyCase& c = std::get<0>(GetParam());
  const std::string target = PathOf("target");
  std::set<std::string> names{"target"};
  if (c.before == Before::OldFile || c.before == Before::HardLinked) WriteBytes(target, "old");
  if (c.before == Before::HardLinked) {
    ASSERT_EQ(::link(target.c_str(), PathOf("twin").c_str()), 0);
    names.insert("twin");
  }
  if (c.before == Before::DanglingLink) {
    fs::create_symlink("made", target);
    if (c.targetIsALink) names.insert("made");
  }
  const ino_t inode = InodeOf("target");

  ReplacementFile file(c.policy, std::get<1>(GetParam()));
  ASSERT_EQ(file.Open(target), 0);
  ASSERT_EQ(file.HowWritten(), c.way);
  // Written in two pieces, as a caller that streams its bytes writes them, whatever the way.
  WriteAll(file, "ne");
  WriteAll(file, "w");
  if (c.before == Before::AppearsLater) WriteBytes(target, "theirs");
  EXPECT_EQ(file.Commit(c.existing), c.commit);
  EXPECT_EQ(file.HowWritten(), c.way);

  EXPECT_EQ(ReadBytes(target), c.target);
  if (c.twin != nullptr) {
    EXPECT_EQ(ReadBytes(PathOf("twin")), c.twin);
  }
  if (c.before != Before::Nothing && c.before != Before::AppearsLater && c.before != Before::DanglingLink) {
    EXPECT_EQ(InodeOf("target") == inode, c.sameFile);
  }
  EXPECT_EQ(fs::is_symlink(target), c.targetIsALink);
  EXPECT_EQ(Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacementPolicyTest,
                         ::testing::Combine(::testing::ValuesIn(PolicyCases),
                                            ::testing::Values(Temporary::Anonymous, Temporary::Named)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Temporary::Anonymous ? "_Anonymous" : "_Named");
                         });

class ReplacementEndTest : public ReplacementFileTest,
                           public ::testing::WithParamInterface<std::tuple<const ReplacementPolicy*, Temporary>> {
 protected:
  const ReplacementPolicy& Policy() const { return *std::get<0>(GetParam()); }
  Temporary Preferred() const { return std::get<1>(GetParam()); }
};

TEST_P(ReplacementEndTest, DiscardLeavesTheOldFileAndNothingElse) {
  WriteBytes(PathOf("target"), "old");
  {
    ReplacementFile file(Policy(), Preferred());
    ASSERT_EQ(file.Open(PathOf("target")), 0);
    WriteAll(file, "new");
    file.Discard();
    EXPECT_EQ(file.Commit(), EBADF);
  }
  {
    ReplacementFile dropped(Policy(), Preferred());  // destroyed without a word: the same as a discard
    ASSERT_EQ(dropped.Open(PathOf("target")), 0);
    WriteAll(dropped, "newer");
  }
  EXPECT_EQ(ReadBytes(PathOf("target")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

// A rename that fails (a folder took the target's name meanwhile) leaves what is there and removes the
// new file.
TEST_P(ReplacementEndTest, AFailedCommitLeavesWhatIsThereAndNoTemporaryFile) {
  WriteBytes(PathOf("target"), "old");
  ReplacementFile file(Policy(), Preferred());
  ASSERT_EQ(file.Open(PathOf("target")), 0);
  WriteAll(file, "new");
  ASSERT_EQ(::unlink(PathOf("target").c_str()), 0);
  WriteBytes(PathOf("target/inside"), "old");

  EXPECT_NE(file.Commit(), 0);

  EXPECT_EQ(ReadBytes(PathOf("target/inside")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

// Only the random temporary name is the hook's: the fixed one is left for the next replacement to remove.
// Once the hook has removed the name, Commit() fails and the old file stays.
TEST_P(ReplacementEndTest, TheSignalHookRemovesOnlyARandomTemporaryName) {
  WriteBytes(PathOf("target"), "old");
  ReplacementFile file(Policy(), Temporary::Named);
  ASSERT_EQ(file.Open(PathOf("target")), 0);
  WriteAll(file, "new");
  ASSERT_EQ(Names().size(), 2u);
  // A random name begins as the caller's policy says.
  if (!Policy().fixedTemporaryName) {
    const std::string temporary = *Names().begin() == "target" ? *Names().rbegin() : *Names().begin();
    EXPECT_EQ(temporary.rfind(Policy().temporaryPrefix, 0), 0u) << temporary;
  }

  ReplacementFile::RemoveTemporaryOnSignal();

  if (Policy().fixedTemporaryName) {
    EXPECT_EQ(Names(), (std::set<std::string>{"target", "target.save"}));
    EXPECT_EQ(file.Commit(), 0);
    EXPECT_EQ(ReadBytes(PathOf("target")), "new");
  } else {
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
    EXPECT_NE(file.Commit(), 0);
    EXPECT_EQ(ReadBytes(PathOf("target")), "old");
  }
  EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

INSTANTIATE_TEST_SUITE_P(Policies, ReplacementEndTest,
                         ::testing::Combine(::testing::Values(&SettingsSavePolicy, &CommandLineOutputPolicy),
                                            ::testing::Values(Temporary::Anonymous, Temporary::Named)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)->sync ? "Save" : "Output") +
                                  (std::get<1>(info.param) == Temporary::Anonymous ? "_Anonymous" : "_Named");
                         });

}  // namespace
}  // namespace quarnel
