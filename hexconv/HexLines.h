#pragma once
// The usual lines of a hex text written in bulk: each the line break that closes the line before it,
// then its pairs of upper-case digits. A converted text is almost all such lines, so the writer hands
// them over whole rather than a run of pairs at a time. No Qt here.

#include <cstddef>
#include <cstdint>

#include "hexconv/Kernels.h"

namespace quarnel {

// A line break as text mode puts it on disk: CR LF with its LF made CR LF.
inline constexpr char HexLineBreak[] = "\r\r\n";
inline constexpr std::size_t HexLineBreakBytes = 3;

// The bytes of lines lines of pairsPerLine (>= 1) pairs, each line break included.
inline constexpr std::size_t HexLinesBytes(std::size_t lines, std::size_t pairsPerLine) {
  return lines * (HexLineBreakBytes + 2 * pairsPerLine);
}

// Writes lines lines into out: for each, the line break and then pairsPerLine pairs of digits of the
// next pairsPerLine bytes. Reads exactly lines * pairsPerLine bytes and writes exactly
// HexLinesBytes(lines, pairsPerLine): nothing before or after them is touched. kernel must be
// available (KernelAvailable).
void EncodeHexLines(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out, Kernel kernel);

// The kernels beyond the portable one, each in a file of its own (compiled only where the build has
// its instructions); EncodeHexLines chooses among them.
void EncodeHexLinesSse2(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out);
void EncodeHexLinesAvx2(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out);

}  // namespace quarnel
