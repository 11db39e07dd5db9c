// The archive compiled into the program: the zip this build made, carried as valid payload lines,
// holding the project's own sources and nothing generated.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "extract/Payload.h"
#include "extract/PayloadDecoder.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::Quoted;
using test::ReadBytes;
using test::RunCommand;

// Both tests read this zip from disk when they run, at a path fixed at compile time, so the file
// must still be there and be the one that was embedded.
const std::string BuildZip = QUARNEL_PAYLOAD_ZIP;

TEST(EmbeddedPayload, LinesSpellTheArchiveTheBuildMade) {
  const std::string zip = ReadBytes(BuildZip);
  const Payload payload = EmbeddedPayload();
  // Two empty archives would agree with each other, so a floor on the size comes before the
  // comparison.
  ASSERT_GT(zip.size(), 1000u);
  ASSERT_EQ(static_cast<std::size_t>(payload.size), zip.size());

  // A CR separates lines rather than ending them, so the count starts at 1 and is the number of
  // the line being read.
  std::size_t digits = 0, lineLength = 0, lines = 1;
  for (char c : payload.lines) {
    if (c == '\r') {
      // Reached only at a CR, so this holds every line but the last to the full 50 digits.
      EXPECT_EQ(lineLength, 50u) << "line " << lines;
      ++lines;
      lineLength = 0;
    } else {
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << "line " << lines;
      ++lineLength;
      ++digits;
    }
  }
  // No CR follows the last line, so the loop never measured it. Zero digits here would mean the
  // text ended in a CR.
  EXPECT_GE(lineLength, 2u);
  EXPECT_LE(lineLength, 50u);
  EXPECT_EQ(digits, 2 * zip.size());

  std::vector<std::uint8_t> bytes(zip.size());
  std::string work;
  ASSERT_EQ(DecodePayload(payload.lines, bytes.size(), bytes.data(), work).result, PayloadDecodeResult::Decoded);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), zip);
}

TEST(EmbeddedPayload, ArchiveHoldsTheProjectsSourcesAndNothingGenerated) {
  int status;
  const std::string test = RunCommand("unzip -tq " + Quoted(BuildZip), status);
  EXPECT_EQ(status, 0) << test;
  const std::string listing = RunCommand("zipinfo -1 " + Quoted(BuildZip), status);
  ASSERT_EQ(status, 0) << listing;
  std::istringstream lines(listing);
  std::vector<std::string> names;
  for (std::string name; std::getline(lines, name);) names.push_back(name);

  // A sample rather than the full list; it includes dotfiles and this test's own source.
  for (const std::string expected :
       {"Quarnel/CMakeLists.txt", "Quarnel/Makefile", "Quarnel/README.md", "Quarnel/.gitignore", "Quarnel/.ci/run",
        "Quarnel/scripts/install-deps", "Quarnel/game/Board.h", "Quarnel/hexconv/HexFormat.cpp",
        "Quarnel/extract/Payload.h", "Quarnel/cmake/PackSources.cmake",
        "Quarnel/tests/extract/EmbeddedPayloadTest.cpp"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  for (const std::string& name : names) {
    // rfind with position 0 can match only at the start, which makes it a starts-with test.
    EXPECT_EQ(name.rfind("Quarnel/", 0), 0u) << name;
    EXPECT_NE(name.rfind("Quarnel/build/", 0), 0u) << name;
    EXPECT_EQ(name.find("/.git/"), std::string::npos) << name;
    EXPECT_NE(name, "Quarnel/settings.cfg");
    EXPECT_NE(name.back(), '~') << name;
  }
  // Names in byte order show that the entry order is fixed by the names themselves.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace
}  // namespace quarnel
