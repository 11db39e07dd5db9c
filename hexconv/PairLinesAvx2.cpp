// The AVX2 kernel: thirty-two characters at a time, on machines that have it (asked at run time: the
// program is built for every x86-64).

#include "hexconv/PairLineRuns.h"
#include "hexconv/PairLines.h"

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

namespace quarnel {

namespace {

// A measured line, thirty-two characters at a time against the whole decoding table, the last
// thirty-two overlapping the ones before where length is no multiple of thirty-two.
__attribute__((target("avx2"), always_inline)) inline bool DecodeThirtyTwos(const char* text, std::size_t length,
                                                                            std::uint8_t* out) {
  __m256i inTable = _mm256_set1_epi8(-1);
  for (std::size_t at = 0;; at += 32) {
    if (at + 32 > length) at = length - 32;
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i fromZero = _mm256_sub_epi8(chars, _mm256_set1_epi8('0'));
    const __m256i decimal = _mm256_cmpeq_epi8(_mm256_min_epu8(fromZero, _mm256_set1_epi8(9)), fromZero);
    const __m256i upToAt = _mm256_cmpeq_epi8(_mm256_min_epu8(fromZero, _mm256_set1_epi8(0x40 - '0')), fromZero);
    const __m256i fromA = _mm256_sub_epi8(_mm256_or_si256(chars, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(fromA, _mm256_set1_epi8(5)), fromA);
    const __m256i values = _mm256_or_si256(_mm256_and_si256(decimal, fromZero),
                                           _mm256_and_si256(letter, _mm256_add_epi8(fromA, _mm256_set1_epi8(10))));
    inTable = _mm256_and_si256(inTable, _mm256_or_si256(upToAt, letter));
    // Each pair's first value times 16 plus its second, then the sixteen bytes gathered from both halves.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x0110));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs, pairs), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at / 2), _mm256_castsi256_si128(packed));
    if (at + 32 == length) break;
  }
  return static_cast<unsigned>(_mm256_movemask_epi8(inTable)) == 0xFFFFFFFFU;
}

__attribute__((target("avx2"), always_inline)) inline bool DecodeLineByThirtyTwos(const char* text, std::size_t length,
                                                                                  std::uint8_t* out) {
  return length >= 32 ? DecodeThirtyTwos(text, length, out) : DecodeLineSse2(text, length, out);
}

// A run's lines take only "0".."9", "A".."F" and "a".."f", the digits writers use; a line with any
// other character of the table stops the run and is decoded measured. Each character is judged by
// its two halves: it is outside that set when the set of its high half and the set of its low half
// share a bit (1: high half 3, low above 9; 2: high half 4 or 6, low 0 or above 6; 4: any other high
// half). Its value is its low half, plus 9 for a letter.
struct RunTables {
  __m256i lowHalf;
  __m256i outsideByLow;
  __m256i outsideByHigh;
  __m256i letterAdd;
  __m256i weights;  // each pair's first value times 16 plus its second
};

__attribute__((target("avx2"), always_inline)) inline RunTables MakeRunTables() {
  RunTables tables;
  tables.lowHalf = _mm256_set1_epi8(0x0F);
  tables.outsideByLow = _mm256_setr_epi8(6, 4, 4, 4, 4, 4, 4, 6, 6, 6, 7, 7, 7, 7, 7, 7,  //
                                         6, 4, 4, 4, 4, 4, 4, 6, 6, 6, 7, 7, 7, 7, 7, 7);
  tables.outsideByHigh = _mm256_setr_epi8(4, 4, 4, 1, 2, 4, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4,  //
                                          4, 4, 4, 1, 2, 4, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4);
  tables.letterAdd = _mm256_setr_epi8(0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                      0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  tables.weights = _mm256_set1_epi16(0x0110);
  return tables;
}

// Thirty-two characters at at: the bytes of their sixteen pairs, in order within each half of the
// result as _mm256_maddubs_epi16 leaves them (words), the characters themselves, and outside nonzero
// in the lanes of characters outside the run's set.
__attribute__((target("avx2"), always_inline)) inline __m256i RunPairs(const char* at, const RunTables& tables,
                                                                       __m256i& chars, __m256i& outside) {
  chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chars, 4), tables.lowHalf);
  const __m256i low = _mm256_and_si256(chars, tables.lowHalf);
  outside = _mm256_and_si256(_mm256_shuffle_epi8(tables.outsideByLow, low),
                             _mm256_shuffle_epi8(tables.outsideByHigh, high));
  const __m256i values = _mm256_add_epi8(low, _mm256_shuffle_epi8(tables.letterAdd, high));
  return _mm256_maddubs_epi16(values, tables.weights);
}

// Lanes of all ones below count (0..32), zeros from there on.
__attribute__((target("avx2"), always_inline)) inline __m256i LanesBelow(std::size_t count) {
  static const unsigned char onesThenZeros[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(onesThenZeros + 32 - count));
}

// The last thirty-two characters a run reads of each line: where the line's text ends among them, and
// its line end, when all of it lies among them too, with the bytes it holds there.
struct RunLastStep {
  std::size_t textChars = 0;  // 1..32
  bool endWithin = false;
  __m256i textLanes;  // all ones over the text
  __m256i endLanes;   // all ones over the line end, when within
  __m256i endBytes;   // the line end in its lanes
};

__attribute__((target("avx2"), always_inline)) inline RunLastStep LastStepOf(const LineShape& shape,
                                                                             std::size_t chunks) {
  RunLastStep last;
  last.textChars = shape.length - 32 * (chunks - 1);
  const std::size_t endChars = shape.stride - shape.length;
  last.endWithin = last.textChars + endChars <= 32;
  last.textLanes = LanesBelow(last.textChars);
  last.endLanes = _mm256_setzero_si256();
  last.endBytes = _mm256_setzero_si256();
  if (last.endWithin) {
    last.endLanes = _mm256_andnot_si256(last.textLanes, LanesBelow(last.textChars + endChars));
    unsigned char bytes[32] = {};
    std::memcpy(bytes + last.textChars, &shape.end, endChars);
    last.endBytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  }
  return last;
}

// One line of a run: its bytes stored whole, in steps of 16, and lanes nonzero where it is not as the
// run needs it, its line end included when EndWithin.
template <std::size_t Chunks, bool EndWithin>
__attribute__((target("avx2"), always_inline)) inline __m256i RunLine(const char* line, const RunTables& tables,
                                                                      const RunLastStep& last, std::uint8_t* out) {
  __m256i pairs[Chunks];
  __m256i chars;
  __m256i outside;
  __m256i wrong = _mm256_setzero_si256();
  for (std::size_t chunk = 0; chunk < Chunks; ++chunk) {
    pairs[chunk] = RunPairs(line + 32 * chunk, tables, chars, outside);
    if (chunk + 1 < Chunks) {
      wrong = _mm256_or_si256(wrong, outside);
    } else if (EndWithin) {
      const __m256i endWrong = _mm256_xor_si256(chars, last.endBytes);
      wrong = _mm256_or_si256(wrong, _mm256_and_si256(_mm256_blendv_epi8(outside, endWrong, last.endLanes),
                                                      _mm256_or_si256(last.textLanes, last.endLanes)));
    } else {
      wrong = _mm256_or_si256(wrong, _mm256_and_si256(outside, last.textLanes));
    }
  }
  for (std::size_t chunk = 0; chunk < Chunks; chunk += 2) {
    if (chunk + 1 < Chunks) {
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs[chunk], pairs[chunk + 1]), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * chunk), bytes);
    } else {
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs[chunk], pairs[chunk]), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * chunk), _mm256_castsi256_si128(bytes));
    }
  }
  return wrong;
}

