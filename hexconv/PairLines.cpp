#include "hexconv/PairLines.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "hexconv/HexFormat.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quarnel {

namespace {

// Room for a line to start: its bytes at most, and what a kernel may store beyond them.
bool MayStartLine(const PairLinesRun& run, const PairLinesLimits& limits) {
  return run.lines < limits.maxLines && run.bytes < limits.enoughBytes &&
         limits.room >= run.bytes + limits.maxChars / 2 + PairLinesSlack;
}

// Where the CRs after a line's text end in the LF that closes it: one past that LF, or nullptr when
// anything else comes first or text ends before it.
const char* PastLineEnd(const char* at, const char* end) {
  while (at < end && *at == '\r') ++at;
  return at < end && *at == '\n' ? at + 1 : nullptr;
}

PairLinesRun PortableLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out) {
  PairLinesRun run;
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* line = start;
  while (MayStartLine(run, limits)) {
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (lf == nullptr) break;
    const char* textEnd = lf;
    while (textEnd > line && textEnd[-1] == '\r') --textEnd;
    const auto length = static_cast<std::size_t>(textEnd - line);
    if (length > limits.maxChars || length % 2 != 0) break;
    // A CR left inside the text is outside the table, so it fails the decoding as any stray byte does.
    if (!DecodePairs(line, length / 2, out + run.bytes)) break;
    run.bytes += length / 2;
    ++run.lines;
    line = lf + 1;
  }
  run.consumed = static_cast<std::size_t>(line - start);
  return run;
}

#if defined(__SSE2__)

// The vector kernels rest on the line's length being known before it is decoded: a converted text's
// lines are all one length but the last, so the last line's length is tried first, and memchr finds
// it only where that guess fails.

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

bool DecodeLineBySixteens(const char* text, std::size_t length, std::uint8_t* out) {
  return length >= 16 ? DecodeSixteens(text, length, out) : DecodePairs(text, length / 2, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define QUARNEL_HAVE_AVX2_KERNEL 1

// The same thirty-two characters at a time, on machines with AVX2 (asked at run time: the program is
// built for every x86-64). Lines of the usual 50 digits take two steps instead of four.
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
  return length >= 32 ? DecodeThirtyTwos(text, length, out) : DecodeLineBySixteens(text, length, out);
}

bool MachineHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The length of the line's text (its CRs before the LF left out), or nothing when no LF closes it
// within span characters.
std::optional<std::size_t> LineLength(const char* line, std::size_t span) {
  const auto* lf = static_cast<const char*>(std::memchr(line, '\n', span));
  if (lf == nullptr) return std::nullopt;
  const char* textEnd = lf;
  while (textEnd > line && textEnd[-1] == '\r') --textEnd;
  return static_cast<std::size_t>(textEnd - line);
}

// decodeLine(text, length, out): decodes length characters, false when any is outside the table.
// Inlined into each kernel, so that the AVX2 one is compiled for AVX2 throughout.
template <typename LineDecoder>
[[gnu::always_inline]] inline PairLinesRun VectorLines(std::string_view text, const PairLinesLimits& limits,
                                                       std::uint8_t* out, LineDecoder decodeLine) {
  PairLinesRun run;
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* line = start;
  std::size_t guess = 0;  // the last line's length; 0: none yet
  while (MayStartLine(run, limits)) {
    std::uint8_t* bytes = out + run.bytes;
    std::size_t length = guess;
    const char* next = line + guess + 3;
    // The usual line: as long as the last one, all of it in the table (so no line end among it), and
    // closed by CR CR LF, as the converter writes, right after it. Any other line is measured first.
    if (guess == 0 || next > end || std::memcmp(line + guess, "\r\r\n", 3) != 0 || !decodeLine(line, guess, bytes)) {
      std::optional<std::size_t> found = LineLength(line, static_cast<std::size_t>(end - line));
      if (!found || *found > limits.maxChars || *found % 2 != 0) break;
      length = *found;
      next = PastLineEnd(line + length, end);
      if (next == nullptr || !decodeLine(line, length, bytes)) break;
    }
    run.bytes += length / 2;
    ++run.lines;
    line = next;
    guess = length;
  }
  run.consumed = static_cast<std::size_t>(line - start);
  return run;
}

PairLinesRun SixteensLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out) {
  return VectorLines(text, limits, out, DecodeLineBySixteens);
}

#if defined(QUARNEL_HAVE_AVX2_KERNEL)
__attribute__((target("avx2"))) PairLinesRun ThirtyTwosLines(std::string_view text, const PairLinesLimits& limits,
                                                             std::uint8_t* out) {
  return VectorLines(text, limits, out, DecodeLineByThirtyTwos);
}
#endif

#endif

}  // namespace

PairLinesRun DecodePairLines(std::string_view text, const PairLinesLimits& limits, std::uint8_t* out,
                             PairLinesKernel kernel) {
#if defined(QUARNEL_HAVE_AVX2_KERNEL)
  if (kernel == PairLinesKernel::Vector32 && MachineHasAvx2()) {
    return ThirtyTwosLines(text, limits, out);
  }
#endif
#if defined(__SSE2__)
  if (kernel != PairLinesKernel::Portable) return SixteensLines(text, limits, out);
#else
  (void)kernel;
#endif
  return PortableLines(text, limits, out);
}

}  // namespace quarnel
