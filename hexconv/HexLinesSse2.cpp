// The SSE2 encoder: sixteen bytes make thirty-two digits in two stores.

#include "hexconv/HexLines.h"

#if defined(__SSE2__)

#include "hexconv/HexLineLoop.h"
#include "hexconv/SixteenToHexSse2.h"

namespace quarnel {

void EncodeHexLinesSse2(const std::uint8_t* bytes, std::size_t lines, std::size_t pairsPerLine, char* out) {
  VectorHexLines(bytes, lines, pairsPerLine, out, SixteenToHexSse2);
}

}  // namespace quarnel

#endif
