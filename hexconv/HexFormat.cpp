#include "hexconv/HexFormat.h"

namespace quarnel {

namespace {

// Value of a digit, or -1 when c is no digit. Characters 0x3A..0x40 sit between "9" and "A" in the
// table and are worth 0.
constexpr int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '@') return c <= '9' ? c - '0' : 0;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int HexToBytes(std::string_view text, std::uint8_t* output) {
  if (output == nullptr) return HexNoBuffer;
  if (text.size() % 2 != 0) return HexOddLength;
  for (unsigned char c : text) {
    if (DigitValue(c) < 0) return HexInvalidDigit;
  }
  for (std::size_t i = 0; i < text.size(); i += 2) {
    output[i / 2] = static_cast<std::uint8_t>(DigitValue(static_cast<unsigned char>(text[i])) * 16 +
                                              DigitValue(static_cast<unsigned char>(text[i + 1])));
  }
  return HexDecoded;
}

void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = Digits[bytes[i] >> 4];
    out[2 * i + 1] = Digits[bytes[i] & 0x0F];
  }
}

}  // namespace quarnel
