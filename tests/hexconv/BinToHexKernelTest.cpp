// Every encoder kernel against a plain encoder: the lines alone, then whole conversions at every line
// length, tail length and name length, and long ones with their progress and Stop points. A kernel the
// machine cannot run is skipped, and says so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/HexLines.h"
#include "hexconv/Kernels.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

constexpr std::size_t MaxPairs = 200;
constexpr std::size_t ReadBlock = 100'000;
constexpr std::size_t WorkLoad = 500'000;

// The plain encoder: what is on disk after converted bytes of source have been appended one pair at
// a time, a load of WorkLoad characters (a line break counted as two) written before the pair or
// line break that finds it full. converted == source.size() with finished: the whole file.
std::string PlainDisk(const std::string& source, std::size_t converted, std::size_t pairs, const std::string& name,
                      bool finished) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text = "KVR_Hex1.0\r\n" + name + "\r\n";
  const std::size_t header = text.size();
  std::size_t written = header;  // the end of the last load written
  std::size_t load = 0;          // characters in the load, a line break counted as two
  std::size_t linePairs = 0;
  text.resize(header + 2 * converted + 3 * (converted / pairs) + 4);
  char* at = text.data() + header;
  for (std::size_t i = 0; i < converted; ++i) {
    if (load >= WorkLoad) {
      written = static_cast<std::size_t>(at - text.data());
      load = 0;
    }
    if (linePairs == pairs) {
      at = std::copy_n("\r\r\n", 3, at);
      load += 2;
      linePairs = 0;
    }
    const auto b = static_cast<unsigned char>(source[i]);
    *at++ = Digits[b >> 4];
    *at++ = Digits[b & 15];
    load += 2;
    ++linePairs;
  }
  if (!finished) return text.substr(0, written);
  at = std::copy_n("\r\nZZ", 4, at);
  text.resize(static_cast<std::size_t>(at - text.data()));
  return text;
}

// The bar's text at each progress point of a source of size bytes: one per block, per cent cut.
std::vector<std::string> PlainPoints(std::size_t size) {
  std::vector<std::string> points;
  for (std::size_t done = 0; done < size; done += ReadBlock) {
    const auto percent = static_cast<int>(static_cast<float>(static_cast<double>(done) / size * 100.0));
    points.emplace_back(static_cast<std::size_t>(percent), '-');
  }
  return points;
}

class BinToHexKernelTest : public HexTestDir, public ::testing::WithParamInterface<Kernel> {
 protected:
  void SetUp() override {
    HexTestDir::SetUp();
    if (!KernelAvailable(GetParam())) GTEST_SKIP() << "kernel " << KernelName(GetParam()) << " not on this machine";
  }

