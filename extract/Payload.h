#pragma once
// The archive the program carries: its own source tree as a zip, held as payload lines. No Qt here.

#include <cstdint>
#include <string_view>

namespace quarnel {

// Payload lines: upper-case digit pairs, 50 digits (25 bytes) per line, lines separated by a CR, the
// last line holding the rest and no CR. Only digits, CR and LF occur; lines hold 2 * size digits in all.
struct Payload {
  std::string_view lines;
  std::int32_t size = 0;  // bytes of the archive; 0 when the program was built without it
};

// The payload compiled into this program (read-only data), or an empty one in a build without it.
Payload EmbeddedPayload();

}  // namespace quarnel
