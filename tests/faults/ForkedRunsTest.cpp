// The fork server that the walks run their steps with (ForkServer.cpp, ForkedRuns.h) stands in for a
// fresh start: both programs the walks run are served, a forked run ends as a fresh start of the same
// program with the same settings does (status, output, messages, the call that failed), and a run that
// hangs is ended at its watchdog without taking the server with it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/faults/ForkedRuns.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel::forkedruns {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr double Watchdog = 60;

const std::vector<std::string> Environment{"LD_PRELOAD=" QUARNEL_FAULT_SHIM ":" QUARNEL_LEAK_ROOTS,
                                           "ASAN_OPTIONS=verify_asan_link_order=0:exitcode=99"};

struct RunCase {
  const char* name;
  bool probe;  // fault_probe, else quarnel-hex
  const char* command;
  const char* error;
  long failingCall;  // 0: none
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.name; }

// The fault log with the inode numbers of unnamed files ("/folder/#1234 (deleted)") left out: each run
// makes its own.
std::string WithoutInodes(const std::string& log) { return std::regex_replace(log, std::regex("#[0-9]+"), "#"); }

// What a run left: how it ended, what it said, what it wrote, and which call failed.
struct Left {
  std::optional<int> status;
  std::string out, err, output, log;
};

class ForkedRunsTest : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.Made()); }

  std::vector<std::string> Argv() const {
    const RunCase& c = GetParam();
    const std::string folder = scratch_.PathOf("run");
    if (std::string(c.command) == "settings") return {QUARNEL_FAULT_PROBE, "settings", folder + "/settings.cfg"};
    return {c.probe ? QUARNEL_FAULT_PROBE : QUARNEL_HEX_PROGRAM, c.command, folder + "/src.bin", folder + "/out.hex"};
  }

  std::vector<std::string> Settings() const {
    const RunCase& c = GetParam();
    return {"QUARNEL_FAULT_CALL=" + std::to_string(c.failingCall), std::string("QUARNEL_FAULT_ERRNO=") + c.error,
            "QUARNEL_FAULT_LOG=" + scratch_.PathOf("fault.log"),
            std::string("QUARNEL_FAULT_WAIT_ARM=") + (c.probe ? "1" : "0")};
  }

  // One run in a fresh folder, forked by runs or, without them, started afresh.
  Left Run(test::ForkedRuns* runs) {
    const std::string folder = scratch_.PathOf("run");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::filesystem::remove(scratch_.PathOf("fault.log"));
    WriteBytes(folder + "/src.bin", std::string(100000, 'q'));
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(scratch_.PathOf("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(scratch_.PathOf("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Left left;
    if (runs != nullptr) {
      left.status = runs->Run(Settings(), {in, out, err}, Watchdog);
    } else {
      std::vector<std::string> environment = Environment;
      for (const std::string& setting : Settings()) environment.push_back(setting);
      left.status = test::WaitWithin(test::Spawn(Argv(), {in, out, err}, environment), Watchdog);
    }
    for (const int fd : {in, out, err}) ::close(fd);
    left.out = ReadBytes(scratch_.PathOf("stdout"));
    left.err = ReadBytes(scratch_.PathOf("stderr"));
    const std::string written = folder + (std::string(GetParam().command) == "settings" ? "/settings.cfg" : "/out.hex");
    if (std::filesystem::exists(written)) left.output = ReadBytes(written);
    if (std::filesystem::exists(scratch_.PathOf("fault.log"))) {
      left.log = WithoutInodes(ReadBytes(scratch_.PathOf("fault.log")));
    }
    return left;
  }

  test::TempFolder scratch_{"forked-runs"};
};

TEST_P(ForkedRunsTest, AForkedRunEndsAsAFreshStartDoes) {
  test::ForkedRuns runs(Argv(), Environment);
  const Left forked = Run(&runs);
  ASSERT_TRUE(runs.Forking()) << "the server refused: see the [ FRESH    ] line above";
  const Left fresh = Run(nullptr);
  ASSERT_TRUE(fresh.status.has_value()) << fresh.err;
  ASSERT_TRUE(forked.status.has_value()) << forked.err;
  EXPECT_EQ(*forked.status, *fresh.status) << forked.err;
  EXPECT_EQ(forked.out, fresh.out);
  EXPECT_EQ(forked.err, fresh.err);
  EXPECT_EQ(forked.output, fresh.output);
  EXPECT_EQ(forked.log, fresh.log);
  EXPECT_EQ(forked.log.empty(), GetParam().failingCall == 0) << forked.log;
  // A second run from the same server is the first one again.
  const Left again = Run(&runs);
  ASSERT_TRUE(again.status.has_value());
  EXPECT_EQ(*again.status, *forked.status);
  EXPECT_EQ(again.log, forked.log);
  EXPECT_EQ(again.output, forked.output);
}

INSTANTIATE_TEST_SUITE_P(Runs, ForkedRunsTest,
                         ::testing::Values(RunCase{"HexWithoutFaults", false, "to-hex", "EIO", 0},
                                           RunCase{"HexFirstCall", false, "to-hex", "EIO", 1},
                                           RunCase{"HexFifthCall", false, "to-hex", "EIO", 5},
                                           RunCase{"HexFullDisk", false, "to-hex", "ENOSPC", 2},
                                           RunCase{"ProbeConversion", true, "to-hex", "EIO", 4},
                                           RunCase{"ProbeSettings", true, "settings", "ENOSPC", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// quarnel-hex reading a pipe that nobody writes to waits for ever: its watchdog ends it, and the next
// run is served as before.
TEST(ForkedRunsWatchdog, AHungRunIsEndedAndTheServerGoesOn) {
  test::TempFolder scratch{"forked-hang"};
  ASSERT_TRUE(scratch.Made());
  test::ForkedRuns runs({QUARNEL_HEX_PROGRAM, "to-hex", "-", scratch.PathOf("out.hex")}, Environment);
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  EXPECT_FALSE(runs.Run({}, {pipe[0], none, none}, 0.2).has_value()) << "a run that waits on its input ended";
  ASSERT_TRUE(runs.Forking());
  ::close(pipe[1]);  // the input ends: the same program now reads an empty one
  const std::optional<int> status = runs.Run({}, {pipe[0], none, none}, Watchdog);
  ::close(pipe[0]);
  ::close(none);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_TRUE(runs.Forking());
}

}  // namespace
}  // namespace quarnel::forkedruns
