/*
 * Decodes payload text line by line into a caller's buffer of known size, stopping at the first
 * line that is malformed or would not fit. Bytes of earlier lines stay written after a failure.
 */
#include "extract/PayloadDecoder.h"

#include "hexconv/HexFormat.h"

namespace quarnel {

PayloadDecodeOutcome DecodePayload(std::string_view lines, std::size_t size, std::uint8_t* output,
                                   std::string& digits) {
  PayloadDecodeOutcome outcome;
  std::size_t written = 0;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start <= lines.size()) {
    std::size_t end = lines.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = lines.size();
    ++lineNumber;
    digits.assign(lines.substr(start, end - start));
    start = end + 1;
    if (digits.size() % 2 != 0) {
      outcome = {PayloadDecodeResult::BadLine, lineNumber};
      break;
    }
    // Checked before decoding, so HexToBytes cannot write past output. written never exceeds size,
    // so the subtraction cannot wrap.
    if (digits.size() / 2 > size - written) {
      outcome = {PayloadDecodeResult::WrongLength, lineNumber};
      break;
    }
    if (HexToBytes(digits, output + written) != HexDecoded) {
      outcome = {PayloadDecodeResult::BadLine, lineNumber};
      break;
    }
    written += digits.size() / 2;
  }
  // Too few digits show only at the end, where no single line is to blame.
  if (outcome.result == PayloadDecodeResult::Decoded && written != size) {
    outcome = {PayloadDecodeResult::WrongLength, 0};
  }
  digits.clear();
  return outcome;
}

}  // namespace quarnel
