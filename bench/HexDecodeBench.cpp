// The hex decoder alone, in memory: the usual text (25 pairs a line, CR CR LF between lines) through
// each kernel of the bulk line decoder, and one long line of pairs through the pair table. The rate is
// characters of hex text decoded per second; the conversion's floor is moving its bytes at all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hexconv/HexFormat.h"
#include "hexconv/PairLines.h"

namespace quarnel {
namespace {

// Decoded bytes per pass: a text of about the reader's buffer (128 KiB), which the read has just
// copied, so it is in the cache as it is in a conversion.
constexpr std::size_t TextBytes = 60'000;

// Pseudo-random bytes as the converter writes them: 25 pairs a line.
const std::string& UsualText() {
  static const std::string text = [] {
    std::vector<std::uint8_t> bytes(TextBytes);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
      state = state * 214013 + 2531011;
      b = static_cast<std::uint8_t>(state >> 16);
    }
    std::string hex;
    char pair[2];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0 && i % 25 == 0) hex += "\r\r\n";
      BytesToHex(&bytes[i], 1, pair);
      hex.append(pair, 2);
    }
    hex += "\r\n";
    return hex;
  }();
  return text;
}

void DecodeLines(benchmark::State& bench, PairLinesKernel kernel) {
  const std::string& text = UsualText();
  std::vector<std::uint8_t> out(TextBytes + PairLinesSlack + 10'002);
  PairLinesLimits limits;
  limits.maxChars = 10'002;
  limits.maxLines = INT64_MAX;
  limits.enoughBytes = out.size();
  limits.room = out.size();
  for (auto _ : bench) {
    PairLinesRun run = DecodePairLines(text, limits, out.data(), kernel);
    if (run.consumed != text.size()) bench.SkipWithError("the text was not decoded whole");
    benchmark::DoNotOptimize(out.data());
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * text.size()));
}

void BM_DecodePairLinesPortable(benchmark::State& bench) { DecodeLines(bench, PairLinesKernel::Portable); }
BENCHMARK(BM_DecodePairLinesPortable);

void BM_DecodePairLinesVector16(benchmark::State& bench) { DecodeLines(bench, PairLinesKernel::Vector16); }
BENCHMARK(BM_DecodePairLinesVector16);

void BM_DecodePairLinesVector32(benchmark::State& bench) { DecodeLines(bench, PairLinesKernel::Vector32); }
BENCHMARK(BM_DecodePairLinesVector32);

void BM_DecodePairsOneLongLine(benchmark::State& bench) {
  const std::string digits(2 * TextBytes, 'A');
  std::vector<std::uint8_t> out(TextBytes);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(DecodePairs(digits.data(), TextBytes, out.data()));
    benchmark::DoNotOptimize(out.data());
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * digits.size()));
}
BENCHMARK(BM_DecodePairsOneLongLine);

}  // namespace
}  // namespace quarnel
