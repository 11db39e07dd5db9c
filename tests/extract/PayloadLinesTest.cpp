// Payload lines: the layout the build writes and the decoding the window does, line by line.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extract/PayloadDecoder.h"
#include "extract/PayloadText.h"

namespace quarnel {
namespace {

// Test bytes that make a shifted or swapped byte show: 5, 42, 79 and so on, modulo 256. As 37 is
// odd, no value repeats within 256 consecutive bytes.
std::vector<std::uint8_t> Counting(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
  return bytes;
}

// Empty pieces are kept, so "12\r" gives "12" and "", and a stray CR shows up as an extra line.
// Empty text gives one empty line.
std::vector<std::string> SplitAtCr(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Sizes around the 25-byte line boundary.
class PayloadLayout : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PayloadLayout, FiftyDigitsACrPerLineLastLineWithoutCr) {
  const std::size_t count = GetParam();
  const auto bytes = Counting(count);
  const std::string text = PayloadLines(bytes.data(), bytes.size());
  ASSERT_EQ(text.find('\n'), std::string::npos);
  ASSERT_NE(text.back(), '\r');
  const auto lines = SplitAtCr(text);
  // Division rounded up: 25 bytes give 49 / 25 = 1 line, 26 give 50 / 25 = 2.
  ASSERT_EQ(lines.size(), (count + 24) / 25);
  std::size_t digits = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].size(), 50u) << "line " << i + 1;
    }
    // Matters for the last line, which may be short but must carry at least one byte.
    EXPECT_GE(lines[i].size(), 2u);
    EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF"), std::string::npos) << lines[i];
    digits += lines[i].size();
  }
  EXPECT_EQ(digits, 2 * count);

  std::vector<std::uint8_t> back(count + 1, 0xEE);
  // The work string starts with text in it, to show that the decoder neither depends on its old
  // contents nor leaves anything behind.
  std::string work = "left over";
  const auto outcome = DecodePayload(text, count, back.data(), work);
  EXPECT_EQ(outcome.result, PayloadDecodeResult::Decoded);
  EXPECT_TRUE(work.empty());
  back.pop_back();
  EXPECT_EQ(back, bytes);
}

// 24, 25 and 26 straddle the first line boundary, 50 and 51 the second. 21331 is 853 full lines
// and 6 bytes over, so its last line has 12 digits.
INSTANTIATE_TEST_SUITE_P(Sizes, PayloadLayout, ::testing::Values(1, 2, 24, 25, 26, 50, 51, 21331));

TEST(PayloadLines, NoBytesGiveNoText) {
  EXPECT_EQ(PayloadLines(nullptr, 0), "");
  std::string work;
  // With size 0 the decoder gets the address of a real byte, which must keep its value.
  std::uint8_t guard = 0x5A;
  EXPECT_EQ(DecodePayload("", 0, &guard, work).result, PayloadDecodeResult::Decoded);
  EXPECT_EQ(guard, 0x5A);
}

TEST(PayloadLines, FirstAndLastLinesSpellTheBytesHighDigitFirst) {
  // 27 bytes: the first 25 fill a line up to 0x11, and FE 7F go on to the second. Bytes such as
  // 0x03 check that a leading zero digit is kept.
  const std::vector<std::uint8_t> bytes = {0x50, 0x4B, 0x03, 0x04, 0xAB, 0xCD, 0xEF, 0x00, 0x01,
                                           0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                           0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0xFE, 0x7F};
  EXPECT_EQ(PayloadLines(bytes.data(), bytes.size()), "504B0304ABCDEF000102030405060708090A0B0C0D0E0F1011\rFE7F");
}

// Besides CR, LF and CR LF, the cases cover blank lines, a break at the very end, and lines of
// unequal length: decoding does not insist on 50 digits a line.
TEST(PayloadDecode, AnyLineBreakSeparatesLines) {
  const std::vector<std::uint8_t> expected = {0x12, 0x34, 0xAB, 0xCD, 0xEF};
  for (const std::string text :
       {"1234\rABCD\rEF", "1234\nABCD\nEF", "1234\r\nABCD\r\nEF", "1234\r\r\nABCD\nEF\r", "12\n\n34ABCDEF"}) {
    std::vector<std::uint8_t> out(expected.size());
    std::string work;
    EXPECT_EQ(DecodePayload(text, out.size(), out.data(), work).result, PayloadDecodeResult::Decoded) << text;
    EXPECT_EQ(out, expected) << text;
  }
}

// The size is the byte count the decoder is told to expect, whatever the text holds. The line
// counts from 1, and is 0 when the text ends too soon and no single line is to blame.
struct BadPayload {
  const char* text;
  std::size_t size;
  PayloadDecodeResult result;
  std::size_t line;
};

class PayloadDecodeRefuses : public ::testing::TestWithParam<BadPayload> {};

// A damaged payload is refused, and the buffer is never written beyond size bytes.
TEST_P(PayloadDecodeRefuses, DamagedPayload) {
  const BadPayload& c = GetParam();
  // The eight bytes past the size keep the fill value 0xEE unless the decoder overruns. Bytes
  // below the size are not checked, so a refusal may leave them partly written.
  std::vector<std::uint8_t> out(c.size + 8, 0xEE);
  std::string work;
  const auto outcome = DecodePayload(c.text, c.size, out.data(), work);
  EXPECT_EQ(outcome.result, c.result);
  EXPECT_EQ(outcome.line, c.line);
  for (std::size_t i = c.size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;
  EXPECT_TRUE(work.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PayloadDecodeRefuses,
                         ::testing::Values(BadPayload{"1234\r567\r89", 4, PayloadDecodeResult::BadLine, 2},
                                           BadPayload{"1234\r56G8", 4, PayloadDecodeResult::BadLine, 2},
                                           BadPayload{"12 4", 2, PayloadDecodeResult::BadLine, 1},
                                           BadPayload{"1234\r5678\r9A", 4, PayloadDecodeResult::WrongLength, 3},
                                           BadPayload{"12345678", 2, PayloadDecodeResult::WrongLength, 1},
                                           BadPayload{"1234\r56", 4, PayloadDecodeResult::WrongLength, 0},
                                           BadPayload{"", 3, PayloadDecodeResult::WrongLength, 0}));

}  // namespace
}  // namespace quarnel
