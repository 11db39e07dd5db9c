// The game core's speed: the biggest search there is (X's first move), the same through the plain search
// the tests compare with (the yardstick for per_position), and a whole game between two Smart Alec
// computers through the match flow with a host that neither draws nor sleeps.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/Match.h"
#include "game/MoveSearch.h"
#include "reference/ReferenceSearch.h"

namespace quarnel {
namespace {

void BM_SearchEmptyBoard(benchmark::State& bench) {
  LcgRandom random;
  std::uint32_t seed = 1;
  std::int64_t positions = 0;
  for (auto _ : bench) {
    random.Seed(seed++);  // a different shuffle every time, as games started in different seconds get
    const MoveChoice move = ChooseMove(0, XMark, AIDifficulty::SmartAlec, random);
    positions += move.positions;
    benchmark::DoNotOptimize(move.cell);
  }
  bench.counters["positions"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kAvgIterations);
  // Seconds per counted position (shown with an SI prefix: "45n" is 45 ns).
  bench.counters["per_position"] = benchmark::Counter(static_cast<double>(positions),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchEmptyBoard)->UseRealTime();

void BM_ReferenceSearchEmptyBoard(benchmark::State& bench) {
  LcgRandom random;
  std::uint32_t seed = 1;
  std::int64_t positions = 0;
  for (auto _ : bench) {
    random.Seed(seed++);
    reference::ReferenceSearch search(AIDifficulty::SmartAlec, random);
    search.SearchX(0, 0, 2, -2);
    positions += search.positions;
    benchmark::DoNotOptimize(search.bestCell);
  }
  bench.counters["positions"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kAvgIterations);
  bench.counters["per_position"] = benchmark::Counter(static_cast<double>(positions),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceSearchEmptyBoard)->UseRealTime();

// Plays both sides by computer, with the delay off, and draws nothing.
class SilentHost final : public MatchHost {
 public:
  void DrawFrame() override {}
  void ProcessPendingEvents() override {}
  void SleepMs(int) override {}
  PlayerConfig CurrentPlayerConfig() const override {
    return {{PlayerKind::Computer, AIDifficulty::SmartAlec}, {PlayerKind::Computer, AIDifficulty::SmartAlec}};
  }
  DisplayOptions CurrentDisplayOptions() const override { return {false, false, false}; }
  // A new second for every game, so the games differ.
  std::int64_t CurrentTimeSeconds() const override { return ++now_; }
  void ResetFramesDrawn() override {}

 private:
  mutable std::int64_t now_ = 1'700'000'000;
};

void BM_SmartAlecGame(benchmark::State& bench) {
  MatchState state;
  SilentHost host;
  LcgRandom random;
  Match match(state, host, random);
  std::int64_t positions = 0;
  std::int64_t ties = 0;
  for (auto _ : bench) {
    match.Start();
    positions += state.evalTotal;
    ties += state.ties;
  }
  bench.counters["positions"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kAvgIterations);
  bench.counters["per_position"] = benchmark::Counter(static_cast<double>(positions),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Two Smart Alec sides always tie; anything below 1 means the benchmark measured broken games.
  bench.counters["tie_rate"] = benchmark::Counter(static_cast<double>(ties), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmartAlecGame)->UseRealTime();

}  // namespace
}  // namespace quarnel
