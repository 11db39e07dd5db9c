// Races at the open: another program replaces a file between the program's look at it and its open.
// For each operation and each file it opens, the preloaded library (FaultShim.cpp) replaces that file
// right before its first open, then before its second, and so on until no open of it is left: by a
// named pipe nobody writes to, by a link to such a pipe, by a link to a file that is not the
// program's to write, or by a link to a character device. Every run must end on its own, with the
// operation's success or its own error; nothing may wait on the pipe, nothing may write through a link
// that appeared after the look, and a source that became a device is refused, never read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/ForkedRuns.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

// A namespace of its own: this file is compiled together with the walk of injected faults, whose
// table uses the same short names.
namespace quarnel::open_race {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr double Watchdog = 20;    // seconds; a run still going then waits on the pipe
constexpr int SanitizerExit = 99;  // what a sanitizer report exits with, told apart from every outcome
constexpr long MaxOpen = 50;       // far above the opens of any one file: a walk that gets here loops
constexpr const char* VictimBytes = "a file that no operation here may write\n";

struct RaceOp {
  const char* name;
  bool probe;                     // the test program of single operations, else quarnel-hex itself
  std::vector<std::string> args;  // "@" at the start of an argument stands for the run's folder
  std::vector<std::pair<std::string, std::string>> before;  // files in the folder before the run
  std::string raced;                                        // the name replaced at its opens
  std::string output;                                       // the file the operation writes, if any
  std::string twin = "";  // a second name of the raced file: a settings file saved in place
};

std::string Hex(const std::string& bytes, const std::string& name) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text = "KVR_Hex1.0\r\n" + name + "\r\n";
  for (const char c : bytes) {
    text += Digits[static_cast<unsigned char>(c) >> 4];
    text += Digits[static_cast<unsigned char>(c) & 15];
  }
  return text + "\r\nZZ";
}

const std::string Settings = "QRNConfig1.0\r\n100\r\n011\r\n110\r\n";

std::vector<RaceOp> Operations() {
  const std::string bytes = "bytes to convert";
  return {
      {"window to-hex, source", true, {"to-hex", "@/src.bin", "@/out.hex"}, {{"src.bin", bytes}}, "src.bin", "out.hex"},
      {"window to-hex, destination",
       true,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", bytes}},
       "out.hex",
       "out.hex"},
      {"window to-bin, source",
       true,
       {"to-bin", "@/src.hex", "@/out.bin"},
       {{"src.hex", Hex(bytes, "src.bin")}},
       "src.hex",
       "out.bin"},
      {"window to-bin, destination",
       true,
       {"to-bin", "@/src.hex", "@/out.bin"},
       {{"src.hex", Hex(bytes, "src.bin")}, {"out.bin", "an older file"}},
       "out.bin",
       "out.bin"},
      {"settings read", true, {"settings-read", "@/settings.cfg"}, {{"settings.cfg", Settings}}, "settings.cfg", ""},
      // Only the save in place opens the file by its name; a replacement is renamed over it, which
      // replaces whatever stands there then instead of following it. quarnel-hex's DEST is replaced the
      // same way and so has no row here.
      {"settings save in place",
       true,
       {"settings", "@/settings.cfg"},
       {{"settings.cfg", Settings}},
       "settings.cfg",
       "settings.cfg",
       "twin.cfg"},
      {"quarnel-hex to-hex, source",
       false,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", bytes}},
       "src.bin",
       "out.hex"},
      {"quarnel-hex to-bin, source",
       false,
       {"to-bin", "@/src.hex", "@/out.bin"},
       {{"src.hex", Hex(bytes, "src.bin")}},
       "src.hex",
       "out.bin"},
  };
}

enum class Swap { Fifo, LinkToFifo, LinkToFile, LinkToDevice };

// A device that reads as an empty file: read, it would pass for an empty source.
constexpr const char* Device = "/dev/null";

const char* SwapName(Swap swap) {
  switch (swap) {
    case Swap::Fifo: return "Fifo";
    case Swap::LinkToFifo: return "LinkToFifo";
    case Swap::LinkToFile: return "LinkToFile";
    case Swap::LinkToDevice: return "LinkToDevice";
  }
  return "";
}

std::string RaceTarget(Swap swap, const std::string& folder) {
  if (swap == Swap::LinkToDevice) return Device;
  return folder + (swap == Swap::LinkToFile ? "/victim" : "/pipe");
}

