/*
 * Runs whole conversions of binary files into the hex text and checks the bytes on disk together
 * with what the host was told: progress text, colour, bar texts and message boxes. A test writes a
 * source into the test directory, converts it, then reads the output file back. Scripted stop
 * points and a callback at a progress point interrupt or disturb a running conversion. Some tests
 * feed the text to the reverse conversion, with a second host so that the two sets of records stay
 * apart.
 */
#include "hexconv/ConvertBinToHex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertHexToBin.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

class BinToHexTest : public HexTestDir {
 protected:
  // The name matters beyond the path: it becomes the second line of the output, so tests that
  // compare whole files must expect the same one.
  Outcome ToHex(const std::string& bytes, int pairs, const std::string& name = "src.bin") {
    WriteBytes(PathOf(name), bytes);
    return ConvertBinToHex(host_, PathOf(name), PathOf("out.hex.txt"), pairs, true);
  }
  std::string Out() const { return ReadBytes(PathOf("out.hex.txt")); }

  // Lives for one test, so its records add up when a test converts more than once.
  ScriptedHost host_;
};

TEST_F(BinToHexTest, WorkedExampleByteForByte) {
  EXPECT_EQ(ToHex("\x48\x69\x21", 2, "hi.bin"), Outcome::Completed);
  // Data lines are parted by three bytes, CR CR LF, while a plain CR LF precedes the ZZ marker.
  // The size is 12 + 8 + 4 + 3 + 2 + 2 + 2 = 33.
  EXPECT_EQ(Out(), "KVR_Hex1.0\r\nhi.bin\r\n4869\r\r\n21\r\nZZ");
  EXPECT_EQ(Out().size(), 33u);
  // The count covers hex digits alone, two per source byte, without header, name or line breaks.
  EXPECT_EQ(host_.progress, "100% - Process completed. Hex bytes written: 6 (correct count)");
  EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
  // Smaller than one block: one progress point, at 0 %, which empties the bar.
  EXPECT_EQ(host_.pointTexts, std::vector<std::string>{""});
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(BinToHexTest, EmptySourceGivesAnEmptyThirdLineAndNoProgressPoint) {
  EXPECT_EQ(ToHex("", 25, "empty.dat"), Outcome::Completed);
  // With no data, the line break before ZZ directly follows the name line's own.
  EXPECT_EQ(Out(), "KVR_Hex1.0\r\nempty.dat\r\n\r\nZZ");
  EXPECT_TRUE(host_.pointTexts.empty());
  EXPECT_EQ(host_.progress, "100% - Process completed. Hex bytes written: 0 (correct count)");
}

// Sizes around the 100,000-byte read block and the 500,000-character work buffer (about 250,000
// bytes), each with the smallest, the default and the largest line length. The writer must produce
// exactly the plain layout, and the reader must turn it back into the source with the right counts.
class RoundTripTest : public BinToHexTest, public ::testing::WithParamInterface<std::tuple<std::size_t, int>> {};

TEST_P(RoundTripTest, ToHexIsExactAndBackIsByteIdentical) {
  auto [size, pairs] = GetParam();
  std::string source = RandomBytes(size, static_cast<unsigned>(size + pairs));
  ASSERT_EQ(ToHex(source, pairs, "data.bin"), Outcome::Completed);
  std::string hex = Out();
  ASSERT_TRUE(SameBytes(hex, ExpectedHexFile(source, "data.bin", pairs)));
  // Rounds up: 100,001 bytes at 25 pairs give 100,025 / 25 = 4001 lines. An empty source still has
  // its one empty data line.
  std::size_t lines = size == 0 ? 1 : (size + pairs - 1) / pairs;
  if (size > 0) {
    // 12 + (k + 2) + 2S + 3(L - 1) + 2 + 2 with the 8-character name.
    EXPECT_EQ(hex.size(), 12 + (8 + 2) + 2 * size + 3 * (lines - 1) + 2 + 2);
  }
  EXPECT_EQ(host_.progress,
            "100% - Process completed. Hex bytes written: " + std::to_string(2 * size) + " (correct count)");

  ScriptedHost back;
  ASSERT_EQ(ConvertHexToBin(back, PathOf("out.hex.txt"), PathOf("back.bin"), true), Outcome::Completed);
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("back.bin")), source));
  // The reader's line count includes the header and name lines, hence the 2, but not the ZZ line.
  EXPECT_EQ(back.progress, "Process completed - Lines converted: " + std::to_string(lines + 2) +
                               " - Bin bytes written: " + std::to_string(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 99'999, 100'000, 100'001, 249'999, 250'000,
                                                              250'001, 499'999, 500'000, 500'001, 1'000'003),
                                            ::testing::Values(1, 25, 200)));

// A line break belongs before the next pair, not after a full line, so 50 bytes at 25 pairs must
// not leave an extra empty line before ZZ.
TEST_F(BinToHexTest, SizeAMultipleOfTheLineLengthEndsWithAFullLine) {
  ASSERT_EQ(ToHex(std::string(50, '\x01'), 25), Outcome::Completed);
  std::string fullLine;
  for (int i = 0; i < 25; ++i) fullLine += "01";
  EXPECT_EQ(Out(), "KVR_Hex1.0\r\nsrc.bin\r\n" + fullLine + "\r\r\n" + fullLine + "\r\nZZ");
}

