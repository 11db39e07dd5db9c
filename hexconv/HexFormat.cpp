#include "hexconv/HexFormat.h"

#include <array>
#include <bit>
#include <cstring>

#include "files/FileFacts.h"
#include "hexconv/SixteenToHexSse2.h"

namespace quarnel {

namespace {

// Marks a character outside the table. It sits above the four value bits, so one OR over a line's
// values tells whether any of them was invalid.
constexpr std::uint8_t NoDigit = 0x10;

// Four-bit value of every character code. Codes 0x3A..0x40 lie between "9" and "A" in the decoding
// table and are worth 0; lower-case "a".."f" count like upper case.
constexpr std::array<std::uint8_t, 256> MakeDigitValues() {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    if (c >= '0' && c <= '9') {
      values[c] = static_cast<std::uint8_t>(c - '0');
    } else if (c >= 0x3A && c <= 0x40) {
      values[c] = 0;
    } else if (c >= 'A' && c <= 'F') {
      values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    } else {
      values[c] = NoDigit;
    }
  }
  return values;
}

constexpr std::array<std::uint8_t, 256> DigitValues = MakeDigitValues();

// The two digits of every byte value, high four bits first, so encoding is one copy per byte.
constexpr std::array<std::array<char, 2>, 256> MakePairs() {
  constexpr char Digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b) pairs[b] = {Digits[b >> 4], Digits[b & 0x0F]};
  return pairs;
}

constexpr std::array<std::array<char, 2>, 256> Pairs = MakePairs();

// The byte of every two-character pair, indexed by the pair read as one 16-bit word in the machine's
// byte order; PairInvalid is set when either character lies outside the table. One load per pair
// instead of two; the table is 128 KiB, of which a file of upper-case digits touches a few lines.
constexpr std::uint16_t PairInvalid = 0x100;

constexpr std::array<std::uint16_t, 65536> MakePairValues() {
  std::array<std::uint16_t, 65536> values{};
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      std::uint8_t high = DigitValues[first];
      std::uint8_t low = DigitValues[second];
      std::uint16_t value = ((high | low) & NoDigit) != 0 ? PairInvalid : static_cast<std::uint16_t>((high << 4) | low);
      int index = std::endian::native == std::endian::little ? first | (second << 8) : (first << 8) | second;
      values[index] = value;
    }
  }
  return values;
}

// Built on first use rather than by the compiler: some compilers give up on a constant expression
// of this size.
const std::array<std::uint16_t, 65536>& PairValues() {
  static const std::array<std::uint16_t, 65536> values = MakePairValues();
  return values;
}

bool AllDigits(std::string_view text) {
  std::uint8_t seen = 0;
  for (unsigned char c : text) seen |= DigitValues[c];
  return (seen & NoDigit) == 0;
}

}  // namespace

std::string NameLineOf(const std::string& path) {
  std::string name = FileNameOf(path);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  return name;
}

int HexToBytes(std::string_view text, std::uint8_t* output) {
  if (output == nullptr) return HexNoBuffer;
  if (text.size() % 2 != 0) return HexOddLength;
  if (!AllDigits(text)) return HexInvalidDigit;
  DecodePairs(text.data(), text.size() / 2, output);
  return HexDecoded;
}

void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) SixteenToHexSse2(bytes + i, out + 2 * i);
#endif
  PortableBytesToHex(bytes + i, count - i, out + 2 * i);
}

void PortableBytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
  std::size_t i = 0;
  // Four bytes make one eight-character store: stores, not lookups, bound this loop.
  for (; i + 4 <= count; i += 4) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint16_t pair;
      std::memcpy(&pair, Pairs[bytes[i + k]].data(), 2);
      word |= static_cast<std::uint64_t>(pair) << (std::endian::native == std::endian::little ? 16 * k : 48 - 16 * k);
    }
    std::memcpy(out + 2 * i, &word, 8);
  }
  for (; i < count; ++i) std::memcpy(out + 2 * i, Pairs[bytes[i]].data(), 2);
}

bool DecodePairs(const char* text, std::size_t pairs, std::uint8_t* out) {
  const std::array<std::uint16_t, 65536>& table = PairValues();
  std::uint16_t seen = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    std::uint16_t word;
    std::memcpy(&word, text + 2 * i, 2);
    std::uint16_t value = table[word];
    seen |= value;
    out[i] = static_cast<std::uint8_t>(value);
  }
  return (seen & PairInvalid) == 0;
}

}  // namespace quarnel
