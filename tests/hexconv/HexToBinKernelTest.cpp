// The bulk line decoder's kernels held to each other and to a plain reading of the lines: random texts
// read from any place under random limits, runs broken at every place a run looks, and reads and writes
// kept within what a kernel is given. A kernel the machine cannot run is skipped, and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HexTestDir.h"
#include "RandomHexTexts.h"
#include "hexconv/HexFormat.h"
#include "hexconv/Kernels.h"
#include "hexconv/PairLines.h"

namespace quarnel {
namespace {

using test::HexTextMaker;

// Each kernel held to the plain reading; one this machine cannot run is skipped, and says so.
class PairLinesTest : public ::testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!KernelAvailable(GetParam())) GTEST_SKIP() << "kernel " << KernelName(GetParam()) << " not on this machine";
  }
};

// The plain lines a kernel takes, the plain way: each line's text up to its CRs and LF, while it is
// even, within the limit, and all of it in the decoding table, and while the limits let a line start.
PairLinesRun PlainRun(std::string_view text, const PairLinesLimits& limits, std::string& bytes) {
  PairLinesRun run;
  std::size_t at = 0;
  while (run.lines < limits.maxLines && run.bytes < limits.enoughBytes &&
         run.bytes + limits.maxChars / 2 + PairLinesSlack <= limits.room) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) break;
    std::size_t end = lf;
    while (end > at && text[end - 1] == '\r') --end;
    const std::string_view line = text.substr(at, end - at);
    std::vector<std::uint8_t> decoded(line.size() / 2 + 1);
    if (line.size() > limits.maxChars || HexToBytes(line, decoded.data()) != HexDecoded) break;
    bytes.append(reinterpret_cast<const char*>(decoded.data()), line.size() / 2);
    run.bytes += line.size() / 2;
    ++run.lines;
    at = lf + 1;
  }
  run.consumed = at;
  return run;
}

// The plain readings of the texts a test checks, in the order it checks them, kept for the same test's
// run with the next kernel: the plain reading is the slow part, and the texts do not depend on the
// kernel. A reading is used again only where the text and limits hash alike; a kept reading that were
// wrong would fail the test, never pass it.
class PlainReadings {
 public:
  struct Reading {
    PairLinesRun run;
    std::string bytes;
  };

  const Reading& Of(std::string_view text, const PairLinesLimits& limits) {
    const std::size_t key = std::hash<std::string_view>{}(text) ^ (limits.maxChars * 31) ^
                            (static_cast<std::size_t>(limits.maxLines) * 131) ^ (limits.enoughBytes * 1031) ^
                            (limits.room * 8191);
    if (next_ == readings_.size()) {
      Reading reading;
      reading.run = PlainRun(text, limits, reading.bytes);
      readings_.push_back({key, std::move(reading)});
    }
    auto& [kept, reading] = readings_[next_++];
    if (kept != key) {  // another text than the first kernel's: read it anew
      kept = key;
      reading.bytes.clear();
      reading.run = PlainRun(text, limits, reading.bytes);
    }
    return reading;
  }
  void Rewind() { next_ = 0; }

 private:
  std::vector<std::pair<std::size_t, Reading>> readings_;
  std::size_t next_ = 0;
};

// Random texts read from any place, under random limits, with their plain readings: made once for
// every kernel's run.
struct RandomRound {
  std::string text;
  std::size_t from = 0;
  PairLinesLimits limits;
  PairLinesRun plain;
  std::string expected;
};

