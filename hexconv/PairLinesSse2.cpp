// The SSE2 kernel: sixteen characters at a time, every line checked against the whole decoding table.

#include "hexconv/PairLineRuns.h"
#include "hexconv/PairLines.h"

#if defined(__SSE2__)

#include <immintrin.h>

#include "hexconv/HexFormat.h"

namespace quarnel {

namespace {

// Sixteen characters: their four-bit values into values, and lanes of all ones where a character is in
// the decoding table. Unsigned minimums stand in for unsigned compares, which SSE2 lacks.
__m128i ClassifySixteen(__m128i chars, __m128i& values) {
  const __m128i fromZero = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
  const __m128i decimal = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
  const __m128i upToAt = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(0x40 - '0')), fromZero);
  // Upper case folded to lower; "@" folds to the byte before "a" and so stays out of this range.
  const __m128i fromA = _mm_sub_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(5)), fromA);
  values = _mm_or_si128(_mm_and_si128(decimal, fromZero),
                        _mm_and_si128(letter, _mm_add_epi8(fromA, _mm_set1_epi8(10))));
  return _mm_or_si128(upToAt, letter);
}

// Eight bytes from sixteen values, the first character of each pair the high four bits.
void StoreEight(__m128i values, std::uint8_t* out) {
  const __m128i high = _mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0));
  const __m128i low = _mm_srli_epi16(values, 8);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_or_si128(high, low), _mm_setzero_si128()));
}

// Decodes length (>= 16, even) characters into length / 2 bytes, sixteen at a time, the last sixteen
// overlapping the ones before where length is no multiple of sixteen. False when any character is
// outside the table.
bool DecodeSixteens(const char* text, std::size_t length, std::uint8_t* out) {
  __m128i inTable = _mm_set1_epi8(-1);
  __m128i values;
  for (std::size_t at = 0;; at += 16) {
    if (at + 16 > length) at = length - 16;
    inTable = _mm_and_si128(inTable,
                            ClassifySixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), values));
    StoreEight(values, out + at / 2);
    if (at + 16 == length) break;
  }
  return _mm_movemask_epi8(inTable) == 0xFFFF;
}

}  // namespace

bool DecodeLineSse2(const char* text, std::size_t length, std::uint8_t* out) {
  return length >= 16 ? DecodeSixteens(text, length, out) : DecodePairs(text, length / 2, out);
}

PairLinesRun DecodePairLinesSse2(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out) {
  return VectorLines(
      text, limits, out, DecodeLineSse2,
      [](const char* line, std::size_t count, const LineShape& shape, std::uint8_t* bytes) {
        return LinesOneByOne(line, count, shape, bytes, DecodeLineSse2);
      },
      [](const LineShape& shape) { return shape.length + 4; });
}

}  // namespace quarnel

#endif
