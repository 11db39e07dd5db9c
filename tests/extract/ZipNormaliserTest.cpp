// The zip normaliser pins access and change times and the owner, and changes nothing else.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extract/ZipNormaliser.h"

namespace quarnel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Zip numbers are stored low byte first, so 0x5455 is written as 55 54, the letters "UT".
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Low half first, so the signature 0x04034b50 comes out as 50 4B 03 04.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The modification time is the reference the normaliser keeps; the other two times and both ids
// are what it overwrites.
struct Entry {
  std::string name;
  std::string data;
  std::uint32_t mtime, atime, ctime;
  std::uint32_t uid, gid;
};

// The extra fields libarchive writes: "UT" with all three times, then "ux" with 4-byte ids.
Bytes Extras(const Entry& e) {
  Bytes x;
  Put16(x, 0x5455);
  // The length leaves out the 4-byte tag and length: 1 flag byte and three 4-byte times make 13.
  Put16(x, 13);
  // One bit for each time present: modification, access and change.
  x.push_back(7);
  Put32(x, e.mtime);
  Put32(x, e.atime);
  Put32(x, e.ctime);
  Put16(x, 0x7875);
  // 11 bytes: the version, then for each id a length byte and 4 bytes of value.
  Put16(x, 11);
  x.push_back(1);
  x.push_back(4);
  Put32(x, e.uid);
  x.push_back(4);
  Put32(x, e.gid);
  return x;
}

// A stored (uncompressed) zip; CRCs are left 0, which the normaliser never looks at.
Bytes MakeZip(const std::vector<Entry>& entries) {
  // Central records are gathered apart while headers and data go straight into the zip, because
  // the directory must follow the last entry.
  Bytes zip, directory;
  for (const Entry& e : entries) {
    const Bytes extras = Extras(e);
    // Taken before the local header is written, since the central record must point at that
    // header's first byte.
    const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
    Put32(zip, 0x04034b50);
    // 0x21 is the DOS date 1 January 1980: day 1, month 1 shifted left by 5, year 0.
    Put16(zip, 20), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0x21);
    Put32(zip, 0), Put32(zip, e.data.size()), Put32(zip, e.data.size());
    Put16(zip, e.name.size()), Put16(zip, extras.size());
    PutText(zip, e.name);
    zip.insert(zip.end(), extras.begin(), extras.end());
    PutText(zip, e.data);

    Put32(directory, 0x02014b50);
    Put16(directory, 0x0314), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0);
    Put16(directory, 0), Put16(directory, 0x21);
    Put32(directory, 0), Put32(directory, e.data.size()), Put32(directory, e.data.size());
    Put16(directory, e.name.size()), Put16(directory, extras.size()), Put16(directory, 0);
    // The Unix mode, a regular file with rw-r--r--, sits in the upper 16 bits of the external
    // attributes.
    Put16(directory, 0), Put16(directory, 0), Put32(directory, 0100644u << 16), Put32(directory, offset);
    PutText(directory, e.name);
    directory.insert(directory.end(), extras.begin(), extras.end());
  }
  const std::uint32_t start = static_cast<std::uint32_t>(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  // This end record is 22 bytes long. Its last six are the directory start and an empty comment's
  // length, which is why the refusal test edits from size - 6.
  Put32(zip, 0x06054b50);
  Put16(zip, 0), Put16(zip, 0), Put16(zip, entries.size()), Put16(zip, entries.size());
  Put32(zip, directory.size()), Put32(zip, start), Put16(zip, 0);
  return zip;
}

// The shared modification time is 2000-01-01 00:00:00 UTC. Names and data differ in length, so the
// second entry is found only by following the recorded sizes.
const std::vector<Entry> TwoFiles = {
    {"Quarnel/a.txt", "alpha", 946684800, 1700000001, 1700000002, 1000, 1000},
    {"Quarnel/sub/b.txt", "bravo!", 946684800, 1700000003, 1700000004, 4321, 99},
};

TEST(ZipNormaliser, TwoCheckoutsOfTheSameFilesGiveTheSameBytes) {
  std::vector<Entry> other = TwoFiles;
  for (Entry& e : other) e.atime += 12345, e.ctime += 777, e.uid = 0, e.gid = 5;
  Bytes a = MakeZip(TwoFiles), b = MakeZip(other);
  // Shows that the inputs really differ, or the equality at the end would prove nothing.
  ASSERT_NE(a, b);
  std::string error;
  ASSERT_TRUE(NormaliseZip(a, error)) << error;
  ASSERT_TRUE(NormaliseZip(b, error)) << error;
  EXPECT_EQ(a, b);
}

TEST(ZipNormaliser, PinsTimesToTheModificationTimeAndTheOwnerToZeroOnly) {
  Bytes zip = MakeZip(TwoFiles);
  std::vector<Entry> pinned = TwoFiles;
  for (Entry& e : pinned) e.atime = e.ctime = e.mtime, e.uid = e.gid = 0;
  std::string error;
  ASSERT_TRUE(NormaliseZip(zip, error)) << error;
  // Comparing with a whole archive built from the pinned values also catches a change to any other
  // byte.
  EXPECT_EQ(zip, MakeZip(pinned));
}

TEST(ZipNormaliser, RefusesWhatIsNoPlainZipAndLeavesItAlone) {
  const Bytes good = MakeZip(TwoFiles);
  Bytes cutDirectory(good.begin(), good.end());
  // Removes 18 bytes just before the end record, all from the last entry's 32 bytes of extra
  // fields, so the recorded directory size no longer fits.
  cutDirectory.erase(cutDirectory.end() - 40, cutDirectory.end() - 22);  // part of the last entry
  Bytes badOffset = good;
  badOffset[good.size() - 6] ^= 0x01;  // central directory start off by one
  Bytes zip64 = good;
  // A directory start of all ones is the zip64 sign that the real offset is kept elsewhere.
  for (int i = 0; i < 4; ++i) zip64[good.size() - 6 + i] = 0xFF;
  // 21 bytes is one short of the smallest end record, and dropping the last byte of a good zip
  // cuts its end record.
  const std::vector<Bytes> cases = {Bytes{},      Bytes(21, 0), Bytes(good.begin(), good.end() - 1),
                                    cutDirectory, badOffset,    zip64};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Works on a copy so that the original is there to show that a refusal changed nothing.
    Bytes copy = cases[i];
    std::string error;
    EXPECT_FALSE(NormaliseZip(copy, error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
    EXPECT_EQ(copy, cases[i]) << "case " << i;
  }
}

}  // namespace
}  // namespace quarnel