const std::vector<RandomRound>& RandomRounds() {
  static const std::vector<RandomRound> rounds = [] {
    std::vector<RandomRound> made(3'000);
    HexTextMaker maker(4242);
    for (RandomRound& round : made) {
      round.text = maker.Text();
      round.from = maker.Below(round.text.size() + 1);  // any place: the reader's buffer starts anywhere
      PairLinesLimits& limits = round.limits;
      limits.maxChars = maker.OneIn(3) ? 1 + maker.Below(64) : 10'002;
      limits.maxLines = maker.OneIn(3) ? static_cast<std::int64_t>(maker.Below(20)) : INT64_MAX;
      limits.enoughBytes = maker.OneIn(3) ? maker.Below(5'000) : SIZE_MAX;
      limits.room = round.text.size() + limits.maxChars + PairLinesSlack;
      round.plain = PlainRun(std::string_view(round.text).substr(round.from), limits, round.expected);
    }
    return made;
  }();
  return rounds;
}

TEST_P(PairLinesTest, TakesThePlainLinesAndNothingElse) {
  const Kernel kernel = GetParam();
  const std::vector<RandomRound>& rounds = RandomRounds();
  for (std::size_t number = 0; number < rounds.size(); ++number) {
    const RandomRound& round = rounds[number];
    const std::string_view rest = std::string_view(round.text).substr(round.from);
    SCOPED_TRACE("round " + std::to_string(number));
    std::vector<std::uint8_t> out(round.limits.room, 0xEE);
    const PairLinesRun run = DecodePairLines(rest, round.limits, out.data(), kernel);
    EXPECT_EQ(run.consumed, round.plain.consumed);
    EXPECT_EQ(run.lines, round.plain.lines);
    ASSERT_EQ(run.bytes, round.plain.bytes);
    EXPECT_TRUE(
        SameBytes(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(run.bytes)), round.expected));
    if (::testing::Test::HasFailure()) break;
  }
}

// Runs of lines of one shape, broken at every place a run looks: texts a step of thirty-two characters
// either side of one to five steps, line ends of one to five bytes, and in the third line each
// character in turn replaced by other kinds of character (digits of both cases, the table's characters
// worth 0, the first byte outside each of its ranges, a line end, 0x1A, bytes above 0x7F); the texts
// cut short; the same lines under limits that end a run after each of its first lines. Every kernel
// takes what the plain reading takes.
TEST_P(PairLinesTest, RunsStopAtTheFirstLineOfAnotherShape) {
  const Kernel kernel = GetParam();
  const std::vector<std::size_t> lengths = {2, 4, 28, 30, 32, 34, 50, 60, 62, 64, 66, 94, 96, 98, 126, 128, 130, 160};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r\r\n", "\r\r\r\n", "\r\r\r\r\n"};
  const std::string strays = {'0', '9', 'A',  'F',  'a',    'f',  ':',    '@',    '`',   '/',
                              'G', 'g', '\r', '\n', '\x1A', '\0', '\x80', '\xB0', '\xC6'};
  HexTextMaker maker(5300);
  static PlainReadings readings;
  readings.Rewind();
  auto check = [&](const std::string& text, const PairLinesLimits& limits, const std::string& what) {
    const auto& [plain, expected] = readings.Of(text, limits);
    std::vector<std::uint8_t> out(limits.room, 0xEE);
    const PairLinesRun run = DecodePairLines(text, limits, out.data(), kernel);
    const std::string bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(run.bytes, out.size())));
    if (run.consumed != plain.consumed || run.lines != plain.lines || run.bytes != plain.bytes || bytes != expected) {
      ADD_FAILURE() << what << ": took " << run.lines << " lines, " << run.consumed << " characters, " << run.bytes
                    << " bytes; the plain reading " << plain.lines << ", " << plain.consumed << ", " << plain.bytes;
      return false;
    }
    return true;
  };
  for (std::size_t length : lengths) {
    for (const std::string& end : ends) {
      std::string text;
      for (int line = 0; line < 6; ++line) text += maker.Digits(length / 2) + end;
      const std::string shape = std::to_string(length) + " characters and " + std::to_string(end.size()) + " of end";
      PairLinesLimits limits;
      limits.maxChars = 10'002;
      limits.maxLines = INT64_MAX;
      limits.enoughBytes = SIZE_MAX;
      limits.room = 3 * text.size() + limits.maxChars / 2 + PairLinesSlack;
      const std::size_t stride = length + end.size();
      for (std::size_t at = 0; at < stride; ++at) {
        // Every kind at the edges of the line, its steps and its end; elsewhere a character outside the
        // table, one of the table outside the run's digits, and an LF.
        const bool edge = at % 32 == 0 || at % 32 == 31 || at + 1 == length || at == length || at + 1 == stride;
        for (char stray : strays) {
          if (!edge && stray != 'G' && stray != ':' && stray != '\n') continue;
          std::string damaged = text;
          damaged[2 * stride + at] = stray;
          if (!check(damaged, limits, shape + ", byte " + std::to_string(at) + " now " + std::to_string(+stray)))
            return;
        }
      }
      // Cut anywhere in the last two lines: they then lie too near the end for a run's reads.
      for (std::size_t size = text.size() - 2 * stride; size <= text.size(); ++size) {
        if (!check(text.substr(0, size), limits, shape + ", cut to " + std::to_string(size))) return;
      }
      for (std::int64_t lines = 0; lines <= 6; ++lines) {
        PairLinesLimits few = limits;
        few.maxLines = lines;
        if (!check(text, few, shape + ", " + std::to_string(lines) + " lines at most")) return;
        few = limits;
        const std::size_t bytes = static_cast<std::size_t>(lines) * (length / 2);
        few.enoughBytes = bytes + (lines % 2);
        if (!check(text, few, shape + ", enough at " + std::to_string(few.enoughBytes) + " bytes")) return;
        few = limits;
        few.room = bytes + few.maxChars / 2 + PairLinesSlack - (lines % 2);
        if (!check(text, few, shape + ", room for " + std::to_string(few.room) + " bytes")) return;
      }
    }
  }
}

// No kernel reads or writes outside what it is given: text ending right at a page's end (after a
// line's end, or after a last line without one), out exactly as large as the limits allow (the
// sanitizer build watches both). Lines of one to five steps of thirty-two, with short and long line
// ends: a run reads ahead of each line, and must leave the last ones to be measured.
TEST_P(PairLinesTest, StaysWithinTheTextAndTheRoom) {
  const Kernel kernel = GetParam();
  for (std::size_t pairs : {0, 1, 7, 8, 15, 16, 25, 29, 30, 31, 32, 47, 48, 63, 64, 65, 100}) {
    for (const std::string end : {"\r\r\n", "\n", "\r\r\r\r\n"}) {
      for (bool lastLineEnds : {false, true}) {
        std::string text;
        for (int line = 0; line < 3; ++line) text += std::string(2 * pairs, 'A') + end;
        if (!lastLineEnds) text += std::string(2 * pairs, 'B');  // no line end: left for the line reader
        const std::vector<char> exact(text.begin(), text.end());
        PairLinesLimits limits;
        limits.maxChars = 2 * pairs;
        limits.maxLines = INT64_MAX;
        limits.enoughBytes = SIZE_MAX;
        limits.room = 3 * pairs + limits.maxChars / 2 + PairLinesSlack;
        std::vector<std::uint8_t> out(limits.room);
        const PairLinesRun run = DecodePairLines(std::string_view(exact.data(), exact.size()), limits, out.data(),
                                                 kernel);
        EXPECT_EQ(run.lines, 3) << pairs << " pairs";
        EXPECT_EQ(run.bytes, 3 * pairs);
        EXPECT_EQ(run.consumed, 3 * (2 * pairs + end.size()));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PairLinesTest, ::testing::ValuesIn(AllKernels),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return std::string(KernelName(info.param));
                         });

}  // namespace
}  // namespace quarnel
