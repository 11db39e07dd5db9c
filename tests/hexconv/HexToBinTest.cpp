#include "hexconv/ConvertHexToBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

std::string Completed(long lines, long bytes) {
  return "Process completed - Lines converted: " + std::to_string(lines) +
         " - Bin bytes written: " + std::to_string(bytes);
}

std::string InvalidAt(long line) {
  return "Error - Process cancelled. Invalid hex pairs encountered at line: " + std::to_string(line);
}

class HexToBinTest : public HexTestDir {
 protected:
  Outcome ToBin(const std::string& hexFile) {
    WriteBytes(PathOf("in.hex.txt"), hexFile);
    return ConvertHexToBin(host_, PathOf("in.hex.txt"), PathOf("out.bin"), false);
  }
  std::string Out() const { return ReadBytes(PathOf("out.bin")); }

  ScriptedHost host_;
};

TEST_F(HexToBinTest, WorkedExample) {
  EXPECT_EQ(ToBin("KVR_Hex1.0\r\nhi.bin\r\n4869\r\r\n21\r\nZZ"), Outcome::Completed);
  EXPECT_EQ(Out(), "\x48\x69\x21");
  EXPECT_EQ(host_.progress, Completed(4, 3));
  EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_TRUE(host_.pointTexts.empty());  // fewer than 31,068 lines: no event processing at all
}

struct DecodeCase {
  const char* name;
  std::string file;
  std::string bytes;
  long lines;                  // the "Lines converted" figure
  bool markerMissing = false;  // the window adds so to its result, in yellow
};

