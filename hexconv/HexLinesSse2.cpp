// The SSE2 encoder: sixteen bytes make thirty-two digits in two stores.

#include "hexconv/HexLines.h"

#if defined(__SSE2__)

#include <cstring>

#include "hexconv/HexFormat.h"
#include "hexconv/SixteenToHexSse2.h"

namespace quarnel {

void EncodeHexLinesSse2(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out) {
  const std::uint8_t* const end = bytes + lines * pairsPerLine;
  for (std::size_t line = 0; line < lines; ++line, bytes += pairsPerLine) {
    // Four bytes stored for the three of the break: the fourth is the first digit's place.
    std::memcpy(out, "\r\r\n0", 4);
    out += HexLineBreakBytes;
    if (pairsPerLine >= 16) {
      // The last sixteen overlap the ones before where the line is no multiple of sixteen.
      for (std::size_t at = 0;; at += 16) {
        if (at + 16 > pairsPerLine) at = pairsPerLine - 16;
        SixteenToHexSse2(bytes + at, out + 2 * at);
        if (at + 16 == pairsPerLine) break;
      }
    } else if (end - bytes >= 16) {
      // A short line: sixteen bytes all the same, and the digits past the line are overwritten by the
      // lines after it, which start no further than those sixteen bytes reach.
      SixteenToHexSse2(bytes, out);
    } else {
      PortableBytesToHex(bytes, pairsPerLine, out);
    }
    out += 2 * pairsPerLine;
  }
}

}  // namespace quarnel

#endif
