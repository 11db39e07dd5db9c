// Every file operation walked through its failure paths: for each operation and each error, the
// operation is run with the first of its system calls failing, then the second, and so on, until a run
// makes no failing call. Each run must end with the operation's own error or with a success whose output
// is byte for byte the output of a run without faults; it must never crash, hang or trip a sanitizer,
// keep an old file that the operation promises to keep, and leave no temporary file in the folder.
// The faults come from a preloaded library (FaultShim.cpp), so the programs run as they are built.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/ForkedRuns.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

constexpr double Watchdog = 60;        // seconds for one run; a run that takes longer has hung
constexpr int SanitizerExit = 99;      // what a sanitizer report exits with, told apart from every outcome
constexpr long MaxFailingCall = 2000;  // far above any operation's calls: a walk that gets here loops

// What a failed run may leave at the operation's output (any of the states given).
enum Keeps : unsigned {
  Absent = 1,  // no file
  Old = 2,     // the file as it was before the run
  New = 4,     // the whole output of a run without faults
  Any = 8,     // a failed conversion in the window leaves what it wrote (its message says so); standard
               // output keeps what reached it
};

struct Operation {
  const char* name;
  bool probe;                     // the test program of single operations, else quarnel-hex itself
  std::vector<std::string> args;  // "@" at the start of an argument stands for the run's folder
  std::vector<std::pair<std::string, std::string (*)()>> before;  // files in the folder before the run
  std::vector<std::string> twins;                                 // second names of the first file (hard links)
  std::string output;                                             // the file written; empty for standard output
  unsigned keeps;                                                 // Keeps
  bool namesErrors = true;  // its messages carry the system's text for a failed read, write or close
};

// A source large enough for several reads and for several drains of the text writer's buffer.
// Made once: every run of a walk writes it again.
std::string SourceBytes() {
  static const std::string source = [] {
    std::string bytes(200 * 1024, '\0');
    unsigned x = 12345;
    for (char& c : bytes) {
      x = x * 1103515245 + 12345;
      c = static_cast<char>(x >> 16);
    }
    return bytes;
  }();
  return source;
}

// The hex text of SourceBytes() as named src.bin, written by the program itself without faults.
std::string HexText();

std::string OldSettings() { return "QRNConfig1.0\r\n100\r\n011\r\n110\r\n"; }
std::string OldDest() { return "an older file that a failed conversion must leave as it is\n"; }

std::vector<Operation> Operations() {
  return {
      {"window to-hex",
       true,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", SourceBytes}},
       {},
       "out.hex",
       Absent | Any},
      {"window to-bin",
       true,
       {"to-bin", "@/src.hex", "@/out.bin"},
       {{"src.hex", HexText}},
       {},
       "out.bin",
       Absent | Any},
      {"settings save, replaced",
       true,
       {"settings", "@/settings.cfg"},
       {{"settings.cfg", OldSettings}},
       {},
       "settings.cfg",
       Old | New,
       false},
      {"settings save, new file", true, {"settings", "@/settings.cfg"}, {}, {}, "settings.cfg", Absent | New, false},
      {"settings save, in place",
       true,
       {"settings", "@/settings.cfg"},
       {{"settings.cfg", OldSettings}},
       {"twin.cfg"},
       "settings.cfg",
       Old | New,
       false},
      {"extraction", true, {"extract", "@/src.zip"}, {}, {}, "src.zip", Absent | Any},
      {"quarnel-hex to-hex, new DEST",
       false,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", SourceBytes}},
       {},
       "out.hex",
       Absent},
      {"quarnel-hex to-hex --force, existing DEST",
       false,
       {"to-hex", "--force", "@/src.bin", "@/out.hex"},
       {{"src.bin", SourceBytes}, {"out.hex", OldDest}},
       {},
       "out.hex",
       Old},
      {"quarnel-hex to-bin, new DEST",
       false,
       {"to-bin", "@/src.hex", "@/out.bin"},
       {{"src.hex", HexText}},
       {},
       "out.bin",
       Absent},
      {"quarnel-hex to-hex to standard output",
       false,
       {"to-hex", "@/src.bin", "-"},
       {{"src.bin", SourceBytes}},
       {},
       "",
       Any},
  };
}

struct Outcome {
  std::optional<int> status;      // nothing when the watchdog killed it
  bool fired = false;             // the planned call was reached and failed
  std::string failedCall;         // which call that was
  bool outputCallFailed = false;  // a write, sync or close of a file written failed: no success then
  bool readFailed = false;        // a read of an open file failed
  std::string output;             // the output file's bytes (or standard output's), if any
  bool outputExists = false;
  std::set<std::string> names;     // what the folder holds afterwards
  std::vector<std::string> twins;  // the bytes at the output's second names
  std::string err;
  int Exit() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

// The walk of one operation: every run has the same arguments and the same folder, and is a fork of
// the program waiting at its start (test::ForkedRuns).
class FaultWalk {
 public:
  explicit FaultWalk(const Operation& op) : op_(op), runs_(Argv(op, scratch_.PathOf("run")), Environment(op)) {}

