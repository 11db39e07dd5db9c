#pragma once
// Payload lines back to the archive's bytes. No Qt here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

enum class PayloadDecodeResult {
  Decoded,      // exactly size bytes written
  BadLine,      // a line with an odd number of digits or a character that is no digit
  WrongLength,  // the lines hold more or fewer than 2 * size digits
};

struct PayloadDecodeOutcome {
  PayloadDecodeResult result = PayloadDecodeResult::Decoded;
  std::size_t line = 0;  // 1-based line of a BadLine or of the first digits beyond size; else 0
};

// Decodes payload lines (split at every CR or LF; empty lines yield nothing) into output[0, size),
// each line through HexToBytes. output holds at least size bytes and is never written beyond them.
// digits is the working text: it holds each line's digits in turn and is left empty.
PayloadDecodeOutcome DecodePayload(std::string_view lines, std::size_t size, std::uint8_t* output, std::string& digits);

}  // namespace quarnel
