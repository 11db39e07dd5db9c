/*
 * Holds the hex decoder and encoder to fixed texts and to a round trip of the 256 byte values. A
 * table of texts drives HexToBytes, each row giving the expected code and bytes, while single
 * tests take the cases a row cannot express. Output prefilled with 0xEE shows whether a refused
 * text was written anyway. DecodePairs is held only to its true or false result when it meets an
 * outsider, not to an untouched buffer.
 */
#include "hexconv/HexFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quarnel {
namespace {

// A row can expect at most 16 bytes, the size of the output array in the test.
struct HexToBytesCase {
  const char* text;
  int result;
  std::vector<std::uint8_t> bytes;  // written on result 0
};

class HexToBytesTest : public ::testing::TestWithParam<HexToBytesCase> {};

TEST_P(HexToBytesTest, GivesItsCodeAndWritesOnlyOnSuccess) {
  const HexToBytesCase& c = GetParam();
  std::string text = c.text;
  std::array<std::uint8_t, 16> out;
  out.fill(0xEE);
  EXPECT_EQ(HexToBytes(text, out.data()), c.result);
  // For "48692100FF" the first 5 bytes must match and the other 11 stay 0xEE; a refused text has 0
  // here, so the whole array must be untouched.
  std::size_t written = c.result == HexDecoded ? c.bytes.size() : 0;
  for (std::size_t i = 0; i < written; ++i) EXPECT_EQ(out[i], c.bytes[i]) << "byte " << i;
  for (std::size_t i = written; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i << " touched";
}

// The rows refused for a digit have even lengths, so their code cannot come from the length check.
INSTANTIATE_TEST_SUITE_P(
    Codes, HexToBytesTest,
    ::testing::Values(HexToBytesCase{"", HexDecoded, {}},
                      HexToBytesCase{"48692100FF", HexDecoded, {0x48, 0x69, 0x21, 0x00, 0xFF}},
                      HexToBytesCase{"0123456789ABCDEF", HexDecoded, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
                      // Lower case counts like upper case.
                      HexToBytesCase{"abcdef", HexDecoded, {0xAB, 0xCD, 0xEF}},
                      // The seven characters between "9" and "A" are worth 0 where they stand.
                      HexToBytesCase{":1", HexDecoded, {0x01}}, HexToBytesCase{"A:", HexDecoded, {0xA0}},
                      HexToBytesCase{":;<=>?@5", HexDecoded, {0x00, 0x00, 0x00, 0x05}},
                      HexToBytesCase{"123", HexOddLength, {}}, HexToBytesCase{"1", HexOddLength, {}},
                      // Outside the table: nothing is written, not even the pairs before the fault.
                      HexToBytesCase{"4869G0", HexInvalidDigit, {}}, HexToBytesCase{"48 9", HexInvalidDigit, {}},
                      HexToBytesCase{"4/", HexInvalidDigit, {}}, HexToBytesCase{"4g", HexInvalidDigit, {}},
                      HexToBytesCase{"\xC3\xA9", HexInvalidDigit, {}}));

TEST(HexToBytes, NulInsideTheTextIsNoDigit) {
  // The explicit length keeps the NUL; without it the text would be "4", refused as odd instead.
  std::string text("4\0", 2);
  std::uint8_t out = 0xEE;
  EXPECT_EQ(HexToBytes(text, &out), HexInvalidDigit);
  EXPECT_EQ(out, 0xEE);
}

TEST(HexToBytes, WithoutABufferGivesOneWhateverTheText) {
  // "123" and "ZZ" have faults of their own, so the missing buffer must take precedence over both.
  for (const char* text : {"", "12", "123", "ZZ"}) EXPECT_EQ(HexToBytes(text, nullptr), HexNoBuffer) << text;
}

TEST(HexFormat, EveryByteEncodesAsTwoUpperCaseDigitsAndDecodesBack) {
  std::vector<std::uint8_t> all(256);
  for (int b = 0; b < 256; ++b) all[b] = static_cast<std::uint8_t>(b);
  std::string text(512, '?');
  BytesToHex(all.data(), all.size(), text.data());
  for (int b = 0; b < 256; ++b) {
    // Two digits and the NUL that snprintf adds.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", b);
    ASSERT_EQ(text.substr(2 * b, 2), expected) << b;
  }
  std::vector<std::uint8_t> back(256);
  ASSERT_EQ(HexToBytes(text, back.data()), HexDecoded);
  EXPECT_EQ(back, all);
}

TEST(HexFormat, DecodePairsFlagsAnOutsiderAnywhereInALongRun) {
  std::string text(2000, 'A');
  std::vector<std::uint8_t> out(1000);
  EXPECT_TRUE(DecodePairs(text.data(), 1000, out.data()));
  EXPECT_EQ(out[999], 0xAA);
  // Both halves of the first pair, the first half of pair 500 counting from 0, and the very last
  // character.
  for (std::size_t at : {0u, 1u, 1000u, 1999u}) {
    std::string bad = text;
    bad[at] = 'Z';
    EXPECT_FALSE(DecodePairs(bad.data(), 1000, out.data())) << "outsider at " << at;
  }
}

}  // namespace
}  // namespace quarnel
