// The hex encoder alone, in memory: a read block's bytes laid out as lines by each kernel, at the
// usual line length, the shortest, one of no multiple of sixteen and the longest. The rate is
// characters of hex text written per second; a kernel this machine cannot run is reported as skipped.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hexconv/HexLines.h"
#include "hexconv/Kernels.h"

namespace quarnel {
namespace {

// Source bytes per pass: one read block of the conversion, whose text (about 212 KB) stays in the
// cache as the conversion's work buffer does.
constexpr std::size_t SourceBytes = 100'000;

constexpr std::size_t LineLengths[] = {25, 1, 17, 200};

void BM_EncodeHexLines(benchmark::State& bench) {
  const Kernel kernel = AllKernels[static_cast<std::size_t>(bench.range(0))];
  const std::size_t pairs = LineLengths[bench.range(1)];
  if (!KernelAvailable(kernel)) {
    bench.SkipWithError((std::string(KernelName(kernel)) + " is not available on this machine").c_str());
    return;
  }
  std::vector<std::uint8_t> bytes(SourceBytes);
  std::uint32_t state = 12345;
  for (auto& b : bytes) {
    state = state * 214013 + 2531011;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  const std::size_t lines = SourceBytes / pairs;
  std::vector<char> out(HexLinesBytes(lines, pairs));
  for (auto _ : bench) {
    EncodeHexLines(bytes.data(), lines, pairs, out.data(), kernel);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * out.size()));
  bench.SetLabel(std::string(KernelName(kernel)) + ", " + std::to_string(pairs) + " pairs a line");
}
BENCHMARK(BM_EncodeHexLines)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});

}  // namespace
}  // namespace quarnel
