#pragma once
// Test data without structure: the same count and seed give the same bytes on every run and machine.

#include <cstddef>
#include <random>
#include <string>

namespace quarnel::test {

inline std::string RandomBytes(std::size_t count, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace quarnel::test
