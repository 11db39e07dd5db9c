// The command line's output file: a new file that takes the destination's place whole, or nothing.
#include "tools/OutputFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "tests/hexconv/HexTestDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"
#include "tools/StopSignals.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Temporary = OutputFile::Temporary;

// Both kinds of temporary file: the anonymous one where the file system has it, the named one elsewhere.
class OutputFileTest : public HexTestDir, public ::testing::WithParamInterface<Temporary> {
 protected:
  static void WriteAll(const OutputFile& output, const std::string& bytes) {
    ASSERT_EQ(::write(output.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::set<std::string> Names() const { return folder_.Names(); }
};

TEST_P(OutputFileTest, TheNewFileAppearsOnlyWhenCommitted) {
  OutputFile output(GetParam());
  ASSERT_EQ(output.Open(PathOf("out")), 0);
  EXPECT_FALSE(output.WritesStraight());
  WriteAll(output, "new");
  EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
  // A named temporary file says which program left it, should the run be killed outright.
  if (GetParam() == Temporary::Named) {
    ASSERT_EQ(Names().size(), 1u);
    EXPECT_EQ(Names().begin()->rfind(".quarnel-hex-", 0), 0u) << *Names().begin();
  }
  ASSERT_EQ(output.Commit(false), 0);
  EXPECT_EQ(ReadBytes(PathOf("out")), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_P(OutputFileTest, DiscardLeavesTheOldFileAndNothingElse) {
  WriteBytes(PathOf("out"), "old");
  {
    OutputFile output(GetParam());
    ASSERT_EQ(output.Open(PathOf("out")), 0);
    WriteAll(output, "new");
    output.Discard();
  }
  {
    OutputFile dropped(GetParam());  // destroyed without a word: the same as a discard
    ASSERT_EQ(dropped.Open(PathOf("out")), 0);
    WriteAll(dropped, "newer");
  }
  EXPECT_EQ(ReadBytes(PathOf("out")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_P(OutputFileTest, ReplacesOnlyWhenAllowedAndKeepsTheMode) {
  WriteBytes(PathOf("out"), "old");
  ASSERT_EQ(::chmod(PathOf("out").c_str(), 0604), 0);
  OutputFile refused(GetParam());
  ASSERT_EQ(refused.Open(PathOf("out")), 0);
  WriteAll(refused, "new");
  EXPECT_EQ(refused.Commit(false), EEXIST);
  EXPECT_EQ(ReadBytes(PathOf("out")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});

  OutputFile replacing(GetParam());
  ASSERT_EQ(replacing.Open(PathOf("out")), 0);
  WriteAll(replacing, "new");
  ASSERT_EQ(replacing.Commit(true), 0);
  EXPECT_EQ(ReadBytes(PathOf("out")), "new");
  struct stat st {};
  ASSERT_EQ(::stat(PathOf("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

// A destination that appears while the conversion runs is not replaced without leave.
TEST_P(OutputFileTest, ADestinationThatAppearedMeanwhileIsKept) {
  OutputFile output(GetParam());
  ASSERT_EQ(output.Open(PathOf("out")), 0);
  WriteAll(output, "mine");
  WriteBytes(PathOf("out"), "theirs");
  EXPECT_EQ(output.Commit(false), EEXIST);
  EXPECT_EQ(ReadBytes(PathOf("out")), "theirs");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_P(OutputFileTest, LinksFoldersPipesAndDevices) {
  kinds_.Folder("sub");
  WriteBytes(PathOf("sub/target"), "old");
  kinds_.Link("link", PathOf("sub/target"));
  kinds_.DanglingLink("dangling");
  kinds_.Fifo("fifo");

  OutputFile throughLink(GetParam());
  ASSERT_EQ(throughLink.Open(PathOf("link")), 0);
  WriteAll(throughLink, "new");
  ASSERT_EQ(throughLink.Commit(true), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link")));
  EXPECT_EQ(ReadBytes(PathOf("sub/target")), "new");

  OutputFile overDangling(GetParam());
  ASSERT_EQ(overDangling.Open(PathOf("dangling")), 0);
  WriteAll(overDangling, "new");
  ASSERT_EQ(overDangling.Commit(true), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf("dangling")));
  EXPECT_EQ(ReadBytes(PathOf("dangling")), "new");
  EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));

  OutputFile folder(GetParam());
  EXPECT_EQ(folder.Open(PathOf("sub")), EISDIR);
  // Without a reader a named pipe is refused at once; run in a child, as a broken open() would block.
  quarnel::test::ChildOutcome pipeOpen = quarnel::test::RunInChild(
      [&] { return OutputFile(GetParam()).Open(PathOf("fifo")); });
  EXPECT_TRUE(pipeOpen.finished);
  EXPECT_EQ(pipeOpen.exitCode, ENXIO);

  OutputFile device(GetParam());
  ASSERT_EQ(device.Open("/dev/null"), 0);
  EXPECT_TRUE(device.WritesStraight());
  WriteAll(device, "gone");
  EXPECT_EQ(device.Commit(false), 0);
  EXPECT_EQ(Names(), (std::set<std::string>{"sub", "link", "dangling", "fifo"}));
}

// A stop signal while the output is open: the handler removes a named temporary file and ends the
// process by that signal.
TEST_P(OutputFileTest, AStopSignalRemovesTheTemporaryFile) {
  WriteBytes(PathOf("out"), "old");
  pid_t pid = ::fork();
  if (pid == 0) {
    InstallStopHandlers();
    OutputFile output(GetParam());
    if (output.Open(PathOf("out")) != 0) ::_exit(3);
    if (::write(output.Descriptor(), "new", 3) != 3) ::_exit(4);
    ::raise(SIGTERM);
    ::_exit(5);
  }
  std::optional<int> status = quarnel::test::WaitWithin(pid, 20);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  EXPECT_EQ(ReadBytes(PathOf("out")), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest, ::testing::Values(Temporary::Anonymous, Temporary::Named),
                         [](const auto& info) { return info.param == Temporary::Anonymous ? "Anonymous" : "Named"; });

}  // namespace
}  // namespace quarnel
