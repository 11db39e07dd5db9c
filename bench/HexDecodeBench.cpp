// The hex decoder alone, in memory: texts of the usual kind (25 pairs a line, CR CR LF between lines)
// and of other shapes through each kernel of the bulk line decoder, and one long line of pairs
// through the pair table. The rate is characters of hex text decoded per second; the conversion's
// floor is moving its bytes at all.

#include <benchmark/benchmark.h>

#include <cctype>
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

struct TextKind {
  const char* name;
  std::size_t pairsPerLine;
  const char* lineEnd;
  bool lowerCase;
};

// The converter's own text; its digits in lower case; lines whose end lies past the kernel's last step
// over them; the line end of other writers.
constexpr TextKind TextKinds[] = {
    {"usual", 25, "\r\r\n", false},
    {"lower case", 25, "\r\r\n", true},
    {"32 pairs", 32, "\r\r\n", false},
    {"CR LF", 25, "\r\n", false},
};

// Pseudo-random bytes as a converter writes them, in the kind's lines.
std::string TextOf(const TextKind& kind) {
  std::vector<std::uint8_t> bytes(TextBytes);
  std::uint32_t state = 12345;
  for (auto& b : bytes) {
    state = state * 214013 + 2531011;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  std::string hex;
  char pair[2];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kind.pairsPerLine == 0) hex += kind.lineEnd;
    BytesToHex(&bytes[i], 1, pair);
    hex.append(pair, 2);
  }
  hex += kind.lineEnd;
  if (kind.lowerCase) {
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex;
}

void BM_DecodePairLines(benchmark::State& bench) {
  const Kernel kernel = AllKernels[static_cast<std::size_t>(bench.range(0))];
  const TextKind& kind = TextKinds[bench.range(1)];
  bench.SetLabel(std::string(KernelName(kernel)) + ", " + kind.name);
  if (!KernelAvailable(kernel)) {
    bench.SkipWithError("kernel not on this machine");
    return;
  }
  const std::string text = TextOf(kind);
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
BENCHMARK(BM_DecodePairLines)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});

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
