#pragma once
// Random sources for tests: every draw 0, or a script of draws followed by zeros. Both count the draws
// taken, so a test can tell exactly how many the code under test asked for.

#include <cstdint>
#include <vector>

#include "game/Random.h"

namespace quarnel::test {

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<int> script) : script_(std::move(script)) {}

  void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
  int Draw() override {
    const int value = drawsTaken < script_.size() ? script_[drawsTaken] : 0;
    ++drawsTaken;
    return value;
  }

  std::size_t drawsTaken = 0;
  std::vector<std::uint32_t> seeds;

 private:
  std::vector<int> script_;
};

}  // namespace quarnel::test

namespace quarnel::test {

// The real generator behind the interface, recording every seed it is given.
class SeedRecordingRandom final : public RandomSource {
 public:
  void Seed(std::uint32_t seed) override {
    seeds.push_back(seed);
    inner_.Seed(seed);
  }
  int Draw() override { return inner_.Draw(); }

  std::vector<std::uint32_t> seeds;

 private:
  LcgRandom inner_;
};

}  // namespace quarnel::test
