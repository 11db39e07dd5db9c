// The conversion back to bytes held to the decoder it replaced (ReferenceHexToBin, the test oracle),
// over random texts and texts mutated the ways hex texts break: bad pairs, odd lines, CR and LF in
// every mix, a missing or damaged end marker, lines longer than a piece, odd name lines, 0x1A. Every
// outcome, line number, result text, progress point, box and byte must agree, through the window's
// reading and the command line's. The one change allowed is the window's note on a missing marker.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HexTestDir.h"
#include "RandomHexTexts.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertHexToBin.h"
#include "hexconv/HexFormat.h"
#include "tests/hexconv/ReferenceHexToBin.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::HexTextMaker;
using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

constexpr const char* MissingMarkerNote = " (end marker ZZ missing: the text may be cut short)";

class HexToBinDifferentialTest : public HexTestDir {
 protected:
  // The window's reading: the source and destination named.
  void CompareWindow(const std::string& text, int stopAtPoint = 0) {
    WriteBytes(PathOf("in.hex.txt"), text);
    ScriptedHost reference;
    reference.stopAtPoint = stopAtPoint;
    const Outcome expected = test::ReferenceHexToBin(reference, PathOf("in.hex.txt"), PathOf("ref.bin"), false);
    ScriptedHost host;
    host.stopAtPoint = stopAtPoint;
    const Outcome outcome = ConvertHexToBin(host, PathOf("in.hex.txt"), PathOf("out.bin"), false);

    // The window now says when the marker was missing; everything else is as it was.
    if (outcome == Outcome::EndMarkerMissing && expected == Outcome::Completed) {
      EXPECT_EQ(host.progress, reference.progress + MissingMarkerNote);
      EXPECT_EQ(host.colour, WindowTexts::WarningColour);
    } else {
      EXPECT_EQ(outcome, expected);
      EXPECT_EQ(host.progress, reference.progress);
      EXPECT_EQ(host.colour, reference.colour);
    }
    ExpectSameRun(host, reference);
  }

  // The command line's reading: both ends opened by the caller.
  void CompareCommandLine(const std::string& text) {
    WriteBytes(PathOf("in.hex.txt"), text);
    ScriptedHost reference;
    const Outcome expected = test::ReferenceHexToBin(reference, PathOf("in.hex.txt"), PathOf("ref.bin"), true);
    ScriptedHost host;
    ConversionEnds ends;
    ends.source = ::open(PathOf("in.hex.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ends.sourceName = PathOf("in.hex.txt");
    ends.destination = ::open(PathOf("out.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ends.destinationName = PathOf("out.bin");
    ASSERT_GE(ends.source, 0);
    ASSERT_GE(ends.destination, 0);
    const Outcome outcome = ConvertHexToBin(host, ends);
    ::close(ends.source);
    ::close(ends.destination);
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(host.progress, reference.progress);
    EXPECT_EQ(host.colour, reference.colour);
    ExpectSameRun(host, reference);
  }

  void ExpectSameRun(const ScriptedHost& host, const ScriptedHost& reference) {
    ASSERT_EQ(host.reports.size(), 1u);
    ASSERT_EQ(reference.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].line, reference.reports[0].line);
    EXPECT_EQ(host.reports[0].lineText, reference.reports[0].lineText);
    EXPECT_EQ(host.reports[0].written, reference.reports[0].written);
    EXPECT_EQ(host.BoxTexts(), reference.BoxTexts());
    EXPECT_EQ(host.pointTexts, reference.pointTexts);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.bin")), ReadBytes(PathOf("ref.bin"))));
  }
};

TEST_F(HexToBinDifferentialTest, RandomAndDamagedTextsConvertAsBefore) {
  HexTextMaker maker(20261217);
  for (int round = 0; round < 1'500; ++round) {
    const std::string text = maker.Text();
    // Texts this small never decode 776,700 bytes, where a long line now shows its progress.
    ASSERT_LT(text.size(), 2 * 776'700u);
    SCOPED_TRACE("round " + std::to_string(round) + ", text of " + std::to_string(text.size()) + " bytes");
    CompareWindow(text);
    CompareCommandLine(text);
    if (HasFailure()) break;  // one text is enough to look at
  }
}

// Texts past the progress points, whose lines are those of ordinary converters (one piece each):
// points, their texts, a stop at a point, bad lines and a missing marker far into the text, loads.
TEST_F(HexToBinDifferentialTest, LongTextsKeepTheirProgressPointsAndLoads) {
  HexTextMaker maker(31068);
  std::string text = "KVR_Hex1.0\r\nbig.bin\r\n";
  for (int line = 3; line < 3 + 2 * 31'068 + 100; ++line) {
    // Mostly 25 pairs, sometimes another length or an empty line, in every line end.
    const std::size_t pairs = maker.OneIn(50) ? maker.Below(200) : 25;
    text += maker.Digits(pairs) + maker.LineEnd(static_cast<int>(maker.Below(4)));
  }
  struct Variant {
    const char* name;
    std::string text;
    int stopAtPoint;
  };
  std::string badPair = text;
  badPair[badPair.size() / 2] = 'G';
  std::string oddLine = text;
  oddLine.erase(oddLine.size() * 2 / 3, 1);
  const std::vector<Variant> variants = {
      {"whole", text + "ZZ", 0},
      {"stopped at the first point", text + "ZZ", 1},
      {"stopped at the second point", text + "ZZ", 2},
      {"without its marker", text, 0},
      {"cut inside a line", text.substr(0, text.size() - 7), 0},
      {"a bad pair", badPair + "ZZ", 0},
      {"an odd line", oddLine + "ZZ", 0},
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    CompareWindow(variant.text, variant.stopAtPoint);
    if (variant.stopAtPoint == 0) CompareCommandLine(variant.text);
  }
}

}  // namespace
}  // namespace quarnel
