// A settings save whose writing fails at one chosen step, the real system calls failing through the
// preloaded library (FaultShim.cpp): the new file cannot be made, a write lets half its text out and
// fails as a filling disk does, a flush of a line takes nothing, the close reports what the writes did
// not, the disk is full. Each shows the save's message and leaves the old file whole and nothing beside
// it; the same run with no step failing saves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

// A namespace of its own: this file is compiled together with the other fault tests, whose tables use
// the same short names.
namespace quarnel::settingsfaults {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr double Watchdog = 60;
constexpr const char* OldFile = "QRNConfig1.0\r\n011\r\n101\r\n011\r\n";
// What fault_probe saves: X the computer as Doofis, O a person (Laddy ticked), only the frames shown.
constexpr const char* SavedFile = "QRNConfig1.0\r\n010\r\n101\r\n001\r\n";
constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

struct FailCase {
  const char* name;
  const char* only;  // the calls that fail, from the nth of them on
  long nth;
  const char* error;
  bool partial;        // the first write to fail lets half its bytes out
  const char* failed;  // the first failed call as the library logs it: its name, "W" for a file written
};

std::ostream& operator<<(std::ostream& out, const FailCase& c) { return out << c.name; }

// The save writes its four lines one at a time, each flushed as it ends: a line's write is its flush.
const FailCase FailCases[] = {
    {"Open", "O_TMPFILE", 1, "EIO", false, "openat"},      // the new file cannot be made
    {"FirstWrite", "write", 1, "EIO", true, "write W"},    // half the first line out, then the disk fails
    {"LastWrite", "write", 4, "EIO", true, "write W"},     // three lines and half the fourth out
    {"SecondFlush", "write", 2, "EIO", false, "write W"},  // the second line's flush takes nothing
    {"LastFlush", "write", 4, "EIO", false, "write W"},    // the last line's flush takes nothing
    {"Close", "close", 1, "EIO", false, "close W"},        // the close reports what the writes did not
    {"FullDisk", "write", 1, "ENOSPC", false, "write W"},  // no byte finds room
};

struct Outcome {
  std::optional<int> status;
  std::string failed;  // the first line of the log, without its count: what failed first
  std::string file;    // settings.cfg afterwards
  std::set<std::string> names;
  std::string err;
  int Exit() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

class SettingsSaveFailureTest : public ::testing::TestWithParam<FailCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made() && records_.Made()); }

  // Saves over OldFile with the calls of c failing.
  Outcome Save(const FailCase& c) const {
    const std::string settings = folder_.PathOf("settings.cfg");
    const std::string log = records_.PathOf("fault.log");
    const std::string err = records_.PathOf("stderr");
    WriteBytes(settings, OldFile);
    const std::vector<std::string> environment{"LD_PRELOAD=" QUARNEL_FAULT_SHIM ":" QUARNEL_LEAK_ROOTS,
                                               "ASAN_OPTIONS=verify_asan_link_order=0",
                                               "QUARNEL_FAULT_CALL=" + std::to_string(c.nth),
                                               std::string("QUARNEL_FAULT_ONLY=") + c.only,
                                               std::string("QUARNEL_FAULT_ERRNO=") + c.error,
                                               std::string("QUARNEL_FAULT_PARTIAL=") + (c.partial ? "1" : "0"),
                                               "QUARNEL_FAULT_LOG=" + log,
                                               "QUARNEL_FAULT_WAIT_ARM=1"};
    const std::vector<std::string> argv{QUARNEL_FAULT_PROBE, "settings", settings};
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = test::Spawn(argv, {in, in, errFd}, environment);
    ::close(in);
    ::close(errFd);
    Outcome run;
    if (pid > 0) run.status = test::WaitWithin(pid, Watchdog);
    // "<k> <call>", then " W <path>" for a regular file open for writing, " - <path>" for another.
    std::istringstream line(ReadBytes(log));
    std::string k;
    std::string call;
    std::string mode;
    line >> k >> call >> mode;
    run.failed = call + (mode == "W" ? " W" : "");
    run.file = ReadBytes(settings);
    run.names = folder_.Names();
    run.err = ReadBytes(err);
    return run;
  }

  test::TempFolder folder_{"settings-faults"};
  test::TempFolder records_{"settings-fault-log"};
};

TEST_P(SettingsSaveFailureTest, ShowsSaveMessageAndLeavesOldFileWhole) {
  const Outcome run = Save(GetParam());

  ASSERT_TRUE(run.status.has_value()) << "hung\n" << run.err;
  EXPECT_EQ(run.failed, GetParam().failed) << "not the step this row fails\n" << run.err;
  EXPECT_EQ(run.Exit(), 1) << run.err;
  EXPECT_EQ(run.err, "box: " + std::string(SaveFailureText) + "\n");
  EXPECT_EQ(run.file, OldFile);
  EXPECT_EQ(run.names, std::set<std::string>{"settings.cfg"});
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsSaveFailureTest, ::testing::ValuesIn(FailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same run with a failing step the save never reaches saves normally, so the failures above come
// from the steps.
TEST_F(SettingsSaveFailureTest, ARunWhoseStepIsNeverReachedSaves) {
  const Outcome run = Save({"", "write", 5, "EIO", true, ""});

  ASSERT_TRUE(run.status.has_value()) << "hung\n" << run.err;
  EXPECT_EQ(run.failed, "") << "a fifth write was made\n" << run.err;
  EXPECT_EQ(run.Exit(), 0) << run.err;
  EXPECT_EQ(run.file, SavedFile);
  EXPECT_EQ(run.names, std::set<std::string>{"settings.cfg"});
}

}  // namespace
}  // namespace quarnel::settingsfaults
