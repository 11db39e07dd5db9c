/*
 * Overwrites the access and change times and the owner and group ids in a zip's extra fields, so
 * these no longer vary between archives. It finds the end record, walks the central directory from
 * there, and checks each entry together with its local header while collecting patches. The
 * patches are applied only after every entry has passed; until then a failure just sets the error
 * text. No length changes, so every offset in the archive stays valid.
 */
#include "extract/ZipNormaliser.h"

#include <cstddef>

namespace quarnel {

namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t EndRecordSignature = 0x06054b50;
constexpr std::size_t LocalHeaderLength = 30;
constexpr std::size_t CentralHeaderLength = 46;
constexpr std::size_t EndRecordLength = 22;
constexpr std::uint16_t TimestampField = 0x5455;
constexpr std::uint16_t OwnerField = 0x7875;

// Zip numbers are little-endian. Neither reader checks bounds, so callers first make sure the
// bytes exist.
std::uint32_t Read16(const std::vector<std::uint8_t>& z, std::size_t at) { return z[at] | (z[at + 1] << 8); }

std::uint32_t Read32(const std::vector<std::uint8_t>& z, std::size_t at) {
  // The top byte is widened to unsigned before the shift, as it would otherwise reach the sign bit
  // of an int.
  return z[at] | (z[at + 1] << 8) | (z[at + 2] << 16) | (static_cast<std::uint32_t>(z[at + 3]) << 24);
}

// A change to make once the whole archive has been checked, so that a refused zip stays untouched.
struct Patch {
  std::size_t at;
  std::size_t length;
  std::size_t copyFrom;  // SIZE_MAX: fill with zeros
};

// Extra fields occupy [begin, end). Adds the patches they need; false when a field overruns.
bool PlanExtraFields(const std::vector<std::uint8_t>& z, std::size_t begin, std::size_t end,
                     std::vector<Patch>& patches) {
  std::size_t at = begin;
  while (at + 4 <= end) {
    const std::uint32_t id = Read16(z, at);
    const std::size_t length = Read16(z, at + 2);
    const std::size_t data = at + 4;
    if (data + length > end) return false;
    if (id == TimestampField && length >= 1) {
      // Flags, then a 4-byte time for each flag bit set, in the order modification, access, change.
      const std::uint8_t flags = z[data];
      std::size_t time = data + 1;
      // Stays SIZE_MAX when the field has no modification time; the other times are then filled
      // with zeros.
      std::size_t modification = SIZE_MAX;
      // The length is tested as well as the flags, because a central directory copy may flag three
      // times yet hold only the first. With flags 7 and length 13 the times lie at data + 1, + 5
      // and + 9, and the last two take the first one's value; with length 5 the loop ends after
      // the first.
      for (int bit = 0; bit < 3 && time + 4 <= data + length; ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        if (bit == 0) {
          modification = time;
        } else {
          patches.push_back({time, 4, modification});
        }
        time += 4;
      }
    } else if (id == OwnerField && length >= 1) {
      // Version, then the owner's size and bytes, then the group's size and bytes.
      std::size_t p = data + 1;
      for (int part = 0; part < 2 && p < data + length; ++part) {
        const std::size_t n = z[p];
        if (p + 1 + n > data + length) return false;
        // Only the id's bytes are zeroed; its size byte stays, so the field still parses.
        patches.push_back({p + 1, n, SIZE_MAX});
        p += 1 + n;
      }
    }
    at = data + length;
  }
  // One to three leftover bytes cannot hold a field header, so they make the area invalid.
  return at == end;
}

}  // namespace

bool NormaliseZip(std::vector<std::uint8_t>& zip, std::string& error) {
  const std::vector<std::uint8_t>& z = zip;
  if (z.size() < EndRecordLength) {
    error = "too short to be a zip";
    return false;
  }
  // The end record sits at the very end unless a comment follows it; search back over a comment.
  std::size_t end = SIZE_MAX;
  // The decrement in the condition makes the first position tried size - 22, where a record
  // without a comment starts. The comment length must reach exactly to the end of the file, so a
  // chance signature inside a comment is unlikely to match.
  for (std::size_t at = z.size() - EndRecordLength + 1; at-- > 0;) {
    if (Read32(z, at) == EndRecordSignature && at + EndRecordLength + Read16(z, at + 20) == z.size()) {
      end = at;
      break;
    }
    // The comment length is a 16-bit number, so the record cannot start any further back.
    if (z.size() - at > EndRecordLength + 0xFFFF) break;
  }
  if (end == SIZE_MAX) {
    error = "no end of central directory record";
    return false;
  }
  const std::size_t entries = Read16(z, end + 10);
  const std::size_t directorySize = Read32(z, end + 12);
  const std::size_t directoryStart = Read32(z, end + 16);
  if (Read16(z, end + 4) != 0 || Read16(z, end + 6) != 0 || entries != Read16(z, end + 8)) {
    error = "a zip spread over several disks";
    return false;
  }
  // Values of all ones are the markers by which zip64 moves the real number elsewhere.
  if (entries == 0xFFFF || directoryStart == 0xFFFFFFFF || directoryStart + directorySize > end) {
    error = "a zip64 archive or a damaged central directory";
    return false;
  }

  std::vector<Patch> patches;
  std::size_t at = directoryStart;
  for (std::size_t i = 0; i < entries; ++i) {
    if (at + CentralHeaderLength > end || Read32(z, at) != CentralHeaderSignature) {
      error = "damaged central directory entry " + std::to_string(i + 1);
      return false;
    }
    const std::size_t nameLength = Read16(z, at + 28);
    const std::size_t extraLength = Read16(z, at + 30);
    const std::size_t commentLength = Read16(z, at + 32);
    const std::size_t local = Read32(z, at + 42);
    const std::size_t extraStart = at + CentralHeaderLength + nameLength;
    // Name, extra fields and comment follow the fixed header in this order, and all must end
    // before the end record.
    if (extraStart + extraLength + commentLength > end || local == 0xFFFFFFFF ||
        !PlanExtraFields(z, extraStart, extraStart + extraLength, patches)) {
      error = "damaged central directory entry " + std::to_string(i + 1);
      return false;
    }
    if (local + LocalHeaderLength > directoryStart || Read32(z, local) != LocalHeaderSignature) {
      error = "damaged local header of entry " + std::to_string(i + 1);
      return false;
    }
    // The local header has its own name and extra lengths, which can differ from the central ones,
    // so its fields are planned separately.
    const std::size_t localExtra = local + LocalHeaderLength + Read16(z, local + 26);
    const std::size_t localExtraEnd = localExtra + Read16(z, local + 28);
    if (localExtraEnd > directoryStart || !PlanExtraFields(z, localExtra, localExtraEnd, patches)) {
      error = "damaged local header of entry " + std::to_string(i + 1);
      return false;
    }
    at = extraStart + extraLength + commentLength;
  }

  for (const Patch& p : patches) {
    for (std::size_t k = 0; k < p.length; ++k) {
      zip[p.at + k] = p.copyFrom == SIZE_MAX ? 0 : zip[p.copyFrom + k];
    }
  }
  return true;
}

}  // namespace quarnel
