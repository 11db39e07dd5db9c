#include "hexconv/HexFormat.h"

#include <array>
#include <cstring>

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

bool AllDigits(std::string_view text) {
  std::uint8_t seen = 0;
  for (unsigned char c : text) seen |= DigitValues[c];
  return (seen & NoDigit) == 0;
}

}  // namespace

int HexToBytes(std::string_view text, std::uint8_t* output) {
  if (output == nullptr) return HexNoBuffer;
  if (text.size() % 2 != 0) return HexOddLength;
  if (!AllDigits(text)) return HexInvalidDigit;
  DecodePairs(text.data(), text.size() / 2, output);
  return HexDecoded;
}

void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
  for (std::size_t i = 0; i < count; ++i) std::memcpy(out + 2 * i, Pairs[bytes[i]].data(), 2);
}

bool DecodePairs(const char* text, std::size_t pairs, std::uint8_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  std::uint8_t seen = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    std::uint8_t high = DigitValues[in[2 * i]];
    std::uint8_t low = DigitValues[in[2 * i + 1]];
    seen |= high | low;
    out[i] = static_cast<std::uint8_t>((high << 4) | low);
  }
  return (seen & NoDigit) == 0;
}

}  // namespace quarnel
