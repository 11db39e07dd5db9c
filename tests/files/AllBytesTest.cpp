// The read and write loops every reader and writer shares: how much a read waits for, where a transfer
// at an offset leaves the descriptor, and that a destination taking nothing is never waited on unasked.
#include "files/AllBytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

// A pipe whose ends are both open and non-blocking: a read that wants more than has come, or a write
// into a full pipe, answers EAGAIN at once instead of waiting.
class Pipe {
 public:
  Pipe() { ok_ = ::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) == 0; }
  ~Pipe() {
    if (ok_) {
      ::close(fds_[0]);
      ::close(fds_[1]);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Made() const { return ok_; }
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

// A reader of a pipe takes what has come (Fill::FirstBytes: the text reader, which must not sit on a
// pipe for more than a line); Fill::Whole goes on for the rest, so that a binary reader gets whole
// blocks, and here meets the empty pipe.
TEST(AllBytesTest, AReadTakesWhatHasComeOrWaitsForTheWhole) {
  const struct {
    Fill fill;
    int error;
  } cases[] = {{Fill::FirstBytes, 0}, {Fill::Whole, EAGAIN}};
  for (const auto& c : cases) {
    Pipe pipe;
    ASSERT_TRUE(pipe.Made());
    ASSERT_EQ(::write(pipe.WriteEnd(), "hello", 5), 5);
    char buffer[100];
    std::size_t got = 0;
    EXPECT_EQ(ReadAll(pipe.ReadEnd(), buffer, sizeof buffer, got, c.fill), c.error);
    EXPECT_EQ(std::string(buffer, got), "hello");
  }
}

// Without a wait to ask, a destination that takes nothing for now is the caller's error, never a poll
// that nobody can stop.
TEST(AllBytesTest, AFullPipeIsAnErrorUnlessAWaitIsGiven) {
  Pipe pipe;
  ASSERT_TRUE(pipe.Made());
  const std::string bytes(std::size_t{1} << 20, 'x');  // far more than a pipe holds
  EXPECT_EQ(WriteAll(pipe.WriteEnd(), bytes.data(), bytes.size()), EAGAIN);
}

// At an offset (the rewrite in place, the read-back) the descriptor's position stays where it was; at
// the position it moves on by what went.
TEST(AllBytesTest, AnOffsetLeavesThePositionAlone) {
  test::TempFolder folder{"allbytes"};
  ASSERT_TRUE(folder.Made());
  const std::string path = folder.PathOf("file");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WriteAll(fd, "abcdef", 6), 0);
  EXPECT_EQ(WriteAll(fd, "XY", 2, 2), 0);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
  char buffer[4];
  std::size_t got = 0;
  EXPECT_EQ(ReadAll(fd, buffer, sizeof buffer, got, Fill::Whole, 1), 0);
  EXPECT_EQ(std::string(buffer, got), "bXYe");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  EXPECT_EQ(ReadAll(fd, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "ef");  // the end of the file came first
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
  ::close(fd);
  EXPECT_EQ(test::ReadBytes(path), "abXYef");
}

}  // namespace
}  // namespace quarnel