struct RaceRun {
  std::optional<int> status;  // nothing when the watchdog ended it
  bool raced = false;         // the planned open was reached and the file replaced before it
  std::string err;
  int Exit() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

// The runs of one walk: the same arguments, in the same folder.
test::ForkedRuns Runs(const RaceOp& op, const std::string& folder) {
  std::vector<std::string> argv{op.probe ? QUARNEL_FAULT_PROBE : QUARNEL_HEX_PROGRAM};
  for (const std::string& arg : op.args) argv.push_back(arg.front() == '@' ? folder + arg.substr(1) : arg);
  return test::ForkedRuns(
      argv, {"LD_PRELOAD=" QUARNEL_FAULT_SHIM ":" QUARNEL_LEAK_ROOTS,
             "ASAN_OPTIONS=verify_asan_link_order=0:exitcode=99", "UBSAN_OPTIONS=exitcode=99:print_stacktrace=1"});
}

// Runs op once in a fresh folder, with the raced file replaced before its open number k (0: never).
RaceRun Start(const RaceOp& op, Swap swap, long k, const test::TempFolder& scratch, test::ForkedRuns& runs) {
  const std::string folder = scratch.PathOf("run");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  for (const auto& [name, bytes] : op.before) WriteBytes(folder + "/" + name, bytes);
  const test::FileKinds kinds(folder);
  if (!op.twin.empty()) kinds.HardLink(op.twin, folder + "/" + op.raced);
  WriteBytes(folder + "/victim", VictimBytes);
  kinds.Fifo("pipe");
  const std::string log = scratch.PathOf("race.log");
  const std::string err = scratch.PathOf("stderr");
  std::filesystem::remove(log);

  const std::vector<std::string> settings{"QUARNEL_FAULT_CALL=0",
                                          "QUARNEL_FAULT_LOG=" + log,
                                          op.probe ? "QUARNEL_FAULT_WAIT_ARM=1" : "QUARNEL_FAULT_WAIT_ARM=0",
                                          "QUARNEL_RACE_CALL=" + std::to_string(k),
                                          "QUARNEL_RACE_PATH=" + folder + "/" + op.raced,
                                          std::string("QUARNEL_RACE_KIND=") + (swap == Swap::Fifo ? "fifo" : "link"),
                                          "QUARNEL_RACE_TARGET=" + RaceTarget(swap, folder)};
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  RaceRun run;
  run.status = runs.Run(settings, {in, out, errFd}, Watchdog);
  ::close(in);
  ::close(out);
  ::close(errFd);
  const std::string logged = ReadBytes(log);
  run.raced = logged.find(" race ") != std::string::npos || logged.find(" race\n") != std::string::npos;
  EXPECT_EQ(logged.find("race-not-made"), std::string::npos) << op.name << ": the replacement could not be made";
  run.err = ReadBytes(err);
  return run;
}

struct Case {
  std::size_t operation;
  Swap swap;
};

void PrintTo(const Case& c, std::ostream* os) { *os << Operations().at(c.operation).name << ", " << SwapName(c.swap); }

class OpenRaceTest : public ::testing::TestWithParam<Case> {};

TEST_P(OpenRaceTest, AFileReplacedAtItsOpenIsRefusedOrReadSafelyNeverWaitedOn) {
  const RaceOp op = Operations().at(GetParam().operation);
  const Swap swap = GetParam().swap;
  test::TempFolder scratch{"race"};
  ASSERT_TRUE(scratch.Made());
  const std::string folder = scratch.PathOf("run");
  test::ForkedRuns runs = Runs(op, folder);

  long k = 1;
  for (; k <= MaxOpen; ++k) {
    const RaceRun run = Start(op, swap, k, scratch, runs);
    const std::string where = std::string(op.name) + ", " + SwapName(swap) + " before open " + std::to_string(k) +
                              "\n" + run.err;
    ASSERT_TRUE(run.status.has_value()) << "waited on the pipe: " << where;
    ASSERT_TRUE(WIFEXITED(*run.status)) << "killed by signal " << WTERMSIG(*run.status) << ": " << where;
    ASSERT_NE(run.Exit(), SanitizerExit) << "sanitizer report: " << where;
    if (!run.raced) {
      EXPECT_EQ(run.Exit(), 0) << "the run without a race: " << where;
      break;
    }
    // Success, the operation's own error, or (a window's conversion whose source changed under it) the
    // count check's warning.
    EXPECT_TRUE(run.Exit() == 0 || run.Exit() == 1 || (op.probe && run.Exit() == 2)) << where;
    // A source is only ever read as a regular file.
    if (swap == Swap::LinkToDevice && op.raced != op.output) {
      EXPECT_EQ(run.Exit(), 1) << "read a device: " << where;
    }
    EXPECT_EQ(ReadBytes(folder + "/victim"), VictimBytes) << "written through a link that appeared: " << where;
    std::set<std::string> allowed{"victim", "pipe", op.raced};
    for (const auto& [name, bytes] : op.before) allowed.insert(name);
    if (!op.output.empty()) allowed.insert(op.output);
    if (!op.twin.empty()) allowed.insert(op.twin);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(allowed.count(entry.path().filename().string()), 1u)
          << "left behind: " << entry.path().filename() << ": " << where;
    }
  }
  ASSERT_LE(k, MaxOpen) << op.name << " never ran out of opens";
  EXPECT_GT(k, 1) << op.name << ": " << op.raced << " was never opened";
  std::printf("[ RACED    ] %s, %s: %ld opens raced\n", op.name, SwapName(swap), k - 1);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    for (const Swap swap : {Swap::Fifo, Swap::LinkToFifo, Swap::LinkToFile, Swap::LinkToDevice}) {
      cases.push_back({i, swap});
    }
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(Operations().at(info.param.operation).name) + "_" + SwapName(info.param.swap);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenRaceTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace quarnel::open_race
