// Our pair lines are plain hex: standard tools read them, and their output reads back with our header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;

class InteropTest : public HexTestDir {
 protected:
  int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Quote characters, not one-character strings: GCC 12 warns falsely (-Wrestrict) on a one-character
  // literal added to a temporary string.
  std::string Quoted(const std::string& name) const { return '\'' + PathOf(name) + '\''; }
};

TEST_F(InteropTest, XxdReadsOurPairLinesBack) {
  std::string source = RandomBytes(10'007);
  WriteBytes(PathOf("src.bin"), source);
  ScriptedHost host;
  ASSERT_EQ(ConvertBinToHex(host, PathOf("src.bin"), PathOf("src.hex.txt"), 25, true), ConversionOutcome::Completed);
  // Header, name and marker stripped; xxd -r -p skips the CRs and line breaks between the pairs.
  ASSERT_EQ(Shell("sed '1,2d;$d' " + Quoted("src.hex.txt") + " | xxd -r -p > " + Quoted("xxd.bin")), 0);
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("xxd.bin")), source));
}

TEST_F(InteropTest, XxdOutputWithOurHeaderReadsBack) {
  std::string source = RandomBytes(10'007, 3);
  WriteBytes(PathOf("src.bin"), source);
  // xxd writes lower-case digits, 30 pairs a line, LF line ends.
  ASSERT_EQ(Shell("{ printf 'KVR_Hex1.0\\nsrc.bin\\n'; xxd -p " + Quoted("src.bin") + "; printf ZZ; } > " +
                  Quoted("xxd.hex.txt")),
            0);
  ScriptedHost host;
  ASSERT_EQ(ConvertHexToBin(host, PathOf("xxd.hex.txt"), PathOf("back.bin"), true), ConversionOutcome::Completed)
      << host.progress;
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("back.bin")), source));
}

}  // namespace
}  // namespace quarnel
