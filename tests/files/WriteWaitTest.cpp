// The writers' wait on a pipe whose reader stalls or leaves: the wait is asked while the pipe is full
// and can give the write up, which the writer reports as given up, never as the destination's error;
// a reader that leaves is the destination's error (EPIPE), whatever the wait says.

#include "files/WriteWait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "files/BinaryFileWriter.h"
#include "files/FileError.h"
#include "files/TextFile.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Watchdog.h"

namespace quarnel {
namespace {

using test::RunInChild;

enum Result { GivenUp = 1, PipeError = 2, Other = 3 };

// Writes far more than a pipe holds to fifo, asking the wait; the writer's result as a Result.
int WriteThrough(bool textWriter, const std::string& fifo, WriteWait wait) {
  const std::string bytes(1 << 20, 'x');
  if (textWriter) {
    TextFileWriter out;
    if (!out.Open(fifo, std::move(wait))) return Other;
    if (out.WriteVerbatim(bytes) && out.Close()) return 0;
    if (out.GaveUp()) return GivenUp;
    return out.ErrorNumber() == EPIPE ? PipeError : Other;
  }
  BinaryFileWriter out;
  if (!out.Open(fifo, std::move(wait))) return Other;
  try {
    out.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
  } catch (const WriteGivenUp&) {
    return GivenUp;
  } catch (const FileError& error) {
    return std::string(error.what()).find(std::strerror(EPIPE)) != std::string::npos ? PipeError : Other;
  }
}

TEST(WriteWaitTest, StalledReaderIsWaitedForUntilTheWaitGivesUpAndALeavingOneIsAPipeError) {
  test::TempFolder folder{"writewait"};
  ASSERT_TRUE(folder.Made());
  const std::string fifo = test::FileKinds(folder.Path().string()).Fifo("fifo");
  for (bool textWriter : {true, false}) {
    for (bool readerLeaves : {false, true}) {
      const auto outcome = RunInChild([&] {
        std::signal(SIGPIPE, SIG_IGN);
        int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0) return 10;
        int asked = 0;
        WriteWait wait([&] {
          // The pipe is full: the reader never reads, or closes its end now.
          if (readerLeaves && reader >= 0) {
            ::close(reader);
            reader = -1;
          }
          return ++asked < 3;
        });
        const int result = WriteThrough(textWriter, fifo, std::move(wait));
        // A stalled write is asked about three times; a broken pipe ends the wait after the first.
        return result + (asked == (readerLeaves ? 1 : 3) ? 0 : 20);
      });
      const std::string which = std::string(textWriter ? "text" : "binary") + (readerLeaves ? ", reader leaves" : "");
      ASSERT_TRUE(outcome.finished) << which << ": the write hung";
      EXPECT_EQ(outcome.exitCode, readerLeaves ? PipeError : GivenUp) << which;
    }
  }
}

}  // namespace
}  // namespace quarnel
