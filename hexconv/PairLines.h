#pragma once
// The usual data lines of a hex text decoded in bulk, straight from the reader's read-ahead: a piece
// at a time costs more than the lines themselves. Only lines whose outcome is plain are taken; every
// other line is left where it stands for the line reader, which judges it. No Qt here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hexconv/Kernels.h"

namespace quarnel {

// Bytes the bulk decoder may store beyond the last byte it reports: out needs this much room behind
// every line's bytes.
inline constexpr std::size_t PairLinesSlack = 16;

struct PairLinesLimits {
  std::size_t maxChars = 0;     // a longer line is left (>= 1); its pieces are the line reader's
  std::int64_t maxLines = 0;    // lines taken at most
  std::size_t enoughBytes = 0;  // no further line once this many bytes are out
  std::size_t room = 0;         // out's size: a line starts only with maxChars / 2 + slack left
};

struct PairLinesRun {
  std::size_t consumed = 0;  // characters taken: whole lines, their line ends included
  std::size_t bytes = 0;     // bytes decoded into out
  std::int64_t lines = 0;    // lines taken
};

// Takes lines from the start of text while each is plain: an even number (at most maxChars) of
// characters of the decoding table, then any number of CRs, then an LF. It stops before the first
// other line (the end marker, an odd or undecodable line, a CR inside a line, a line that text does
// not hold to its LF) and at the limits. The bytes are those the line reader would give. kernel must be
// available (KernelAvailable): the portable one finds line ends with memchr and decodes two characters
// at a time through one table; SSE2 takes sixteen characters at a time, AVX2 thirty-two.
PairLinesRun DecodePairLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out,
                             Kernel kernel = ChosenKernel());

// The kernels beyond the portable one, each in a file of its own (compiled only where the build has
// its instructions); DecodePairLines chooses among them.
PairLinesRun DecodePairLinesSse2(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out);
PairLinesRun DecodePairLinesAvx2(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out);

}  // namespace quarnel