// A run of lines of Chunks * 32 characters at most (and more than (Chunks - 1) * 32), thirty-two
// characters at a time from each line's start: the last step reads past the line's text into its end
// and the next line, which it leaves alone. Two lines a step while two are left: the checks of both
// are joined, and where they fail, the lines are taken again one by one up to the one that failed.
template <std::size_t Chunks, bool EndWithin>
__attribute__((target("avx2"))) std::size_t ThirtyTwosRun(const char* line, std::size_t count, const LineShape& shape,
                                                          std::uint8_t* out) {
  const RunTables tables = MakeRunTables();
  const RunLastStep last = LastStepOf(shape, Chunks);
  const std::size_t half = shape.length / 2;
  const std::size_t stride = shape.stride;
  auto endsAsShaped = [&shape](const char* at) { return EndWithin || EndsAsShaped(at + shape.length, shape); };
  std::size_t taken = 0;
  for (; count - taken >= 2; taken += 2, line += 2 * stride, out += 2 * half) {
    const __m256i first = RunLine<Chunks, EndWithin>(line, tables, last, out);
    const __m256i second = RunLine<Chunks, EndWithin>(line + stride, tables, last, out + half);
    const __m256i wrong = _mm256_or_si256(first, second);
    if (!_mm256_testz_si256(wrong, wrong) || !endsAsShaped(line) || !endsAsShaped(line + stride)) break;
  }
  for (; taken < count; ++taken, line += stride, out += half) {
    const __m256i wrong = RunLine<Chunks, EndWithin>(line, tables, last, out);
    if (!_mm256_testz_si256(wrong, wrong) || !endsAsShaped(line)) break;
  }
  return taken;
}

template <std::size_t Chunks>
__attribute__((target("avx2"))) std::size_t ThirtyTwosRunOf(const char* line, std::size_t count, const LineShape& shape,
                                                            std::uint8_t* out) {
  const bool endWithin = shape.stride - 32 * (Chunks - 1) <= 32;
  return endWithin ? ThirtyTwosRun<Chunks, true>(line, count, shape, out)
                   : ThirtyTwosRun<Chunks, false>(line, count, shape, out);
}

__attribute__((target("avx2"))) std::size_t ThirtyTwosLinesRun(const char* line, std::size_t count,
                                                               const LineShape& shape, std::uint8_t* out) {
  switch ((shape.length + 31) / 32) {
    case 1: return ThirtyTwosRunOf<1>(line, count, shape, out);
    case 2: return ThirtyTwosRunOf<2>(line, count, shape, out);
    case 3: return ThirtyTwosRunOf<3>(line, count, shape, out);
    case 4: return ThirtyTwosRunOf<4>(line, count, shape, out);
    default: return LinesOneByOne(line, count, shape, out, DecodeLineByThirtyTwos);
  }
}

// How far from a line's start ThirtyTwosLinesRun reads.
std::size_t ThirtyTwosReach(const LineShape& shape) {
  const std::size_t steps = (shape.length + 31) / 32;
  if (steps > 4) return shape.length + 4;
  return shape.stride <= 32 * steps ? 32 * steps : std::max(32 * steps, shape.length + 4);
}

}  // namespace

__attribute__((target("avx2"))) PairLinesRun DecodePairLinesAvx2(std::string_view text, const PairLinesLimits& limits,
                                                                 std::uint8_t* out) {
  return VectorLines(text, limits, out, DecodeLineByThirtyTwos, ThirtyTwosLinesRun, ThirtyTwosReach);
}

}  // namespace quarnel

#endif
