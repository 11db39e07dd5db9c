#pragma once
// Build-time side of the payload: bytes to payload lines, and the C++ source that carries them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnel {

inline constexpr std::size_t PayloadBytesPerLine = 25;

// Payload lines for count bytes: 50 upper-case digits per line, a CR after every line but the last,
// which holds the remaining 2..50 digits. No bytes give an empty text.
std::string PayloadLines(const std::uint8_t* bytes, std::size_t count);

// A C++ source file defining EmbeddedPayload() with these lines as read-only data.
// size is the archive's byte count; lines must hold only digits and CRs.
std::string PayloadSourceFile(const std::string& lines, std::int32_t size);

}  // namespace quarnel
