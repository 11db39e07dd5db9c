#pragma once
// The line loop the vector encoders share, each with its own way of turning sixteen bytes into
// thirty-two digits. Inlined into each kernel, so that the AVX2 one is compiled for AVX2 throughout.
// No Qt here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hexconv/HexFormat.h"
#include "hexconv/HexLines.h"

namespace quarnel {

// EncodeHexLines with sixteen(bytes, out), which writes the thirty-two digits of sixteen bytes.
template <typename Sixteen>
[[gnu::always_inline]] inline void VectorHexLines(const std::uint8_t* bytes, std::size_t lines, std::size_t pairs,
                                                  char* out, Sixteen sixteen) {
  // Four bytes stored for the three of a break: the fourth is the first digit's place, written after.
  constexpr std::array<char, 4> BreakAndDigit = {'\r', '\r', '\n', '0'};
  if (pairs >= 16) {
    // The last sixteen of a line overlap the ones before where it is no multiple of sixteen.
    const std::size_t last = pairs - 16;
    for (std::size_t line = 0; line < lines; ++line, bytes += pairs) {
      std::memcpy(out, BreakAndDigit.data(), BreakAndDigit.size());
      out += HexLineBreakBytes;
      for (std::size_t at = 0; at < last; at += 16) sixteen(bytes + at, out + 2 * at);
      sixteen(bytes + last, out + 2 * last);
      out += 2 * pairs;
    }
    return;
  }
  // A short line takes sixteen bytes all the same while the run holds them: the digits past the line
  // are overwritten by the lines after it, which start no further than those sixteen bytes reach. The
  // last few lines, with fewer than sixteen bytes left, go pair by pair.
  const std::size_t total = lines * pairs;
  const std::size_t wholeSixteens = total >= 16 ? (total - 16) / pairs + 1 : 0;
  std::size_t line = 0;
  for (; line < wholeSixteens; ++line, bytes += pairs) {
    std::memcpy(out, BreakAndDigit.data(), BreakAndDigit.size());
    out += HexLineBreakBytes;
    sixteen(bytes, out);
    out += 2 * pairs;
  }
  for (; line < lines; ++line, bytes += pairs) {
    std::memcpy(out, HexLineBreak, HexLineBreakBytes);
    out += HexLineBreakBytes;
    PortableBytesToHex(bytes, pairs, out);
    out += 2 * pairs;
  }
}

}  // namespace quarnel