  // Runs the operation in a fresh folder; failingCall 0 fails nothing.
  Outcome Start(long failingCall, const char* error) {
    const std::string folder = scratch_.PathOf("run");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const auto& [name, bytes] : op_.before) WriteBytes(folder + "/" + name, bytes());
    for (const std::string& twin : op_.twins) {
      std::filesystem::create_hard_link(folder + "/" + op_.before.front().first, folder + "/" + twin);
    }
    const std::string log = scratch_.PathOf("fault.log");
    const std::string out = scratch_.PathOf("stdout");
    const std::string err = scratch_.PathOf("stderr");
    std::filesystem::remove(log);

    const std::vector<std::string> settings{"QUARNEL_FAULT_CALL=" + std::to_string(failingCall),
                                            std::string("QUARNEL_FAULT_ERRNO=") + error, "QUARNEL_FAULT_LOG=" + log,
                                            op_.probe ? "QUARNEL_FAULT_WAIT_ARM=1" : "QUARNEL_FAULT_WAIT_ARM=0"};
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Outcome run;
    run.status = runs_.Run(settings, {in, outFd, errFd}, Watchdog);
    ::close(in);
    ::close(outFd);
    ::close(errFd);
    const std::string fired = ReadBytes(log);
    run.fired = !fired.empty();
    if (run.fired) {
      // "<k> <call>", then " W <path>" for a regular file open for writing.
      std::istringstream line(fired.substr(0, fired.find('\n')));
      std::string k;
      std::string mode;
      line >> k >> run.failedCall >> mode >> std::ws;
      std::string path;
      std::getline(line, path);
      static const std::set<std::string> Keeping{"write",     "pwrite", "pwrite64",  "writev",      "fsync",
                                                 "fdatasync", "close",  "ftruncate", "ftruncate64", "fallocate"};
      // The program's messages may fail to reach standard error without changing how it ends.
      run.outputCallFailed = mode == "W" && path != err && Keeping.count(run.failedCall) != 0;
      run.readFailed = run.failedCall == "read" || run.failedCall == "pread" || run.failedCall == "pread64" ||
                       run.failedCall == "readv";
      run.failedCall += mode == "W" ? " of " + path : "";
    }
    const std::string output = op_.output.empty() ? out : folder + "/" + op_.output;
    struct stat st {};
    run.outputExists = ::lstat(output.c_str(), &st) == 0;
    if (run.outputExists) run.output = ReadBytes(output);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      run.names.insert(entry.path().filename().string());
    }
    for (const std::string& twin : op_.twins) run.twins.push_back(ReadBytes(folder + "/" + twin));
    run.err = ReadBytes(err);
    return run;
  }

  // The names the folder may hold after a run: what was there, and the output.
  std::set<std::string> AllowedNames() const {
    std::set<std::string> names;
    for (const auto& [name, bytes] : op_.before) names.insert(name);
    for (const std::string& twin : op_.twins) names.insert(twin);
    if (!op_.output.empty()) names.insert(op_.output);
    return names;
  }

  // The bytes at the output before the run, if the folder held it.
  std::optional<std::string> OldOutput() const {
    for (const auto& [name, bytes] : op_.before) {
      if (name == op_.output) return bytes();
    }
    return std::nullopt;
  }

 private:
  static std::vector<std::string> Argv(const Operation& op, const std::string& folder) {
    std::vector<std::string> argv{op.probe ? QUARNEL_FAULT_PROBE : QUARNEL_HEX_PROGRAM};
    for (const std::string& arg : op.args) argv.push_back(arg.front() == '@' ? folder + arg.substr(1) : arg);
    return argv;
  }

  // What the program reads before its start. The leak check leaves out only the sanitizers' own
  // globals (tests/support/LeakRoots.cpp); the extraction's Qt keeps blocks to its end.
  static std::vector<std::string> Environment(const Operation& op) {
    return {"LD_PRELOAD=" QUARNEL_FAULT_SHIM ":" QUARNEL_LEAK_ROOTS,
            "ASAN_OPTIONS=verify_asan_link_order=0:exitcode=99:detect_leaks=" +
                std::string(op.args.front() == "extract" ? "0" : "1"),
            "UBSAN_OPTIONS=exitcode=99:print_stacktrace=1"};
  }

  const Operation& op_;
  TempFolder scratch_{"faults"};
  test::ForkedRuns runs_;
};

std::string HexText() {
  static const std::string text = [] {
    const Operation make{"",        true, {"to-hex", "@/src.bin", "@/out.hex"}, {{"src.bin", SourceBytes}}, {},
                         "out.hex", Any};
    return FaultWalk(make).Start(0, "EIO").output;
  }();
  return text;
}

