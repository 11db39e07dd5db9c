/*
 * Decodes whole plain lines in bulk with the kernel the caller names, and holds the portable
 * kernel, which measures each line by its LF.
 */
#include "hexconv/PairLines.h"

#include <cstring>

#include "hexconv/HexFormat.h"
#include "hexconv/PairLineRuns.h"

namespace quarnel {

namespace {

PairLinesRun PortableLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out) {
  PairLinesRun run;
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* line = start;
  while (MayStartLine(run, limits)) {
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    // A last line without its LF is not consumed, even if its digits are good.
    if (lf == nullptr) break;
    const char* textEnd = lf;
    while (textEnd > line && textEnd[-1] == '\r') --textEnd;
    // For "4142" closed by CR CR LF the length is 4: two bytes come out and seven characters are
    // consumed.
    const auto length = static_cast<std::size_t>(textEnd - line);
    if (length > limits.maxChars || length % 2 != 0) break;
    // A CR left inside the text is outside the table, so it fails the decoding as any stray byte does.
    if (!DecodePairs(line, length / 2, out + run.bytes)) break;
    // Advanced only after a good decoding, so bytes stored for a refused line lie past run.bytes
    // and do not count.
    run.bytes += length / 2;
    ++run.lines;
    line = lf + 1;
  }
  run.consumed = static_cast<std::size_t>(line - start);
  return run;
}

}  // namespace

PairLinesRun DecodePairLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out, Kernel kernel) {
  switch (kernel) {
#if defined(__SSE2__)
    case Kernel::Sse2: return DecodePairLinesSse2(text, limits, out);
#if defined(__GNUC__) && defined(__x86_64__)
    case Kernel::Avx2: return DecodePairLinesAvx2(text, limits, out);
#endif
#endif
    default: return PortableLines(text, limits, out);
  }
}

}  // namespace quarnel
