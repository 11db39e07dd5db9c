#pragma once
// Hex conversion tests run in a temporary folder of their own and compare against the hex text a
// correct writer produces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"

namespace quarnel {

class HexTestDir : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  // The hex text file for bytes, built the plain way: header, name, lines of pairsPerLine pairs
  // joined by CR CR LF, CR LF after the last, "ZZ".
  // Written into a text of its final size: the tests build texts of megabytes with it, and the sanitizer
  // build leaves test code unoptimised, where appending a character at a time is most of their time.
  static std::string ExpectedHexFile(const std::string& bytes, const std::string& name, std::size_t pairsPerLine) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::string head = "KVR_Hex1.0\r\n" + name + "\r\n";
    const std::size_t breaks = bytes.empty() ? 0 : (bytes.size() - 1) / pairsPerLine;
    std::string text(head.size() + 2 * bytes.size() + 3 * breaks + 4, '\0');
    char* out = text.data();
    out = std::copy(head.begin(), head.end(), out);
    const auto* byte = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0 && i % pairsPerLine == 0) {
        out[0] = '\r';
        out[1] = '\r';
        out[2] = '\n';
        out += 3;
      }
      out[0] = Digits[byte[i] >> 4];
      out[1] = Digits[byte[i] & 15];
      out += 2;
    }
    std::copy_n("\r\nZZ", 4, out);
    return text;
  }

  quarnel::test::TempFolder folder_{"hexconv"};
  quarnel::test::FileKinds kinds_{folder_.Path().string()};
};

// Compares byte strings of any size; a failure names the first differing offset with a little
// context instead of printing (and diffing) megabytes.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto around = [at](const std::string& s) {
    std::size_t from = at < 16 ? 0 : at - 16;
    return ::testing::PrintToString(s.substr(from, 48));
  };
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at offset " << at << ": " << around(actual) << " vs "
                                       << around(expected);
}

}  // namespace quarnel
