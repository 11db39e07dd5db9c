// The conversions at the edges of the file system: names that could break the format, things that are
// not regular files, links, and a first line that never ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;
using test::ChildOutcome;
using test::RunInChild;

using FileEdgesTest = HexTestDir;

// Line breaks, 0x1A (the text reader's end of file), the end marker after a line break: none of them
// may reach the name line, or the file would split or end early and convert back to other bytes.
TEST_F(FileEdgesTest, OddNamesRoundTripExactly) {
  struct Case {
    std::string name;
    std::string nameLine;
  };
  const std::vector<Case> cases = {
      {"a\nAB", "a_AB"},
      {"a\x1A"
       "b",
       "a_b"},
      {"a\nZZ", "a_ZZ"},
      {"a\rb", "a_b"},
      {"\r\n", "__"},
      {"tab\there", "tab_here"},
      {"del\x7F", "del_"},
      {"ZZ", "ZZ"},
      {"\x1B[2J", "_[2J"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    std::string source = RandomBytes(1'000, seed++);
    WriteBytes(PathOf(c.name), source);
    ScriptedHost there;
    ASSERT_EQ(ConvertBinToHex(there, PathOf(c.name), PathOf("out.hex.txt"), 25, false), Outcome::Completed);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), ExpectedHexFile(source, c.nameLine, 25)));
    ScriptedHost back;
    ASSERT_EQ(ConvertHexToBin(back, PathOf("out.hex.txt"), PathOf("back.bin"), false), Outcome::Completed);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("back.bin")), source));
    EXPECT_EQ(back.progress, "Process completed - Lines converted: 42 - Bin bytes written: 1000");
  }
}

// Sources that are not regular files are refused before they are read, in both directions; a named
// pipe without reader is refused as a destination. Run in a child: broken, each would block for ever.
TEST_F(FileEdgesTest, PipesAndDevicesNeverBlock) {
  kinds_.Fifo("fifo");
  WriteBytes(PathOf("a.bin"), "ab");
  WriteBytes(PathOf("a.hex.txt"), ExpectedHexFile("ab", "a.bin", 25));
  struct Case {
    bool toHex;
    std::string source;
    std::string destination;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {true, PathOf("fifo"), PathOf("out"), Outcome::SourceUnreadable},
      {false, PathOf("fifo"), PathOf("out"), Outcome::SourceUnreadable},
      {true, "/dev/zero", PathOf("out"), Outcome::SourceUnreadable},
      {false, "/dev/zero", PathOf("out"), Outcome::SourceUnreadable},
      {true, PathOf("a.bin"), PathOf("fifo"), Outcome::DestinationUnopenable},
      {false, PathOf("a.hex.txt"), PathOf("fifo"), Outcome::DestinationUnopenable},
      {true, PathOf("a.bin"), "/dev/null", Outcome::Completed},
  };
  for (const Case& c : cases) {
    ChildOutcome child = RunInChild([&] {
      ScriptedHost host;
      return static_cast<int>(c.toHex ? ConvertBinToHex(host, c.source, c.destination, 25, false)
                                      : ConvertHexToBin(host, c.source, c.destination, false));
    });
    ASSERT_TRUE(child.finished) << c.source << " -> " << c.destination << " did not end";
    EXPECT_EQ(child.exitCode, static_cast<int>(c.outcome)) << c.source << " -> " << c.destination;
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
}

// A folder is no file: no overwrite question, straight to the unable-to-open message. A dangling link
// is an existing destination: the question is asked, and a "no" leaves it a dangling link.
TEST_F(FileEdgesTest, FolderGoesStraightToUnableToOpenAndALinkIsAskedAbout) {
  WriteBytes(PathOf("a.bin"), "ab");
  kinds_.Folder("folder");
  for (bool toHex : {true, false}) {
    ScriptedHost host;
    Outcome outcome = toHex ? ConvertBinToHex(host, PathOf("a.bin"), PathOf("folder"), 25, true)
                            : ConvertHexToBin(host, PathOf("a.bin"), PathOf("folder"), true);
    EXPECT_EQ(outcome, Outcome::DestinationUnopenable);
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{"Unable to open / create file for writing:\n\n" + PathOf("folder") +
                                       "\n\nPlease make sure the disk is accessible."});
    EXPECT_EQ(host.progress, "Error opening / creating destination file.");
  }

  kinds_.DanglingLink("dangling");
  ScriptedHost host;
  host.answers = {MessageResult::Cancel};
  EXPECT_EQ(ConvertBinToHex(host, PathOf("a.bin"), PathOf("dangling"), 25, true), Outcome::Declined);
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes[0].text,
            "Destination file already exists:\n\n" + PathOf("dangling") + "\n\nOverwrite this file?");
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));
}

