#pragma once
// What the bulk line decoders (PairLines.h) share: the limits a line starts under, and the runs of lines
// of one shape that the vector kernels take without looking for their line ends. Each kernel lives in
// a file of its own; those the machine may lack are asked for at run time. No Qt here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "hexconv/PairLines.h"

namespace quarnel {

// Room for a line to start: its bytes at most, and what a kernel may store beyond them.
inline bool MayStartLine(const PairLinesRun& run, const PairLinesLimits& limits) {
  return run.lines < limits.maxLines && run.bytes < limits.enoughBytes &&
         limits.room >= run.bytes + limits.maxChars / 2 + PairLinesSlack;
}

// Where the CRs after a line's text end in the LF that closes it: one past that LF, or nullptr when
// anything else comes first or text ends before it.
inline const char* PastLineEnd(const char* at, const char* end) {
  while (at < end && *at == '\r') ++at;
  return at < end && *at == '\n' ? at + 1 : nullptr;
}

// The vector kernels rest on the line's shape being known before a line is decoded: a converted
// text's lines are all one length and end alike but the last, so the lines after a measured one are
// taken as a run of lines of its shape, with no line end searched for, until one differs. memchr
// measures a line only where a run stops.

// A measured line's shape, which the lines of a run share.
struct LineShape {
  std::size_t length = 0;  // characters of text, even; 0: no run (none measured yet, or an empty line)
  std::size_t stride = 0;  // length and line end: from one line's start to the next's
  // The line end (its CRs and LF, at most four bytes) as the first four bytes after the text read as
  // one word, and the mask of its bytes in that word.
  std::uint32_t end = 0;
  std::uint32_t endMask = 0;
};

// The shape of the line of length characters whose line end ends at next; no run after a line end of
// more than four bytes.
inline LineShape ShapeOf(const char* line, std::size_t length, const char* next) {
  LineShape shape;
  const auto endLength = static_cast<std::size_t>(next - line) - length;
  if (length == 0 || endLength > 4) return shape;
  shape.length = length;
  shape.stride = length + endLength;
  unsigned char mask[4] = {};
  std::memset(mask, 0xFF, endLength);
  std::memcpy(&shape.endMask, mask, 4);
  unsigned char bytes[4] = {};
  std::memcpy(bytes, line + length, endLength);
  std::memcpy(&shape.end, bytes, 4);
  return shape;
}

// Whether the four bytes at the end of a line's text begin with the shape's line end.
inline bool EndsAsShaped(const char* textEnd, const LineShape& shape) {
  std::uint32_t word;
  std::memcpy(&word, textEnd, 4);
  return (word & shape.endMask) == shape.end;
}

// How many lines of the shape may start from line on: as many as the limits let start, each with its
// reads (reach characters from its start) within the text.
inline std::size_t RunLinesAllowed(const PairLinesRun& run, const PairLinesLimits& limits, const LineShape& shape,
                                   std::size_t reach, const char* line, const char* end) {
  const std::size_t half = shape.length / 2;
  const std::size_t lead = limits.maxChars / 2 + PairLinesSlack;
  if (!MayStartLine(run, limits) || static_cast<std::size_t>(end - line) < reach) return 0;
  std::size_t allowed = static_cast<std::size_t>(end - line - reach) / shape.stride + 1;
  allowed = std::min(allowed, static_cast<std::size_t>(limits.maxLines - run.lines));
  // A line starts while fewer than enoughBytes are out, and with room for its bytes and the slack.
  allowed = std::min(allowed, (limits.enoughBytes - run.bytes - 1) / half + 1);
  allowed = std::min(allowed, (limits.room - run.bytes - lead) / half + 1);
  return allowed;
}

// A run of lines one at a time, each checked for its line end and decoded with decodeLine.
template <typename LineDecoder>
[[gnu::always_inline]] inline std::size_t LinesOneByOne(const char* line, std::size_t count, const LineShape& shape,
                                                        std::uint8_t* out, LineDecoder decodeLine) {
  const std::size_t half = shape.length / 2;
  std::size_t taken = 0;
  for (; taken < count; ++taken, line += shape.stride, out += half) {
    if (!EndsAsShaped(line + shape.length, shape) || !decodeLine(line, shape.length, out)) break;
  }
  return taken;
}

// The length of the line's text (its CRs before the LF left out), or nothing when no LF closes it
// within span characters.
inline std::optional<std::size_t> LineLength(const char* line, std::size_t span) {
  const auto* lf = static_cast<const char*>(std::memchr(line, '\n', span));
  if (lf == nullptr) return std::nullopt;
  const char* textEnd = lf;
  while (textEnd > line && textEnd[-1] == '\r') --textEnd;
  return static_cast<std::size_t>(textEnd - line);
}

// decodeLine(text, length, out): decodes length characters, false when any is outside the table.
// decodeRun(line, count, shape, out): takes up to count lines of the shape, decoded one after the other
// into out, and returns how many it took; it stops before a line of another shape, and may stop
// before any line that measured decoding takes after all. reachOf(shape): how far from a line's start
// decodeRun reads. Inlined into each kernel, so that the AVX2 one is compiled for AVX2 throughout.
template <typename LineDecoder, typename RunDecoder, typename Reach>
[[gnu::always_inline]] inline PairLinesRun VectorLines(std::string_view text, const PairLinesLimits& limits,
                                                       std::uint8_t* out, LineDecoder decodeLine, RunDecoder decodeRun,
                                                       Reach reachOf) {
  PairLinesRun run;
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* line = start;
  LineShape shape;
  while (MayStartLine(run, limits)) {
    if (shape.length > 0) {
      const std::size_t allowed = RunLinesAllowed(run, limits, shape, reachOf(shape), line, end);
      const std::size_t taken = decodeRun(line, allowed, shape, out + run.bytes);
      line += taken * shape.stride;
      run.bytes += taken * (shape.length / 2);
      run.lines += static_cast<std::int64_t>(taken);
      if (taken > 0 && taken == allowed) continue;  // the limits, or the text's end, are for the loop to judge
    }
    std::optional<std::size_t> length = LineLength(line, static_cast<std::size_t>(end - line));
    if (!length || *length > limits.maxChars || *length % 2 != 0) break;
    const char* next = PastLineEnd(line + *length, end);
    if (next == nullptr || !decodeLine(line, *length, out + run.bytes)) break;
    run.bytes += *length / 2;
    ++run.lines;
    shape = ShapeOf(line, *length, next);
    line = next;
  }
  run.consumed = static_cast<std::size_t>(line - start);
  return run;
}

// One line decoded by the SSE2 kernel, which the AVX2 kernel uses for lines shorter than its step.
bool DecodeLineSse2(const char* text, std::size_t length, std::uint8_t* out);

}  // namespace quarnel