// One point before every block of 100,000 bytes; the per cent is cut, not rounded: two thirds of the
// way is 66.67 %, shown as 66 hyphens.
TEST_F(BinToHexTest, ProgressPointsCutThePercentage) {
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> cases = {
      {250'000, {"", std::string(40, '-'), std::string(80, '-')}},
      {300'000, {"", std::string(33, '-'), std::string(66, '-')}},
  };
  for (const auto& [size, points] : cases) {
    // The host keeps the bar texts of the previous size, which would otherwise precede the new
    // ones.
    host_.pointTexts.clear();
    std::filesystem::remove(PathOf("out.hex.txt"));
    ASSERT_EQ(ToHex(RandomBytes(size), 25), Outcome::Completed);
    EXPECT_EQ(host_.pointTexts, points) << size;
  }
}

TEST_F(BinToHexTest, StopAtTheFirstPointLeavesHeaderAndNameOnly) {
  host_.stopAtPoint = 1;
  EXPECT_EQ(ToHex(RandomBytes(5'000), 25), Outcome::Stopped);
  // The first point comes before any block is converted, yet both opening lines are already on
  // disk; the ZZ marker is not.
  EXPECT_EQ(Out(), "KVR_Hex1.0\r\nsrc.bin\r\n");
  EXPECT_EQ(host_.progress, "0% - Process cancelled by user.");
  EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
}

TEST_F(BinToHexTest, StopLaterKeepsTheWrittenLoadsWhichConvertBackToAPrefix) {
  std::string source = RandomBytes(1'000'000);
  host_.stopAtPoint = 6;  // before the sixth block: 500,000 bytes read, 50 %
  ASSERT_EQ(ToHex(source, 25), Outcome::Stopped);
  EXPECT_EQ(host_.progress, "50% - Process cancelled by user.");
  std::string full = ExpectedHexFile(source, "src.bin", 25);
  std::string partial = Out();
  // Two whole loads of 500,000 characters (line breaks counted as two) reached the disk.
  std::size_t headerAndName = std::string("KVR_Hex1.0\r\nsrc.bin\r\n").size();
  std::size_t loads = partial.size() - headerAndName;
  // A full line counts 50 digits + 2 for its break = 52, so a load holds 500,000 / 52 = 9615
  // breaks. Each takes one byte more on disk than was counted, giving 509,615 bytes a load. The
  // two loads cover 480,770 source bytes; the other 19,230 already read are lost with the
  // unfinished third load.
  EXPECT_EQ(loads, 2 * (500'000 + 500'000 / 52));
  EXPECT_TRUE(SameBytes(partial, full.substr(0, partial.size())));
  EXPECT_FALSE(partial.ends_with("ZZ"));

  ScriptedHost back;
  // Read back, it is no error; but the window says that the text may be cut short.
  ASSERT_EQ(ConvertHexToBin(back, PathOf("out.hex.txt"), PathOf("back.bin"), true), Outcome::EndMarkerMissing);
  EXPECT_TRUE(back.progress.ends_with(" (end marker ZZ missing: the text may be cut short)")) << back.progress;
  EXPECT_EQ(back.colour, WindowTexts::WarningColour);
  std::string prefix = ReadBytes(PathOf("back.bin"));
  // An empty result would pass the prefix comparison below without proving anything.
  EXPECT_GT(prefix.size(), 0u);
  EXPECT_TRUE(SameBytes(prefix, source.substr(0, prefix.size())));
}

TEST_F(BinToHexTest, SourceShrinkingMidwayIsReportedAsAWrongCount) {
  std::string source = RandomBytes(300'000);
  WriteBytes(PathOf("src.bin"), source);
  // Someone cuts the file after it was measured.
  host_.atPoint = [&](int point) {
    // Point 1 precedes the first block, so the conversion meets the end of the file at 150,000
    // bytes although it measured 300,000. It then writes 300,000 digits where 600,000 were due.
    if (point == 1) {
      ASSERT_EQ(::truncate(PathOf("src.bin").c_str(), 150'000), 0);
    }
  };
  ASSERT_EQ(ConvertBinToHex(host_, PathOf("src.bin"), PathOf("out.hex.txt"), 25, true), Outcome::CountNotCorrect);
  EXPECT_EQ(host_.progress, "100% - Process completed. Hex bytes written: 300000 (count NOT correct)");
  EXPECT_EQ(host_.colour, WindowTexts::WarningColour);
  EXPECT_TRUE(SameBytes(Out(), ExpectedHexFile(source.substr(0, 150'000), "src.bin", 25)));
}

TEST_F(BinToHexTest, FullDiskTakesTheErrorPath) {
  WriteBytes(PathOf("src.bin"), "abc");
  // On Linux this device opens normally but fails writes with ENOSPC, so the error arises while
  // writing, not on opening.
  EXPECT_EQ(ConvertBinToHex(host_, PathOf("src.bin"), "/dev/full", 25, false), Outcome::Failed);
  ASSERT_EQ(host_.standardErrors.size(), 1u);
  EXPECT_NE(host_.standardErrors[0].find("/dev/full"), std::string::npos);
  EXPECT_NE(host_.standardErrors[0].find("No space left on device"), std::string::npos);
  EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Error occured in function: ConvertBinToHex()"});
  EXPECT_EQ(host_.progress, "0% - Error occured. Process stopped.");
  EXPECT_EQ(host_.colour, WindowTexts::ErrorColour);
}

TEST_F(BinToHexTest, NameLineIsTheLastComponentWhicheverSeparator) {
  // On Linux a backslash is an ordinary file name character, so this makes one directory. The name
  // line must still cut at the last separator of either kind, leaving d.bin from c\d.bin.
  std::filesystem::create_directory(PathOf("a\\b"));
  WriteBytes(PathOf("a\\b/c\\d.bin"), "x");
  ASSERT_EQ(ConvertBinToHex(host_, PathOf("a\\b/c\\d.bin"), PathOf("out.hex.txt"), 25, true), Outcome::Completed);
  EXPECT_EQ(Out(), "KVR_Hex1.0\r\nd.bin\r\n78\r\nZZ");
}

}  // namespace
}  // namespace quarnel
