#pragma once
// Sixteen bytes to thirty-two upper-case digits with SSE2 (every x86-64 has it): shared by BytesToHex
// and the SSE2 line encoder.

#if defined(__SSE2__)

#include <emmintrin.h>
#include <cstdint>

namespace quarnel {

// The digits of the sixteen bytes at bytes, at out: nibbles split, interleaved high first, and turned
// into digits by adding "0", plus 7 for the nibbles above 9.
inline void SixteenToHexSse2(const std::uint8_t* bytes, char* out) {
  const __m128i low4 = _mm_set1_epi8(0x0F);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i gap = _mm_set1_epi8('A' - '9' - 1);
  auto digits = [&](__m128i nibbles) {
    return _mm_add_epi8(_mm_add_epi8(nibbles, zero), _mm_and_si128(_mm_cmpgt_epi8(nibbles, nine), gap));
  };
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), low4);
  const __m128i low = _mm_and_si128(x, low4);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(high, low)));
}

}  // namespace quarnel

#endif
