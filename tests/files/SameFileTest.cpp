// Whether two paths are one file: by identity, not by spelling, and by the folder's listing where a
// case-blind mount gives each spelling an inode number of its own.
#include "files/SameFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/FatImage.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::WriteBytes;

class SameFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  test::TempFolder folder_{"same-file"};
  test::FileKinds kinds_{folder_.Path().string()};
};

TEST_F(SameFileTest, ByIdentityNotBySpelling) {
  WriteBytes(PathOf("a"), "same bytes");
  WriteBytes(PathOf("b"), "same bytes");
  kinds_.HardLink("hard", PathOf("a"));
  kinds_.Link("soft", PathOf("a"));
  EXPECT_TRUE(IsSameFile(PathOf("a"), PathOf("a")));
  EXPECT_TRUE(IsSameFile(PathOf("a"), folder_.Path().string() + "/./a"));
  EXPECT_TRUE(IsSameFile(PathOf("a"), PathOf("hard")));
  EXPECT_TRUE(IsSameFile(PathOf("soft"), PathOf("a")));
  EXPECT_FALSE(IsSameFile(PathOf("a"), PathOf("b")));
  // Two names of nothing are not one file.
  EXPECT_FALSE(IsSameFile(PathOf("missing"), PathOf("missing")));
}

// Where case tells names apart, two spellings that both exist are two files, whatever their bytes.
TEST_F(SameFileTest, SpellingsThatDifferInCaseAreTwoFilesWhereCaseCounts) {
  WriteBytes(PathOf("Src.bin"), "same bytes");
  WriteBytes(PathOf("src.bin"), "same bytes");
  kinds_.Folder("Dir");
  kinds_.Folder("dir");
  WriteBytes(PathOf("Dir/\xc3\x84.bin"), "same bytes");  // A with diaeresis
  WriteBytes(PathOf("dir/\xc3\xa4.bin"), "same bytes");  // its small form
  EXPECT_FALSE(IsSameFile(PathOf("Src.bin"), PathOf("src.bin")));
  EXPECT_FALSE(IsSameFile(PathOf("Dir/\xc3\x84.bin"), PathOf("dir/\xc3\xa4.bin")));
  EXPECT_FALSE(IsSameFile(PathOf("Src.bin"), PathOf("SRC.BIN")));  // not there at all
}

// A case-blind FUSE mount (fusefat, exfat-fuse) gives every spelling of one name an inode number of its
// own: only the folder's listing shows that they are one file. Writing one while reading the other
// would destroy the source.
class CaseBlindSameFileTest : public ::testing::TestWithParam<test::FatKind> {};

TEST_P(CaseBlindSameFileTest, EverySpellingOfOneNameIsOneFile) {
  const test::FatImage fat(GetParam());
  if (!fat.Why().empty()) GTEST_SKIP() << fat.Why();
  ASSERT_EQ(::mkdir(fat.PathOf("Dir").c_str(), 0755), 0);
  WriteBytes(fat.PathOf("Dir/Src.bin"), "the source");
  WriteBytes(fat.PathOf("Dir/other.bin"), "the source");
  struct stat a {};
  struct stat b {};
  ASSERT_EQ(::stat(fat.PathOf("Dir/Src.bin").c_str(), &a), 0);
  ASSERT_EQ(::stat(fat.PathOf("dir/SRC.BIN").c_str(), &b), 0) << "the mount tells case apart";
  const struct {
    std::string first, second;
    bool same;
  } cases[] = {
      {"Dir/Src.bin", "Dir/src.bin", true},    {"Dir/Src.bin", "DIR/SRC.BIN", true},
      {"dir/src.bin", "Dir/./Src.bin", true},  {"Dir/Src.bin", "Dir/other.bin", false},
      {"Dir/Src.bin", "Dir/Src.bin.x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSameFile(fat.PathOf(c.first), fat.PathOf(c.second)), c.same) << c.first << " and " << c.second;
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CaseBlindSameFileTest,
                         ::testing::Values(test::FatKind::Fat32, test::FatKind::ExFat),
                         [](const auto& info) { return std::string(test::FatKindName(info.param)); });

// Inode numbers are only unique within one file system: two files with the same number on two file
// systems are two files. The roots of the kernel's own file systems give such a pair on every Linux
// (proc and sysfs both number their root 1, as devpts and tmpfs do).
TEST(SameFileAcrossFileSystems, TheSameInodeNumberOnTwoDevicesIsTwoFiles) {
  const char* roots[] = {"/proc", "/sys", "/dev/pts", "/dev/shm", "/dev", "/run", "/tmp", "/"};
  int pairs = 0;
  for (const char* a : roots) {
    for (const char* b : roots) {
      struct stat sa {};
      struct stat sb {};
      if (a == b || ::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) continue;
      if (sa.st_ino != sb.st_ino || sa.st_dev == sb.st_dev) continue;
      ++pairs;
      EXPECT_FALSE(IsSameFile(a, b)) << a << " and " << b << " share inode " << sa.st_ino;
    }
  }
  if (pairs == 0) GTEST_SKIP() << "no two file systems here number a root alike";
}

}  // namespace
}  // namespace quarnel
