// The AVX2 encoder: sixteen bytes make thirty-two digits in one store, the digits looked up in a
// sixteen-entry table. Only on machines that have AVX2 (asked at run time).

#include "hexconv/HexLines.h"

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

#include "hexconv/HexLineLoop.h"

namespace quarnel {

namespace {

// The digits of the sixteen bytes at bytes, at out: each byte widened to a word holding its high
// nibble in the first byte and its low nibble in the second, each nibble then looked up.
__attribute__((target("avx2"), always_inline)) inline void SixteenToHexAvx2(const std::uint8_t* bytes, char* out) {
  const __m256i digits = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E',
                                          'F', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
                                          'E', 'F');
  const __m256i words = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  const __m256i nibbles = _mm256_and_si256(_mm256_or_si256(_mm256_srli_epi16(words, 4), _mm256_slli_epi16(words, 8)),
                                           _mm256_set1_epi16(0x0F0F));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(digits, nibbles));
}

}  // namespace

__attribute__((target("avx2"))) void EncodeHexLinesAvx2(const std::uint8_t* bytes, std::size_t lines,
                                                        std::size_t pairsPerLine, char* out) {
  VectorHexLines(bytes, lines, pairsPerLine, out, SixteenToHexAvx2);
}

}  // namespace quarnel

#endif