class HexToBinDecodeTest : public HexToBinTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(HexToBinDecodeTest, GivesTheBytesAndTheLineCount) {
  const DecodeCase& c = GetParam();
  ASSERT_EQ(ToBin(c.file), c.markerMissing ? Outcome::EndMarkerMissing : Outcome::Completed) << host_.progress;
  EXPECT_EQ(Out(), c.bytes);
  const std::string result = Completed(c.lines, static_cast<long>(c.bytes.size()));
  if (c.markerMissing) {
    EXPECT_EQ(host_.progress, result + " (end marker ZZ missing: the text may be cut short)");
    EXPECT_EQ(host_.colour, WindowTexts::WarningColour);
  } else {
    EXPECT_EQ(host_.progress, result);
    EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
  }
  EXPECT_TRUE(host_.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HexToBinDecodeTest,
    ::testing::Values(
        DecodeCase{"LineFeedsOnly", "KVR_Hex1.0\nhi.bin\n4869\n21\nZZ", "\x48\x69\x21", 4},
        DecodeCase{"CarriageReturnLineFeeds", "KVR_Hex1.0\r\nhi.bin\r\n4869\r\n21\r\nZZ", "\x48\x69\x21", 4},
        DecodeCase{"CarriageReturnsInsideLines", "KVR_\rHex1.0\r\nx\r\n48\r69\r\n2\r1\r\nZZ", "\x48\x69\x21", 4},
        DecodeCase{"LinesOfDifferentLengths", "KVR_Hex1.0\nx\n48\n692100\nFF\nZZ",
                   std::string("\x48\x69\x21\x00\xFF", 5), 5},
        DecodeCase{"EmptyLinesCountButGiveNothing", "KVR_Hex1.0\nx\n48\n\n\n69\nZZ", "\x48\x69", 6},
        DecodeCase{"LinesAfterTheMarkerAreNeverRead", "KVR_Hex1.0\nx\n48\nZZ\n69\nnot hex at all!\n", "\x48", 3},
        DecodeCase{"NoMarkerEndsAtTheEndOfTheFile", "KVR_Hex1.0\nx\n4869", "\x48\x69", 3, true},
        DecodeCase{"NoMarkerAndAFinalLineFeedCountsOneMoreLine", "KVR_Hex1.0\nx\n4869\n", "\x48\x69", 4, true},
        DecodeCase{"ControlZEndsTheFile",
                   "KVR_Hex1.0\nx\n48\n69\x1A"
                   "GARBAGE\nZZ",
                   "\x48\x69", 4, true},
        DecodeCase{"CharactersBetweenNineAndAAreWorthZero", "KVR_Hex1.0\nx\n:1A:\n;<=>?@\nZZ",
                   std::string("\x01\xA0\x00\x00\x00", 5), 4},
        DecodeCase{"LowerCaseDigits", "KVR_Hex1.0\nx\n4a6fff\nZZ", "\x4A\x6F\xFF", 3},
        DecodeCase{"HeaderOnly", "KVR_Hex1.0", "", 3, true},
        DecodeCase{"HeaderOnlyWithItsLineBreak", "KVR_Hex1.0\r\n", "", 3, true},
        DecodeCase{"MarkerRightAfterTheName", "KVR_Hex1.0\nx\nZZ", "", 2},
        DecodeCase{"EmptySourceLayout", "KVR_Hex1.0\r\nempty\r\n\r\nZZ", "", 3},
        // Data lines are read 10,002 characters at a time, the name line 1,022 at a time.
        DecodeCase{"DataLineOfExactlyOnePiece", "KVR_Hex1.0\nx\n" + std::string(10'002, '7') + "\nZZ",
                   std::string(5'001, '\x77'), 3},
        DecodeCase{"DataLineOnePairLongerThanAPiece", "KVR_Hex1.0\nx\n" + std::string(10'004, '7') + "\r\nZZ",
                   std::string(5'002, '\x77'), 3},
        DecodeCase{"NameLineOfExactlyOnePiece", "KVR_Hex1.0\n" + std::string(1'022, 'n') + "\n48\nZZ", "\x48", 3},
        DecodeCase{"NameLineOneLongerThanItsPiece", "KVR_Hex1.0\n" + std::string(1'023, 'n') + "\n48\nZZ", "\x48", 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLineCase {
  const char* name;
  std::string file;
  long line;
  std::string lineText;
};

class HexToBinBadLineTest : public HexToBinTest, public ::testing::WithParamInterface<BadLineCase> {};

// An odd-length line and a character outside the table end the same way, and the bytes of earlier
// lines still in the work buffer are not written.
TEST_P(HexToBinBadLineTest, StopsWithTheLineNumberAndText) {
  EXPECT_EQ(ToBin(GetParam().file), Outcome::InvalidPairs);
  EXPECT_EQ(host_.progress, InvalidAt(GetParam().line) + " - Line value: " + GetParam().lineText);
  EXPECT_EQ(host_.colour, WindowTexts::ErrorColour);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(host_.boxes[0].text, InvalidAt(GetParam().line));
  EXPECT_EQ(Out(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HexToBinBadLineTest,
    ::testing::Values(BadLineCase{"OddLineSeven", "KVR_Hex1.0\nx\n0102\n0304\n\n0506\nABC\n0708\nZZ", 7, "ABC"},
                      BadLineCase{"MarkerFollowedByABlank", "KVR_Hex1.0\nx\n48\nZZ \n", 4, "ZZ "},
                      BadLineCase{"MarkerInLowerCase", "KVR_Hex1.0\nx\n48\nzz\n", 4, "zz"},
                      BadLineCase{"LetterAfterF", "KVR_Hex1.0\nx\n48G1\n", 3, "48G1"},
                      BadLineCase{"Blank", "KVR_Hex1.0\nx\n48 1\n", 3, "48 1"},
                      BadLineCase{"Tab", "KVR_Hex1.0\nx\n48\t1\n", 3, "48\t1"},
                      BadLineCase{"EightBitCharacter", "KVR_Hex1.0\nx\n48\xC3\xA9\n", 3, "48\xC3\xA9"},
                      BadLineCase{"UnterminatedOddLastLine", "KVR_Hex1.0\nx\n48\n123", 4, "123"},
                      // One character more than a piece: the odd one is alone in the second piece.
                      BadLineCase{"OddLineOneLongerThanAPiece", "KVR_Hex1.0\nx\n" + std::string(10'003, '7') + "\nZZ",
                                  3, std::string(10'002, '7')}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
  const char* name;
  std::string file;
};

class HexToBinHeaderTest : public HexToBinTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HexToBinHeaderTest, RefusesTheFileAndLeavesAnEmptyDestination) {
  WriteBytes(PathOf("out.bin"), "old contents");
  EXPECT_EQ(ToBin(GetParam().file), Outcome::InvalidHeader);
  EXPECT_EQ(host_.progress, "Preparing to convert... - Process stopped. Invalid or corrupt hex file.");
  EXPECT_EQ(host_.colour, WindowTexts::ErrorColour);
  EXPECT_EQ(host_.BoxTexts(),
            std::vector<std::string>{"Error, source file has invalid hex file header. Process cancelled."});
  EXPECT_EQ(Out(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HexToBinHeaderTest,
    ::testing::Values(HeaderCase{"EmptyFile", ""}, HeaderCase{"EmptyFirstLine", "\nKVR_Hex1.0\n48\n"},
                      HeaderCase{"TrailingBlank", "KVR_Hex1.0 \nx\n48\n"},
                      HeaderCase{"OtherCase", "kvr_hex1.0\nx\n48\n"},
                      HeaderCase{"LeadingBlank", " KVR_Hex1.0\nx\n48\n"},
                      HeaderCase{"HeaderFollowedByALongLine", "KVR_Hex1.0" + std::string(5000, '0') + "\nx\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HexToBinTest, TheFile21331BytesLongCountsItsLines) {
  std::string source = RandomBytes(21'331);
  WriteBytes(PathOf("in.hex.txt"), ExpectedHexFile(source, "s.bin", 25));
  ASSERT_EQ(ConvertHexToBin(host_, PathOf("in.hex.txt"), PathOf("out.bin"), true), Outcome::Completed);
  EXPECT_EQ(host_.progress, Completed(856, 21'331));
  EXPECT_TRUE(SameBytes(Out(), source));
}

// Lines 3 .. 31,067 hold 100 bytes each, line 31,068 is the first progress point.
std::string ManyLines(std::size_t totalLines) {
  std::string file = "KVR_Hex1.0\r\nmany.bin\r\n";
  std::string line;
  for (int i = 0; i < 100; ++i) line += "A5";
  for (std::size_t n = 3; n <= totalLines; ++n) file += (n == 31'068 ? std::string("0123") : line) + "\r\r\n";
  return file + "ZZ";
}

TEST_F(HexToBinTest, LineThirtyOneThousandAndSixtyEightShowsItsNumberAndText) {
  ASSERT_EQ(ToBin(ManyLines(31'070)), Outcome::Completed);
  EXPECT_EQ(host_.pointTexts, std::vector<std::string>{"Processing line: 31068 - Value: 0123"});
  EXPECT_EQ(host_.progress, Completed(31'070, 31'065 * 100 + 2 + 2 * 100));
}

TEST_F(HexToBinTest, StopAtTheProgressPointKeepsOnlyWholeLoads) {
  host_.stopAtPoint = 1;
  ASSERT_EQ(ToBin(ManyLines(31'070)), Outcome::Stopped);
  EXPECT_EQ(host_.progress, "Processing line: 31068 - Process cancelled by user.");
  EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
  // 3,106,500 bytes were decoded; six whole loads of 500,000 reached the disk.
  EXPECT_TRUE(SameBytes(Out(), std::string(3'000'000, '\xA5')));
}

TEST_F(HexToBinTest, BadLineAfterAWholeLoadKeepsThatLoad) {
  std::string file = "KVR_Hex1.0\nx\n";
  for (int i = 0; i < 6'000; ++i) file += std::string(200, 'C') + "\n";  // 600,000 bytes
  file += "ABC\nZZ";
  ASSERT_EQ(ToBin(file), Outcome::InvalidPairs);
  EXPECT_EQ(host_.boxes[0].text, InvalidAt(6'003));
  EXPECT_TRUE(SameBytes(Out(), std::string(500'000, '\xCC')));
}

// Decoded bytes go to disk in loads of 500,000, a load only when a further byte needs its room: a bad
// line right after a load exactly full leaves nothing written, one byte later the whole load.
TEST_F(HexToBinTest, BadLineAtTheExactEndOfALoad) {
  const struct {
    std::size_t decoded;
    std::size_t written;
  } cases[] = {{499'999, 0}, {500'000, 0}, {500'001, 500'000}};
  for (const auto& c : cases) {
    std::string file = "KVR_Hex1.0\nx\n";
    const std::string line(200, 'C');  // 100 bytes
    for (std::size_t i = 0; i < c.decoded / 100; ++i) file += line + "\n";
    file += std::string(2 * (c.decoded % 100), 'C') + "\nABC\nZZ";
    host_ = ScriptedHost{};
    ASSERT_EQ(ToBin(file), Outcome::InvalidPairs) << c.decoded;
    EXPECT_TRUE(SameBytes(Out(), std::string(c.written, '\xCC'))) << c.decoded << " bytes decoded";
  }
}

TEST_F(HexToBinTest, AMillionCharacterLineDecodesAndReadingGoesOn) {
  std::string source = RandomBytes(500'000);
  std::string hex = ExpectedHexFile(source, "one.bin", 500'000);
  // One data line of a million characters, then one more short line before the marker.
  hex.insert(hex.size() - 4, "\r\r\n0A0B");
  WriteBytes(PathOf("in.hex.txt"), hex);
  ASSERT_EQ(ConvertHexToBin(host_, PathOf("in.hex.txt"), PathOf("out.bin"), true), Outcome::Completed);
  EXPECT_TRUE(SameBytes(Out(), source + "\x0A\x0B"));
  EXPECT_EQ(host_.progress, Completed(4, 500'002));
}

TEST_F(HexToBinTest, AnOddMillionCharacterLineIsRefusedAtItsLine) {
  std::string line(1'000'001, '7');
  EXPECT_EQ(ToBin("KVR_Hex1.0\nx\n00\n" + line + "\n11\nZZ"), Outcome::InvalidPairs);
  EXPECT_EQ(host_.boxes.back().text, InvalidAt(4));
  // The progress field quotes the line's first 10,002 characters.
  EXPECT_TRUE(host_.progress == InvalidAt(4) + " - Line value: " + std::string(10'002, '7')) << host_.progress.size();
}

TEST_F(HexToBinTest, AnOutsiderAtTheEndOfALongLineIsRefused) {
  std::string line(50'000, 'E');
  line.back() = 'x';
  EXPECT_EQ(ToBin("KVR_Hex1.0\nx\n" + line + "\nZZ"), Outcome::InvalidPairs);
  EXPECT_EQ(host_.boxes.back().text, InvalidAt(3));
  EXPECT_EQ(Out(), "");
}

// One line of 2,000,000 bytes: the window is looked at inside it, at the first piece boundary after
// each 776,700 bytes decoded (pieces of 5,001 bytes: after 780,156 and 1,560,312), showing the line's
// number and first piece. Stop there ends as stopped, with the whole loads decoded before it written.
TEST_F(HexToBinTest, ALongLineLetsTheWindowInEvery776700Bytes) {
  std::string line;
  for (int i = 0; i < 2'000'000; ++i) line += i % 3 == 0 ? "0F" : "A1";
  const std::string text = "KVR_Hex1.0\r\nlong.bin\r\n" + line + "\r\nZZ";
  const std::string shown = "Processing line: 3 - Value: " + line.substr(0, 10'002);
  EXPECT_EQ(ToBin(text), Outcome::Completed);
  EXPECT_TRUE(host_.pointTexts == (std::vector<std::string>{shown, shown})) << host_.pointTexts.size() << " points";
  EXPECT_EQ(host_.progress, Completed(3, 2'000'000));

  host_ = ScriptedHost();
  host_.stopAtPoint = 1;
  EXPECT_EQ(ToBin(text), Outcome::Stopped);
  EXPECT_TRUE(host_.pointTexts == std::vector<std::string>{shown}) << host_.pointTexts.size() << " points";
  EXPECT_EQ(host_.progress, "Processing line: 3 - Process cancelled by user.");
  EXPECT_EQ(host_.colour, WindowTexts::BusyColour);
  std::string bytes;
  for (int i = 0; i < 500'000; ++i) bytes += i % 3 == 0 ? '\x0F' : '\xA1';
  EXPECT_TRUE(SameBytes(Out(), bytes));
}

// Lines of 200 pairs, the longest the converter writes, are one piece each: however many bytes they
// hold, the window is looked at every 31,068 lines only, as before.
TEST_F(HexToBinTest, OrdinaryLinesKeepTheCadenceOfLines) {
  std::string text = "KVR_Hex1.0\r\nwide.bin\r\n";
  const std::string line(400, 'C');
  for (int i = 0; i < 31'070; ++i) text += line + "\r\r\n";
  EXPECT_EQ(ToBin(text + "ZZ"), Outcome::Completed);
  EXPECT_EQ(host_.pointTexts, std::vector<std::string>{"Processing line: 31068 - Value: " + line});
}

// Plain lines are decoded in bulk up to the next progress point, never over it, wherever the bulk
// before stopped: lines 31,067 and 62,135 are too long for one piece, so the line reader takes them and
// a bulk starts right at the point; the lines are short, so that no load fills to end a bulk early.
// The window is let in at lines 31,068, 62,136 and 93,204, each shown with its own text (each line
// holds its number). Stop at the second point ends there.
TEST_F(HexToBinTest, LinesDecodedInBulkStillShowEveryThirtyOneThousandAndSixtyEighthLine) {
  constexpr int LastLine = 93'210;
  const std::string longLine(10'004, '0');
  auto lineText = [&](int n) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    if (n == 31'067 || n == 62'135) return longLine;
    return std::string{Digits[(n >> 12) & 15], Digits[(n >> 8) & 15], Digits[(n >> 4) & 15], Digits[n & 15]};
  };
  std::string text = "KVR_Hex1.0\r\nshort.bin\r\n";
  std::size_t bytes = 0;
  for (int n = 3; n <= LastLine; ++n) {
    text += lineText(n) + "\r\r\n";
    bytes += lineText(n).size() / 2;
  }
  text += "ZZ";
  std::vector<std::string> points;
  for (int n : {31'068, 62'136, 93'204}) {
    points.push_back("Processing line: " + std::to_string(n) + " - Value: " + lineText(n));
  }
  ASSERT_EQ(ToBin(text), Outcome::Completed);
  EXPECT_EQ(host_.pointTexts, points);
  EXPECT_EQ(host_.progress, Completed(LastLine, static_cast<long>(bytes)));

  host_ = ScriptedHost();
  host_.stopAtPoint = 2;
  ASSERT_EQ(ToBin(text), Outcome::Stopped);
  EXPECT_EQ(host_.pointTexts, std::vector<std::string>(points.begin(), points.begin() + 2));
  EXPECT_EQ(host_.progress, "Processing line: 62136 - Process cancelled by user.");
}

// The bytes of lines decoded in bulk count toward the 776,700 after which a long line lets the window
// in: 20,000 lines of 25 pairs (500,000 bytes), then a line of 100 pieces of 5,001 bytes is looked at
// after its 56th piece (780,056 bytes since the start), not only once the line alone has decoded 776,700
// bytes, which it never does. Stop there ends the conversion inside the line.
TEST_F(HexToBinTest, BytesDecodedInBulkCountTowardALongLinesLook) {
  std::string text = "KVR_Hex1.0\r\nmixed.bin\r\n";
  const std::string usual(50, 'B');
  for (int i = 0; i < 20'000; ++i) text += usual + "\r\r\n";
  const std::string longLine(100 * 10'002, 'D');
  text += longLine + "\r\nZZ";
  const std::vector<std::string> shown = {"Processing line: 20003 - Value: " + longLine.substr(0, 10'002)};
  ASSERT_EQ(ToBin(text), Outcome::Completed);
  EXPECT_EQ(host_.pointTexts, shown);

  host_ = ScriptedHost();
  host_.stopAtPoint = 1;
  ASSERT_EQ(ToBin(text), Outcome::Stopped);
  EXPECT_EQ(host_.pointTexts, shown);
  EXPECT_EQ(host_.progress, "Processing line: 20003 - Process cancelled by user.");
  EXPECT_TRUE(SameBytes(Out(), std::string(500'000, '\xBB')));
}

TEST_F(HexToBinTest, FullDiskTakesTheErrorPathWithTheLineReached) {
  WriteBytes(PathOf("in.hex.txt"), "KVR_Hex1.0\r\nhi.bin\r\n4869\r\r\n21\r\nZZ");
  EXPECT_EQ(ConvertHexToBin(host_, PathOf("in.hex.txt"), "/dev/full", false), Outcome::Failed);
  ASSERT_EQ(host_.standardErrors.size(), 1u);
  EXPECT_NE(host_.standardErrors[0].find("No space left on device"), std::string::npos);
  EXPECT_EQ(host_.BoxTexts(), std::vector<std::string>{"Error occured in function: ConvertHexToBin()"});
  EXPECT_EQ(host_.progress, "Error occured at line 4 - Process stopped.");
  EXPECT_EQ(host_.colour, WindowTexts::ErrorColour);
}

}  // namespace
}  // namespace quarnel
