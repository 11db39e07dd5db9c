// The text reader's piecewise line read, which the hex-to-binary conversion relies on for lines of
// any length.
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexTestDir.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::WriteBytes;

// Holds its own copy of the text, and compares and prints, so EXPECT_EQ can check a whole vector
// of pieces and show both sides when they differ.
struct Piece {
  std::string text;
  bool goesOn;
  bool atEnd;
  friend bool operator==(const Piece&, const Piece&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{\"" << p.text << "\", goesOn " << p.goesOn << ", atEnd " << p.atEnd << "}";
  }
};

struct PieceCase {
  const char* name;
  std::string bytes;
  std::size_t maxChars;
  std::vector<Piece> pieces;  // up to and including the first piece with atEnd
};

class LinePieceTest : public HexTestDir, public ::testing::WithParamInterface<PieceCase> {
 protected:
  // Collects pieces until the reader reports the end, and keeps that last piece even when it is
  // empty, since the expected lists include it.
  std::vector<Piece> ReadAll(const std::string& bytes, std::size_t maxChars) {
    WriteBytes(PathOf("in.txt"), bytes);
    TextFileReader reader;
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(reader.Open(PathOf("in.txt")));
    std::vector<Piece> pieces;
    // The cap turns a reader that never reports the end into a failed comparison instead of a
    // hang; the longest case has four pieces.
    for (int guard = 0; guard < 100; ++guard) {
      TextFileReader::LinePiece p = reader.ReadLinePiece(maxChars);
      pieces.push_back({std::string(p.text), p.goesOn, p.atEnd});
      if (p.atEnd) break;
    }
    return pieces;
  }
};

TEST_P(LinePieceTest, SplitsAsTheReaderRulesSay) {
  EXPECT_EQ(ReadAll(GetParam().bytes, GetParam().maxChars), GetParam().pieces);
}

// A line feed ends a line, carriage returns vanish wherever they stand, and 0x1A ends the file.
// goesOn says that more characters of the same line follow: at 4 characters, "abcd\r\r\nx" gives
// "abcd" with goesOn false, so the reader has to look past the carriage returns to know. Some
// literals are split after \x1A because a hex escape takes in all hex digits behind it, which
// would make "\x1Aef" a single escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePieceTest,
    ::testing::Values(
        PieceCase{"EmptyFile", "", 8, {{"", false, true}}},
        PieceCase{"EndingInLineFeedGivesALastEmptyLine", "ab\n", 8, {{"ab", false, false}, {"", false, true}}},
        PieceCase{"UnterminatedLastLine", "ab\ncd", 8, {{"ab", false, false}, {"cd", false, true}}},
        PieceCase{"EveryLineEndReadsTheSame",
                  "a\r\r\nb\r\nc\nd\r",
                  8,
                  {{"a", false, false}, {"b", false, false}, {"c", false, false}, {"d", false, true}}},
        PieceCase{
            "CarriageReturnInsideALineVanishes", "4\r8\r6\r\r9\n", 8, {{"4869", false, false}, {"", false, true}}},
        PieceCase{"ControlZEndsTheFile",
                  "ab\ncd\x1A"
                  "ef\ngh\n",
                  8,
                  {{"ab", false, false}, {"cd", false, true}}},
        PieceCase{"ControlZRightAfterALineFeed",
                  "ab\n\x1A"
                  "cd",
                  8,
                  {{"ab", false, false}, {"", false, true}}},
        PieceCase{"ControlZFirst",
                  "\x1A"
                  "ab\n",
                  8,
                  {{"", false, true}}},
        PieceCase{"ControlZAmongTheLineEnd", "ab\r\x1A\r\ncd\n", 8, {{"ab", false, true}}},
        PieceCase{"ControlZAfterAStrayCarriageReturn", "a\rb\x1A\r\ncd\n", 8, {{"ab", false, true}}},
        PieceCase{"ControlZInALineLongerThanMaxChars",
                  "abcdef\x1A"
                  "gh\nij\n",
                  4,
                  {{"abcd", true, false}, {"ef", false, true}}},
        PieceCase{"ControlZRightAfterMaxChars",
                  "abcd\x1A"
                  "ef\n",
                  4,
                  {{"abcd", false, true}}},
        PieceCase{"LineOfExactlyMaxCharsIsOnePiece", "abcd\nx", 4, {{"abcd", false, false}, {"x", false, true}}},
        PieceCase{"ExactlyMaxCharsThenCarriageReturns", "abcd\r\r\nx", 4, {{"abcd", false, false}, {"x", false, true}}},
        PieceCase{"OneLongerThanMaxCharsIsTwoPieces",
                  "abcde\nx",
                  4,
                  {{"abcd", true, false}, {"e", false, false}, {"x", false, true}}},
        PieceCase{"OneLongerUnterminated", "abcde", 4, {{"abcd", true, false}, {"e", false, true}}},
        PieceCase{"OneLongerThenCarriageReturns",
                  "abcde\r\r\nx",
                  4,
                  {{"abcd", true, false}, {"e", false, false}, {"x", false, true}}},
        PieceCase{"LongerLineComesInPieces",
                  "abcdefghij\nk",
                  4,
                  {{"abcd", true, false}, {"efgh", true, false}, {"ij", false, false}, {"k", false, true}}},
        PieceCase{"LongUnterminatedLine", "abcdefgh", 4, {{"abcd", true, false}, {"efgh", false, true}}},
        PieceCase{"CarriageReturnsDoNotCountTowardsThePiece",
                  "a\rb\rc\rd\re\n",
                  4,
                  {{"abcd", true, false}, {"e", false, false}, {"", false, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinePieceTest, LineLongerThanTheWholeBufferIsReadInBoundedPieces) {
  // Far longer than the reader's own buffer, with a stray CR now and then.
  std::string line;
  // The letters repeat every 26 and 10,002 is no multiple of 26, so swapped neighbouring pieces
  // would show in the comparison.
  for (int i = 0; i < 300'000; ++i) {
    line += static_cast<char>('A' + i % 26);
    // True at 0, 70,001, 140,002, 210,003 and 280,004: five strays that must neither appear in the
    // text nor count towards a piece.
    if (i % 70'001 == 0) line += '\r';
  }
  std::string clean;
  for (char c : line) {
    if (c != '\r') clean += c;
  }
  WriteBytes(PathOf("long.txt"), line + "\r\nnext\r\n");
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(PathOf("long.txt")));
  std::string joined;
  int pieces = 0;
  TextFileReader::LinePiece p;
  do {
    p = reader.ReadLinePiece(10'002);
    ASSERT_LE(p.text.size(), 10'002u);
    // A piece that goes on must be full; if short ones were allowed, the number of pieces checked
    // below would not be fixed.
    if (p.goesOn) {
      ASSERT_EQ(p.text.size(), 10'002u);
    }
    joined += p.text;
    ++pieces;
  } while (p.goesOn);
  EXPECT_EQ(joined, clean);
  // 29 full pieces hold 290,058 of the 300,000 letters; the remaining 9,942 make the thirtieth.
  EXPECT_EQ(pieces, 30);
  p = reader.ReadLinePiece(10'002);
  EXPECT_EQ(p.text, "next");
  // The line feed after this line opens one more, empty line, and that one carries atEnd.
  EXPECT_FALSE(p.atEnd);
  EXPECT_TRUE(reader.ReadLinePiece(10'002).atEnd);
}

// Lines of 4 to 8 bytes, about 309,000 bytes in all, shift against the buffer, so refills can fall
// inside a number or among its line-end characters.
TEST_F(LinePieceTest, ManyShortLinesAcrossBufferRefills) {
  std::string bytes;
  for (int i = 0; i < 40'000; ++i) bytes += std::to_string(i) + "\r\r\n";
  WriteBytes(PathOf("many.txt"), bytes);
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(PathOf("many.txt")));
  for (int i = 0; i < 40'000; ++i) {
    TextFileReader::LinePiece p = reader.ReadLinePiece(16);
    ASSERT_EQ(p.text, std::to_string(i));
    // The longest number has five digits, well under 16, so no line may be split.
    ASSERT_FALSE(p.goesOn);
  }
  EXPECT_TRUE(reader.ReadLinePiece(16).atEnd);
}

// POSIX lets a directory be opened for reading and fails at the first read, but the reader has to
// refuse it at Open already.
TEST_F(LinePieceTest, AFolderIsRefusedAtOpen) {
  TextFileReader reader;
  EXPECT_FALSE(reader.Open(folder_.Path().string()));
}

}  // namespace
}  // namespace quarnel
