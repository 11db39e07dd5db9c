/*
 * Routes the bulk encoding of whole lines to the kernel the caller names, and holds the portable
 * one, which every build has.
 */
#include "hexconv/HexLines.h"

#include <cstring>

#include "hexconv/HexFormat.h"

namespace quarnel {

namespace {

// With 16 pairs a line, each turn moves out by 3 + 32 = 35 characters and bytes by 16.
void EncodeHexLinesPortable(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out) {
  for (std::size_t line = 0; line < lines; ++line) {
    std::memcpy(out, HexLineBreak, HexLineBreakBytes);
    out += HexLineBreakBytes;
    PortableBytesToHex(bytes, pairsPerLine, out);
    bytes += pairsPerLine;
    out += 2 * pairsPerLine;
  }
}

}  // namespace

void EncodeHexLines(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out, Kernel kernel) {
  switch (kernel) {
#if defined(__SSE2__)
    case Kernel::Sse2: EncodeHexLinesSse2(bytes, lines, pairsPerLine, out); return;
#if defined(__GNUC__) && defined(__x86_64__)
    case Kernel::Avx2: EncodeHexLinesAvx2(bytes, lines, pairsPerLine, out); return;
#endif
#endif
    // A vector kernel whose case is not compiled in lands here too.
    default: EncodeHexLinesPortable(bytes, lines, pairsPerLine, out); return;
  }
}

}  // namespace quarnel
