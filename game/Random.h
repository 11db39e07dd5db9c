#pragma once
// The search draws from this; tests swap in a source whose draws are all 0 or follow a script.

#include <cstdint>

namespace quarnel {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // Returns 0..32767.
  virtual int Draw() = 0;
};

// The classic 15-bit linear congruential generator.
class LcgRandom final : public RandomSource {
 public:
  void Seed(std::uint32_t seed) override { state_ = seed; }
  int Draw() override {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_ = 1;
};

}  // namespace quarnel
