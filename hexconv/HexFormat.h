#pragma once
// The hex text format: byte pairs as upper-case digits, and their decoding. No Qt here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

inline constexpr std::string_view HexHeader = "KVR_Hex1.0";
inline constexpr std::string_view HexEndMarker = "ZZ";
// The most characters of a header or name line that a reader takes in; the rest of a longer line is
// skipped, so a huge file without line breaks costs no more than a short one.
inline constexpr std::size_t HexHeaderLineLimit = 1'022;

enum HexToBytesResult : int {
  HexDecoded = 0,       // text.size() / 2 bytes written
  HexNoBuffer = 1,      // output was null; nothing done
  HexOddLength = 2,     // nothing written
  HexInvalidDigit = 3,  // a character outside the table; nothing written
};

// The name line recorded for a source at path: its last component (after the last "/" or "\"), with
// every control character (0x00-0x1F, 0x7F) replaced by "_". The line only proposes a name, so nothing
// is lost, and no name can break the line or end the file early.
std::string NameLineOf(const std::string& path);

// Decodes digit pairs (no line breaks) into output, which holds at least text.size() / 2 bytes.
// "0".."9", "A".."F", "a".."f" and the seven characters between "9" and "A" (worth 0) are digits.
int HexToBytes(std::string_view text, std::uint8_t* output);

// Writes 2 * count upper-case digits for bytes into out.
void BytesToHex(const std::uint8_t* bytes, std::size_t count, char* out);
// The same through a table alone, on any machine: the portable kernel's, and the tail of the others.
void PortableBytesToHex(const std::uint8_t* bytes, std::size_t count, char* out);

// Decodes pairs digit pairs from text into out, as HexToBytes does, but in one pass and without
// checking first: out receives pairs bytes whatever the text holds. True when every character was a
// digit; on false the bytes are meaningless and the caller discards them.
bool DecodePairs(const char* text, std::size_t pairs, std::uint8_t* out);

}  // namespace quarnel
