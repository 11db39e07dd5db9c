#pragma once
// Hex conversion tests run in a temporary folder of their own and compare against the hex text a
// correct writer produces.

#include <gtest/gtest.h>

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
  static std::string ExpectedHexFile(const std::string& bytes, const std::string& name, std::size_t pairsPerLine) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "KVR_Hex1.0\r\n" + name + "\r\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0 && i % pairsPerLine == 0) text += "\r\r\n";
      auto b = static_cast<unsigned char>(bytes[i]);
      text += Digits[b >> 4];
      text += Digits[b & 15];
    }
    return text + "\r\nZZ";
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