// Bytes this process has read so far, from /proc/self/io; nothing where that is not available.
std::optional<long long> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// A first line longer than the header is refused after its first piece: a file without line breaks
// is refused at once, whatever its size. Shown by the bytes read, on a 20 MB file and on a sparse
// file of a terabyte (which, read to its end, would take hours: hence the child and its watchdog).
TEST_F(FileEdgesTest, FirstLineIsJudgedAfterItsFirstPiece) {
  if (!BytesReadSoFar()) GTEST_SKIP() << "/proc/self/io is not readable here";
  {
    std::ofstream big(PathOf("big.hex.txt"), std::ios::binary);
    std::string chunk(1 << 20, 'A');
    for (int i = 0; i < 20; ++i) big << chunk;
  }
  int sparse = ::open(PathOf("sparse.hex.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(sparse, 0);
  bool haveSparse = ::ftruncate(sparse, 1LL << 40) == 0;
  ::close(sparse);
  for (const char* name : {"big.hex.txt", "sparse.hex.txt"}) {
    if (std::string(name) == "sparse.hex.txt" && !haveSparse) continue;
    ChildOutcome child = RunInChild([&] {
      ScriptedHost host;
      long long before = *BytesReadSoFar();
      Outcome outcome = ConvertHexToBin(host, PathOf(name), PathOf("out.bin"), false);
      long long read = *BytesReadSoFar() - before;
      if (outcome != Outcome::InvalidHeader) return 1;
      return read < (1 << 20) ? 0 : 2;  // the header's piece and the reader's buffer, not the file
    });
    ASSERT_TRUE(child.finished) << name << ": not refused in time";
    EXPECT_EQ(child.exitCode, 0) << name
                                 << (child.exitCode == 2 ? ": read to its end before it was refused" : ": not refused");
  }
}

// A 0x1A byte amid the usual lines, where the lines are decoded in bulk, ends the text there as
// anywhere: the bytes before it convert, those after it are neither converted nor read (bounded by
// the bytes read, on a 6 MB text with the byte after 300 KB).
TEST_F(FileEdgesTest, ControlZAmidTheUsualLinesEndsTheTextAndItsReading) {
  if (!BytesReadSoFar()) GTEST_SKIP() << "/proc/self/io is not readable here";
  const std::string source = RandomBytes(3'000'000, 26);
  std::string text = ExpectedHexFile(source, "cut.bin", 25);
  constexpr std::size_t LinesBefore = 6'000;  // data lines before the one cut short
  std::size_t at = 0;
  for (std::size_t line = 0; line < 2 + LinesBefore; ++line) at = text.find('\n', at) + 1;
  at += 10;  // five pairs into the line
  text[at] = '\x1A';
  WriteBytes(PathOf("cut.hex.txt"), text);
  ChildOutcome child = RunInChild([&] {
    ScriptedHost host;
    const long long before = *BytesReadSoFar();
    const Outcome outcome = ConvertHexToBin(host, PathOf("cut.hex.txt"), PathOf("cut.bin"), false);
    const long long read = *BytesReadSoFar() - before;
    if (outcome != Outcome::EndMarkerMissing) return 1;
    if (ReadBytes(PathOf("cut.bin")) != source.substr(0, 25 * LinesBefore + 5)) return 2;
    return read < static_cast<long long>(at) + (1 << 20) ? 0 : 3;  // the reader's buffer past it, not the rest
  });
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(child.exitCode, 0) << (child.exitCode == 1   ? "another outcome"
                                   : child.exitCode == 2 ? "other bytes"
                                                         : "read past the end");
}

// Through a pipe whose writer stays, a 0x1A ends the text without a read after it: the conversion
// ends, with or without more lines behind the byte. Run in a child: broken, it would wait for ever.
TEST_F(FileEdgesTest, ControlZEndsAPipedTextWithoutWaitingForMore) {
  std::string lines = "KVR_Hex1.0\r\npiped.bin\r\n";
  for (int line = 0; line < 40; ++line) lines += "00112233445566778899AABBCCDDEEFF0123456789ABCDEF01\r\r\n";
  for (const std::string& tail : {std::string("4142\x1A"), std::string("4142\x1A\r\r\n4344\r\r\nZZ"),
                                  std::string("4142\x1A") + std::string(70'000, '4')}) {
    ChildOutcome child = RunInChild([&] {
      int pipe[2];
      if (::pipe(pipe) != 0) return 1;
      ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
      const std::string text = lines + tail;
      if (::write(pipe[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
      ScriptedHost host;
      ConversionEnds ends;
      ends.source = pipe[0];
      ends.sourceName = "standard input";
      ends.destination = ::open(PathOf("piped.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ends.destinationName = PathOf("piped.bin");
      if (ConvertHexToBin(host, ends) != Outcome::EndMarkerMissing) return 2;
      return ReadBytes(PathOf("piped.bin")).size() == 40 * 25 + 2 ? 0 : 3;
    });
    ASSERT_TRUE(child.finished) << "waited for more after the 0x1A, " << tail.size() << " bytes behind the lines";
    EXPECT_EQ(child.exitCode, 0) << tail.size() << " bytes behind the lines";
  }
}

}  // namespace
}  // namespace quarnel