  // The command line's conversion: ends opened here, nameLine as given. The files of the conversion
  // before are removed rather than cut: a file system may write a file cut to nothing out at once when
  // it is closed, and the waits would make up most of the test's time.
  Outcome ToHexBetweenEnds(ScriptedHost& host, const std::string& source, const std::string& nameLine,
                           std::size_t pairs) {
    std::filesystem::remove(PathOf("src.bin"));
    std::filesystem::remove(PathOf("out.hex.txt"));
    WriteBytes(PathOf("src.bin"), source);
    ConversionEnds ends;
    ends.source = ::open(PathOf("src.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ends.sourceName = PathOf("src.bin");
    ends.sourceSize = static_cast<double>(source.size());
    ends.destination = ::open(PathOf("out.hex.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ends.destinationName = PathOf("out.hex.txt");
    EXPECT_GE(ends.source, 0);
    EXPECT_GE(ends.destination, 0);
    const Outcome outcome = ConvertBinToHex(host, ends, nameLine, static_cast<int>(pairs), GetParam());
    ::close(ends.source);
    ::close(ends.destination);
    return outcome;
  }
};

// Exactly the lines asked for, and not a byte read or written around them: the source and the lines
// sit in buffers of their own size (the sanitizer build catches a read past them), the lines between
// guards (every build catches a store past them). Short lines run out of sixteen bytes to take at
// once near the end of a run, where a kernel finishes them another way.
TEST_P(BinToHexKernelTest, LinesAreThePlainOnesAndNothingAroundThemIsTouched) {
  constexpr std::size_t Guard = 64;
  for (std::size_t pairs = 1; pairs <= MaxPairs; ++pairs) {
    for (std::size_t lines : {std::size_t{0}, std::size_t{1}, std::size_t{2}, 40 / pairs + 3}) {
      SCOPED_TRACE(std::to_string(lines) + " lines of " + std::to_string(pairs) + " pairs");
      const std::string random = RandomBytes(lines * pairs, static_cast<unsigned>(pairs * 7 + lines));
      const std::vector<std::uint8_t> source(random.begin(), random.end());
      std::string plain;
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (i % pairs == 0) plain += "\r\r\n";
        static constexpr char Digits[] = "0123456789ABCDEF";
        plain += Digits[source[i] >> 4];
        plain += Digits[source[i] & 15];
      }
      ASSERT_EQ(plain.size(), HexLinesBytes(lines, pairs));
      std::vector<char> out(Guard + plain.size() + Guard, '\x5A');
      EncodeHexLines(source.data(), lines, pairs, out.data() + Guard, GetParam());
      EXPECT_EQ(std::string(out.begin(), out.begin() + Guard), std::string(Guard, '\x5A'));
      EXPECT_TRUE(SameBytes(std::string(out.begin() + Guard, out.end() - Guard), plain));
      EXPECT_EQ(std::string(out.end() - Guard, out.end()), std::string(Guard, '\x5A'));
    }
  }
}

// Whole conversions at every line length from 1 to 200, the last line a pair short of full (so every
// tail length comes up; full where a line is one pair), the name line, which puts the lines at every
// offset in the file, as long as the line has pairs less one. Names from 200 to 255 characters come
// with lines of 1 to 56 pairs and a last line of one pair.
TEST_P(BinToHexKernelTest, ConversionsAreThePlainTextAtEveryLineTailAndNameLength) {
  for (std::size_t nameLength = 0; nameLength < 256; ++nameLength) {
    const std::size_t pairs = nameLength % 200 + 1;
    const std::size_t tail = nameLength < 200 ? std::max<std::size_t>(pairs - 1, 1) : 1;
    const std::size_t size = 3 * pairs + tail;
    const std::string name(nameLength, static_cast<char>('a' + nameLength % 26));
    SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(pairs) + " pairs, name of " +
                 std::to_string(nameLength));
    const std::string source = RandomBytes(size, static_cast<unsigned>(nameLength));
    ScriptedHost host;
    ASSERT_EQ(ToHexBetweenEnds(host, source, name, pairs), Outcome::Completed);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), PlainDisk(source, size, pairs, name, true)));
    EXPECT_EQ(host.pointTexts, PlainPoints(size));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].written, 2 * size);
  }
}

// Sources over several read blocks and work loads: the whole text, the bar's text at every point, and
// what a Stop leaves on disk (the loads written so far) as the plain encoder has them. The line
// lengths are the shortest (four characters a byte: two loads written by the Stop), the usual and the
// longest (a load by then).
TEST_P(BinToHexKernelTest, LongSourcesConvertProgressAndStopAsThePlainEncoder) {
  constexpr std::size_t Size = 300'001;
  const std::string source = RandomBytes(Size, 11);
  const std::vector<std::string> points = PlainPoints(Size);
  for (std::size_t pairs : {1, 25, 200}) {
    SCOPED_TRACE(std::to_string(pairs) + " pairs");
    ScriptedHost host;
    WriteBytes(PathOf("src.bin"), source);
    ASSERT_EQ(
        ConvertBinToHex(host, PathOf("src.bin"), PathOf("out.hex.txt"), static_cast<int>(pairs), false, GetParam()),
        Outcome::Completed);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), PlainDisk(source, Size, pairs, "src.bin", true)));
    EXPECT_EQ(host.pointTexts, points);
    // Stop at the last point: the three blocks before it were converted, and their whole loads written.
    ScriptedHost stopped;
    stopped.stopAtPoint = 4;
    ASSERT_EQ(
        ConvertBinToHex(stopped, PathOf("src.bin"), PathOf("out.hex.txt"), static_cast<int>(pairs), false, GetParam()),
        Outcome::Stopped);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), PlainDisk(source, 3 * ReadBlock, pairs, "src.bin", false)));
    EXPECT_EQ(stopped.pointTexts, points);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BinToHexKernelTest, ::testing::ValuesIn(AllKernels),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return std::string(KernelName(info.param));
                         });

}  // namespace
}  // namespace quarnel
