// Opening never blocks: sources only when they are regular files, destinations without waiting for a
// FIFO's reader, devices as they are. Every case that could hang runs in a child process under a
// watchdog, so a regression fails here in seconds.
#include "files/OpenFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "files/BinaryFileReader.h"
#include "files/BinaryFileWriter.h"
#include "files/FileError.h"
#include "files/FileFacts.h"
#include "files/TextFile.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::RunInChild;
using test::WriteBytes;

class OpenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Made());
    WriteBytes(PathOf("file"), "bytes");
    kinds_.Fifo("fifo");
    kinds_.Folder("folder");
    kinds_.Link("link to file", PathOf("file"));
    kinds_.Link("link to fifo", PathOf("fifo"));
  }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  test::TempFolder folder_{"open"};
  test::FileKinds kinds_{folder_.Path().string()};
};

// The errno an open leaves, as a child's exit code: 0 when the open succeeded.
int ErrorOf(int fd) {
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

struct SourceCase {
  const char* path;  // inside the test's folder unless absolute
  int error;         // 0: opens
};

TEST_F(OpenFileTest, OnlyRegularFilesOpenAsSourcesAndNothingWaits) {
  const SourceCase cases[] = {
      {"file", 0},      {"link to file", 0},      {"missing", ENOENT},   {"folder", EISDIR},
      {"fifo", EINVAL}, {"link to fifo", EINVAL}, {"/dev/zero", EINVAL}, {"/dev/null", EINVAL},
  };
  for (const SourceCase& c : cases) {
    const std::string path = c.path[0] == '/' ? c.path : PathOf(c.path);
    const auto outcome = RunInChild([&] { return ErrorOf(OpenSource(path)); });
    ASSERT_TRUE(outcome.finished) << c.path << ": the open hung";
    EXPECT_EQ(outcome.exitCode, c.error) << c.path;
  }
}

// Every reader of the program refuses a FIFO without a writer and /dev/zero at once: opened as a file,
// the one would wait in open() for ever and the other would never end.
TEST_F(OpenFileTest, EveryReaderRefusesWhatCouldHoldIt) {
  const std::function<bool(const std::string&)> readers[] = {
      [](const std::string& p) {
        TextFileReader r;
        return r.Open(p);
      },
      [](const std::string& p) {
        BinaryFileReader r;
        return r.Open(p);
      },
      [](const std::string& p) { return FileSizeOf(p).has_value(); },
  };
  for (const std::string& path : {PathOf("fifo"), std::string("/dev/zero")}) {
    for (std::size_t i = 0; i < std::size(readers); ++i) {
      const auto outcome = RunInChild([&] { return readers[i](path) ? 1 : 0; });
      ASSERT_TRUE(outcome.finished) << "reader " << i << " hung on " << path;
      EXPECT_EQ(outcome.exitCode, 0) << "reader " << i << " opened " << path;
    }
    const auto outcome = RunInChild([&] { return readers[0](PathOf("file")) ? 0 : 1; });
    EXPECT_EQ(outcome.exitCode, 0);
  }
}

struct DestinationCase {
  const char* path;
  int error;
};

TEST_F(OpenFileTest, DestinationsOpenWithoutWaiting) {
  const DestinationCase cases[] = {
      {"file", 0},     {"new file", 0},         {"link to file", 0}, {"/dev/null", 0},         {test::FullDevice, 0},
      {"fifo", ENXIO}, {"link to fifo", ENXIO}, {"folder", EISDIR},  {"missing/file", ENOENT},
  };
  for (const DestinationCase& c : cases) {
    const std::string path = c.path[0] == '/' ? c.path : PathOf(c.path);
    const auto outcome = RunInChild([&] { return ErrorOf(OpenDestination(path)); });
    ASSERT_TRUE(outcome.finished) << c.path << ": the open hung";
    EXPECT_EQ(outcome.exitCode, c.error) << c.path;
  }
  EXPECT_EQ(ReadBytes(PathOf("file")), "") << "a regular destination is cut to nothing";
  EXPECT_EQ(ReadBytes(PathOf("new file")), "");
}

TEST_F(OpenFileTest, EveryWriterRefusesAFifoWithoutAReaderAndAFolder) {
  const std::function<bool(const std::string&)> writers[] = {
      [](const std::string& p) {
        TextFileWriter w;
        return w.Open(p);
      },
      [](const std::string& p) {
        BinaryFileWriter w;
        return w.Open(p);
      },
  };
  for (const std::string& path : {PathOf("fifo"), PathOf("folder")}) {
    for (std::size_t i = 0; i < std::size(writers); ++i) {
      const auto outcome = RunInChild([&] { return writers[i](path) ? 1 : 0; });
      ASSERT_TRUE(outcome.finished) << "writer " << i << " hung on " << path;
      EXPECT_EQ(outcome.exitCode, 0) << "writer " << i << " opened " << path;
    }
  }
}

// With a reader at the other end, a FIFO is an ordinary destination: the descriptor waits as usual,
// so nothing is lost to a full pipe.
TEST_F(OpenFileTest, AFifoWithAReaderTakesEveryByte) {
  const std::string fifo = PathOf("fifo");
  constexpr std::size_t total = 1 << 20;  // far more than a pipe holds
  const auto outcome = RunInChild([&] {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return 10;
    std::thread drain([reader] {
      std::size_t got = 0;
      char buffer[4096];
      while (got < total) {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        // Nothing yet (or no writer yet, which reads as an end): the watchdog ends a wait too long.
        if (n > 0) got += static_cast<std::size_t>(n);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::_exit(got == total ? 0 : 11);
    });
    const int fd = OpenDestination(fifo);
    if (fd < 0 || (::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0) return 12;
    const std::string chunk(total, 'x');
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(total)) return 13;
    drain.join();
    return 14;
  });
  ASSERT_TRUE(outcome.finished) << "the write hung";
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST_F(OpenFileTest, DeviceDestinationsAreWrittenAsTheyAreAndAFullDiskShows) {
  TextFileWriter toNull;
  ASSERT_TRUE(toNull.Open("/dev/null"));
  EXPECT_TRUE(toNull.Write("text\n"));
  EXPECT_TRUE(toNull.Close());

  TextFileWriter toFull;
  ASSERT_TRUE(toFull.Open(test::FullDevice));
  toFull.Write("text\n");
  EXPECT_FALSE(toFull.Close());
  EXPECT_EQ(toFull.ErrorNumber(), ENOSPC);

  BinaryFileWriter binary;
  ASSERT_TRUE(binary.Open(test::FullDevice));
  const std::uint8_t byte = 1;
  EXPECT_THROW(binary.Write(&byte, 1), FileError);
}

}  // namespace
}  // namespace quarnel
