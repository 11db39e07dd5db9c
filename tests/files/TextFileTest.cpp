#include "files/TextFile.h"

#include "tests/support/FileKinds.h"
#include "tests/support/ReadLine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  test::TempFolder folder_{"textio"};
};

TEST_F(TextFileTest, WriterTurnsEveryLineFeedIntoCarriageReturnLineFeed) {
  TextFileWriter w;
  ASSERT_TRUE(w.Open(PathOf("a.txt")));
  ASSERT_TRUE(w.Write("one\ntwo\r\n\n"));
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(ReadBytes(PathOf("a.txt")), "one\r\ntwo\r\r\n\r\n");
}

TEST_F(TextFileTest, WriterKeepsPairsWholeAcrossItsBuffer) {
  // Enough lines that many buffer boundaries fall between a CR and its LF.
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "ab\n";
  TextFileWriter w;
  ASSERT_TRUE(w.Open(PathOf("big.txt")));
  ASSERT_TRUE(w.Write(text));
  ASSERT_TRUE(w.Close());
  std::string expected;
  for (int i = 0; i < 50000; ++i) expected += "ab\r\n";
  EXPECT_EQ(ReadBytes(PathOf("big.txt")), expected);
}

// A line feed that finds its buffer with one byte left, none, or two: the CR LF pair it becomes must
// reach the file whole and in place. Text of (buffer size + offset) bytes, then a line feed.
TEST_F(TextFileTest, WriterKeepsAPairWholeAtItsBuffersExactEnd) {
  constexpr std::size_t WriterBuffer = std::size_t{128} * 1024;
  for (const long offset : {-2L, -1L, 0L, 1L}) {
    const std::string run(WriterBuffer + static_cast<std::size_t>(offset), 'x');
    TextFileWriter w;
    ASSERT_TRUE(w.Open(PathOf("edge.txt")));
    ASSERT_TRUE(w.Write(run + "\nz"));
    ASSERT_TRUE(w.Close());
    // Compared whole, not printed: a failure would print a quarter of a megabyte.
    EXPECT_TRUE(ReadBytes(PathOf("edge.txt")) == run + "\r\nz") << "buffer size " << offset;
  }
}

TEST_F(TextFileTest, WriterReportsAFullDisk) {
  TextFileWriter w;
  ASSERT_TRUE(w.Open(test::FullDevice));
  w.Write("data\n");
  EXPECT_FALSE(w.Close());
  EXPECT_NE(w.ErrorNumber(), 0);
  // Once a write has failed the writer stays failed: it takes nothing more as written.
  TextFileWriter failed;
  ASSERT_TRUE(failed.Open(test::FullDevice));
  failed.Write("data\n");
  EXPECT_FALSE(failed.Flush());
  EXPECT_FALSE(failed.Write("more\n"));
}

TEST_F(TextFileTest, WriterCannotOpenInAMissingFolder) {
  TextFileWriter w;
  EXPECT_FALSE(w.Open(PathOf("no/such/folder.txt")));
  EXPECT_FALSE(w.Write("x"));
}

TEST_F(TextFileTest, ReaderDropsCarriageReturnsAndStopsAtControlZ) {
  WriteBytes(PathOf("r.txt"),
             "ab\r\ncd\r\r\ne\x1A"
             "after\n");
  TextFileReader r;
  ASSERT_TRUE(r.Open(PathOf("r.txt")));
  std::vector<std::string> lines;
  std::string line;
  while (test::ReadLine(r, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "e"}));
  EXPECT_FALSE(r.ReadFailed());
}

TEST_F(TextFileTest, ReaderCutsLongLinesAndGoesOnWithTheNext) {
  WriteBytes(PathOf("l.txt"), std::string(5000, 'x') + "\nnext");
  TextFileReader r;
  ASSERT_TRUE(r.Open(PathOf("l.txt")));
  std::string line;
  ASSERT_TRUE(test::ReadLine(r, line, 10));
  EXPECT_EQ(line, std::string(10, 'x'));
  ASSERT_TRUE(test::ReadLine(r, line, 10));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(test::ReadLine(r, line));
}

}  // namespace
}  // namespace quarnel
