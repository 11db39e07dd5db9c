// quarnel-hex writing onto FAT and exFAT file systems mounted through FUSE, as a USB stick is: a new
// DEST, an existing one refused without --force and replaced with it, and nothing left beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FatImage.h"
#include "tests/support/WholeFile.h"
#include "tests/tools/HexProgram.h"

namespace quarnel {
namespace {

class FatDestinationTest : public HexProgramTest, public ::testing::WithParamInterface<test::FatKind> {};

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST_P(FatDestinationTest, ANewDestAndAForcedOneAreWritten) {
  const test::FatImage fat(GetParam());
  if (!fat.Why().empty()) GTEST_SKIP() << fat.Why();
  test::WriteBytes(PathOf("a.bin"), "first bytes");
  test::WriteBytes(PathOf("b.bin"), "second bytes, longer than the first");
  const std::string dest = fat.PathOf("out.hex");

  const Result made = Hex({"to-hex", PathOf("a.bin"), dest});
  EXPECT_EQ(made.Exit(), 0) << made.err;
  EXPECT_EQ(test::ReadBytes(dest), ExpectedHexFile("first bytes", "a.bin", 25));

  const Result refused = Hex({"to-hex", PathOf("b.bin"), dest});
  EXPECT_EQ(refused.Exit(), 1) << refused.err;
  EXPECT_EQ(test::ReadBytes(dest), ExpectedHexFile("first bytes", "a.bin", 25));

  const Result forced = Hex({"to-hex", "--force", PathOf("b.bin"), dest});
  EXPECT_EQ(forced.Exit(), 0) << forced.err;
  EXPECT_EQ(test::ReadBytes(dest), ExpectedHexFile("second bytes, longer than the first", "b.bin", 25));

  const Result back = Hex({"to-bin", "--force", dest, fat.PathOf("b.bin")});
  EXPECT_EQ(back.Exit(), 0) << back.err;
  EXPECT_EQ(test::ReadBytes(fat.PathOf("b.bin")), "second bytes, longer than the first");
  EXPECT_EQ(NamesIn(fat.PathOf("")), (std::set<std::string>{"out.hex", "b.bin"}));
}

// On a case-blind mount another spelling of the source is the source, even with --force: replacing it
// left only the hex text (fusefat), or crashed the FUSE daemon and lost the source (exfat-fuse).
TEST_P(FatDestinationTest, AnotherSpellingOfTheSourceIsRefusedEvenWithForce) {
  const test::FatImage fat(GetParam());
  if (!fat.Why().empty()) GTEST_SKIP() << fat.Why();
  test::WriteBytes(fat.PathOf("Src.bin"), "the source bytes");
  test::WriteBytes(fat.PathOf("DATA.BIN"), ExpectedHexFile("the data", "data.bin", 25));
  const struct {
    std::vector<std::string> arguments;
    std::string kept;
  } cases[] = {
      {{"to-hex", "--force", fat.PathOf("Src.bin"), fat.PathOf("src.bin")}, "Src.bin"},
      {{"to-hex", fat.PathOf("Src.bin"), fat.PathOf("SRC.BIN")}, "Src.bin"},
      {{"to-bin", "--force", fat.PathOf("DATA.BIN"), fat.PathOf("data.bin")}, "DATA.BIN"},
  };
  for (const auto& c : cases) {
    const Result refused = Hex(c.arguments);
    EXPECT_EQ(refused.Exit(), 1) << c.arguments[2];
    EXPECT_NE(refused.err.find("Source and destination are the same file"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(test::ReadBytes(fat.PathOf("Src.bin")), "the source bytes");
  EXPECT_EQ(test::ReadBytes(fat.PathOf("DATA.BIN")), ExpectedHexFile("the data", "data.bin", 25));
  EXPECT_EQ(NamesIn(fat.PathOf("")), (std::set<std::string>{"Src.bin", "DATA.BIN"}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FatDestinationTest, ::testing::Values(test::FatKind::Fat32, test::FatKind::ExFat),
                         [](const auto& info) { return std::string(test::FatKindName(info.param)); });

}  // namespace
}  // namespace quarnel