// Checks one run with a fault against the run without it.
void CheckRun(const Operation& op, const FaultWalk& walk, const Outcome& clean, const Outcome& run, long k,
              const std::string& error) {
  const std::string where = std::string(op.name) + ", call " + std::to_string(k) + " (" + run.failedCall + ") " +
                            error + "\n" + run.err;
  ASSERT_TRUE(run.status.has_value()) << "hung: " << where;
  ASSERT_TRUE(WIFEXITED(*run.status)) << "killed by signal " << WTERMSIG(*run.status) << ": " << where;
  ASSERT_NE(run.Exit(), SanitizerExit) << "sanitizer report: " << where;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << where;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << where;
  // Everything but the old files and the output is a temporary file left behind.
  std::set<std::string> extra;
  const std::set<std::string> expected = walk.AllowedNames();
  for (const std::string& name : run.names) {
    if (expected.count(name) == 0) extra.insert(name);
  }
  EXPECT_TRUE(extra.empty()) << "left behind: " << *extra.begin() << ": " << where;

  if (run.Exit() == 0) {
    EXPECT_TRUE(!run.outputCallFailed || error == "EINTR") << "a failed call taken as success: " << where;
    EXPECT_TRUE(run.outputExists) << "success without output: " << where;
    EXPECT_EQ(run.output, clean.output) << "success with a damaged output: " << where;
    return;
  }
  // An interrupted read or write is simply made again.
  EXPECT_NE(error, "EINTR") << "an interrupted call taken as an error: " << where;
  EXPECT_NE(run.Exit(), 2) << "a read error taken as the end of the file (count check failed): " << where;
  EXPECT_EQ(run.Exit(), 1) << "not the operation's own error: " << where;
  // A failed read, write or close is told as what it is, not as bad data or another error.
  if (op.namesErrors && (run.readFailed || run.outputCallFailed)) {
    const std::string text = std::strerror(error == "ENOSPC" ? ENOSPC : EIO);
    EXPECT_NE(run.err.find(text), std::string::npos) << "the error is not named (" << text << "): " << where;
  }
  // The output is in one of the states the operation allows after a failure.
  const std::optional<std::string> old = walk.OldOutput();
  const bool allowed = (op.keeps & Any) != 0 || (!run.outputExists && (op.keeps & Absent) != 0) ||
                       (run.outputExists && old && run.output == *old && (op.keeps & Old) != 0) ||
                       (run.outputExists && run.output == clean.output && (op.keeps & New) != 0);
  EXPECT_TRUE(allowed) << (!run.outputExists ? std::string("the old file is lost")
                           : old && (op.keeps & Old) != 0
                               ? "the old file is damaged (" + std::to_string(run.output.size()) + " bytes)"
                               : "a failed run left an output of " + std::to_string(run.output.size()) + " bytes")
                       << ": " << where;
  // The output's other names see what it holds: the file was written where it is, not replaced.
  for (const std::string& twin : run.twins) EXPECT_EQ(twin, run.output) << where;
}

struct Case {
  std::size_t operation;
  const char* error;
};

void PrintTo(const Case& c, std::ostream* os) { *os << Operations().at(c.operation).name << ", " << c.error; }

class InjectedFaultTest : public ::testing::TestWithParam<Case> {};

TEST_P(InjectedFaultTest, EveryFailingCallEndsInItsErrorOrAWholeSuccess) {
  const std::vector<Operation> operations = Operations();
  const Operation& op = operations.at(GetParam().operation);
  const std::string error = GetParam().error;
  FaultWalk walk(op);

  const Outcome clean = walk.Start(0, error.c_str());
  ASSERT_TRUE(clean.status && WIFEXITED(*clean.status) && clean.Exit() == 0) << op.name << "\n" << clean.err;
  ASSERT_FALSE(clean.fired);
  ASSERT_FALSE(clean.output.empty()) << op.name;

  long k = 1;
  for (; k <= MaxFailingCall; ++k) {
    const Outcome run = walk.Start(k, error.c_str());
    if (!run.fired) {
      // Fewer calls than k: the run is the clean one again.
      EXPECT_EQ(run.Exit(), 0) << op.name << "\n" << run.err;
      EXPECT_EQ(run.output, clean.output) << op.name;
      break;
    }
    CheckRun(op, walk, clean, run, k, error);
    if (HasFatalFailure()) return;
  }
  ASSERT_LE(k, MaxFailingCall) << op.name << " never ran out of calls";
  // The number of failing calls tried, for the record.
  RecordProperty("failing_calls", static_cast<int>(k - 1));
  std::printf("[ WALKED   ] %s, %s: %ld failing calls tried\n", op.name, error.c_str(), k - 1);
  EXPECT_GT(k - 1, 0) << op.name << ": no call of the operation was ever made to fail";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    for (const char* error : {"EIO", "ENOSPC", "EINTR"}) cases.push_back({i, error});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(Operations().at(info.param.operation).name) + "_" + info.param.error;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Operations, InjectedFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace quarnel
