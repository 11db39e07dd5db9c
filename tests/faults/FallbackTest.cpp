// Writing on file systems that lack a step of the replacement (FAT, exFAT, FUSE mounts): the preloaded
// library (FaultShim.cpp) makes every call of one kind fail, as such a file system does, with each of
// the answers such file systems give. Every row must still end in a whole, exact output with the old
// file's mode or a narrower one, and nothing else left in the folder. A sync that fails for real is the
// save's own failure, named as such.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/ForkedRuns.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

// A namespace of its own: this file is compiled together with the walk of injected faults, whose
// table uses the same short names.
namespace quarnel::fallback {
namespace {

using test::ReadBytes;
using test::WriteBytes;

constexpr double Watchdog = 60;
constexpr mode_t OldMode = 0664;  // wider than a new file under the umask 022 these runs use
const std::string OldSettings = "QRNConfig1.0\r\n100\r\n011\r\n110\r\n";
const std::string OldDest = "an older file that --force replaces\n";

struct Operation {
  const char* name;
  bool probe;                     // the test program of single operations, else quarnel-hex itself
  std::vector<std::string> args;  // "@" at the start of an argument stands for the run's folder
  std::vector<std::pair<std::string, std::string>> before;  // files in the folder before the run
  std::string twin;                                         // a second name of the first file, if any
  std::string output;
  std::vector<const char*> steps;  // the kinds of call the operation makes, each of which may be missing
  // Another program makes the output file right before this call that puts a file under its name
  // (renameat2, linkat, renameat: 1, 2, 3 on a file system without the first two); 0: none does.
  long madeAt = 0;
  // The mode the file system gives every new file, whatever was asked (octal); nullptr: the one asked.
  const char* givenMode = nullptr;
};

const std::string Theirs = "another program's file\n";

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations{
      {"settings save, replaced",
       true,
       {"settings", "@/settings.cfg"},
       {{"settings.cfg", OldSettings}},
       "",
       "settings.cfg",
       {"O_TMPFILE", "linkat", "fchmod", "fsync-folder"}},
      {"settings save, new file",
       true,
       {"settings", "@/settings.cfg"},
       {},
       "",
       "settings.cfg",
       {"O_TMPFILE", "linkat", "fsync-folder"}},
      // A file with a second name is written in place; one longer than the new text must be cut.
      {"settings save in place, longer",
       true,
       {"settings", "@/settings.cfg"},
       {{"settings.cfg", OldSettings + "a tail the new text must not keep\r\n"}},
       "twin.cfg",
       "settings.cfg",
       {"ftruncate"}},
      {"quarnel-hex new DEST",
       false,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", "bytes to convert"}},
       "",
       "out.hex",
       {"O_TMPFILE", "linkat", "renameat2"}},
      {"quarnel-hex --force",
       false,
       {"to-hex", "--force", "@/src.bin", "@/out.hex"},
       {{"src.bin", "bytes to convert"}, {"out.hex", OldDest}},
       "",
       "out.hex",
       {"O_TMPFILE", "linkat", "fchmod"}},
      // Without renameat2's flag and links (FAT), a DEST another program makes during the run is still
      // never replaced without --force: made before the way into place, or right before the rename.
      {"quarnel-hex, DEST made before its way into place",
       false,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", "bytes to convert"}},
       "",
       "out.hex",
       {"renameat2,linkat"},
       1},
      {"quarnel-hex, DEST made right before the rename",
       false,
       {"to-hex", "@/src.bin", "@/out.hex"},
       {{"src.bin", "bytes to convert"}},
       "",
       "out.hex",
       {"renameat2,linkat"},
       3},
  };
  return operations;
}

struct Outcome {
  std::optional<int> status;
  bool fired = false;    // a call of the kind was made and failed
  bool raced = false;    // another program made the output file during the run
  bool refused = false;  // another program tried to, and found the name taken
  bool outputExists = false;
  std::string output;
  mode_t mode = 0;
  std::set<std::string> names;
  std::string err;
  int Exit() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

// What every run of one operation shares, whichever row it is for: the folder it runs in, the program
// waiting at its start to be forked for each run (test::ForkedRuns), and the run without faults.
struct OperationRuns {
  explicit OperationRuns(const Operation& op)
      : runs(Argv(op, scratch.PathOf("run")),
             {"LD_PRELOAD=" QUARNEL_FAULT_SHIM ":" QUARNEL_LEAK_ROOTS, "ASAN_OPTIONS=verify_asan_link_order=0"}) {}

  static std::vector<std::string> Argv(const Operation& op, const std::string& folder) {
    std::vector<std::string> argv{op.probe ? QUARNEL_FAULT_PROBE : QUARNEL_HEX_PROGRAM};
    for (const std::string& arg : op.args) argv.push_back(arg.front() == '@' ? folder + arg.substr(1) : arg);
    return argv;
  }

  test::TempFolder scratch{"fallback"};
  test::ForkedRuns runs;
  std::optional<Outcome> clean;
};

// The shared runs of the operation named op.name (the same arguments whatever else differs), made at
// first use and kept to the end of the program.
OperationRuns& RunsOf(const Operation& op) {
  static std::map<std::string, std::unique_ptr<OperationRuns>> all;
  std::unique_ptr<OperationRuns>& runs = all[op.name];
  if (!runs) runs = std::make_unique<OperationRuns>(op);
  return *runs;
}

// Runs op in a fresh folder with every call named in only failing with error ("" fails nothing).
Outcome Start(const Operation& op, const std::string& only, const char* error) {
  OperationRuns& shared = RunsOf(op);
  const test::TempFolder& scratch = shared.scratch;
  const std::string folder = scratch.PathOf("run");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  for (const auto& [name, bytes] : op.before) {
    WriteBytes(folder + "/" + name, bytes);
    ::chmod((folder + "/" + name).c_str(), OldMode);
  }
  if (!op.twin.empty())
    std::filesystem::create_hard_link(folder + "/" + op.before.front().first, folder + "/" + op.twin);
  const std::string log = scratch.PathOf("fault.log");
  const std::string err = scratch.PathOf("stderr");
  std::filesystem::remove(log);
  std::vector<std::string> settings{"QUARNEL_FAULT_CALL=" + std::string(only.empty() ? "0" : "1"),
                                    "QUARNEL_FAULT_ONLY=" + only, std::string("QUARNEL_FAULT_ERRNO=") + error,
                                    "QUARNEL_FAULT_LOG=" + log,
                                    op.probe ? "QUARNEL_FAULT_WAIT_ARM=1" : "QUARNEL_FAULT_WAIT_ARM=0"};
  if (op.givenMode != nullptr) settings.push_back(std::string("QUARNEL_FAULT_GIVEN_MODE=") + op.givenMode);
  if (op.madeAt > 0 && !only.empty()) {
    settings.insert(settings.end(), {"QUARNEL_RACE_KIND=file", "QUARNEL_RACE_CALL=" + std::to_string(op.madeAt),
                                     "QUARNEL_RACE_PATH=" + folder + "/" + op.output});
  }
  const mode_t umask = ::umask(022);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Outcome run;
  run.status = shared.runs.Run(settings, {in, in, errFd}, Watchdog);
  ::umask(umask);
  ::close(in);
  ::close(errFd);
  const std::string logged = ReadBytes(log);
  run.raced = logged.find(" race\n") != std::string::npos;
  run.refused = logged.find(" race-not-made\n") != std::string::npos;
  // Every line but the other program's is a call that failed.
  run.fired = std::count(logged.begin(), logged.end(), '\n') > (run.raced || run.refused ? 1 : 0);
  struct stat st {};
  run.outputExists = ::lstat((folder + "/" + op.output).c_str(), &st) == 0;
  run.mode = st.st_mode & 07777;
  if (run.outputExists) run.output = ReadBytes(folder + "/" + op.output);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    run.names.insert(entry.path().filename().string());
  }
  run.err = ReadBytes(err);
  return run;
}

// The run of op without faults, made once for all its rows.
const Outcome& Clean(const Operation& op) {
  std::optional<Outcome>& clean = RunsOf(op).clean;
  if (!clean) clean = Start(op, "", "EIO");
  return *clean;
}

struct Case {
  std::size_t operation;
  std::string only;  // the kinds of call that fail, commas between
  const char* error;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << Operations().at(c.operation).name << ", " << c.only << " " << c.error;
}

class FallbackTest : public ::testing::TestWithParam<Case> {};

TEST_P(FallbackTest, AFileSystemWithoutAStepStillGetsTheWholeOutput) {
  const Operation& op = Operations().at(GetParam().operation);
  ASSERT_TRUE(RunsOf(op).scratch.Made());
  const Outcome& clean = Clean(op);
  ASSERT_EQ(clean.Exit(), 0) << clean.err;
  ASSERT_FALSE(clean.output.empty());

  const Outcome run = Start(op, GetParam().only, GetParam().error);
  const std::string where = std::string(op.name) + ", " + GetParam().only + " failing with " + GetParam().error + "\n" +
                            run.err;
  ASSERT_TRUE(run.status.has_value()) << "hung: " << where;
  ASSERT_TRUE(run.fired) << "no such call was made: " << where;
  if (op.madeAt > 0) {
    ASSERT_TRUE(run.raced || run.refused) << "no other program came: " << where;
  }
  // Another program's file, made under the name during the run, is refused, never replaced.
  EXPECT_EQ(run.Exit(), run.raced ? 1 : 0) << where;
  EXPECT_EQ(run.output, run.raced ? Theirs : clean.output) << where;
  std::set<std::string> names{op.output};
  for (const auto& [name, bytes] : op.before) names.insert(name);
  if (!op.twin.empty()) names.insert(op.twin);
  EXPECT_EQ(run.names, names) << where;
  // Never wider than the old file; a save keeps its mode exactly.
  if (!op.before.empty() && op.before.back().first == op.output) {
    EXPECT_EQ(run.mode & ~OldMode, 0u) << std::oct << run.mode << ": " << where;
    if (op.probe) {
      EXPECT_EQ(run.mode, OldMode) << std::oct << run.mode << ": " << where;
    }
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    std::string all;
    for (const char* error : {"EOPNOTSUPP", "EPERM", "EINVAL", "ENOSYS"}) {
      for (const char* step : Operations()[i].steps) {
        cases.push_back({i, step, error});
        if (all.find(step) != std::string::npos) continue;
        if (!all.empty()) all += ',';
        all += step;
      }
      // Every step missing at once, as on a FAT file system.
      if (Operations()[i].steps.size() > 1) cases.push_back({i, all, error});
    }
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(Operations().at(info.param.operation).name) + "_without_" + info.param.only + "_" +
                     info.param.error;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, FallbackTest, ::testing::ValuesIn(Cases()), CaseName);

// A file system without fchmod that gives new files a mode of its own: --force replaces DEST only where
// that mode is no wider than the old file's; a wider one is refused and DEST stays as it was.
TEST(FallbackModes, WithoutFchmodTheGivenModeIsNeverWiderThanTheOldFile) {
  for (const char* error : {"EOPNOTSUPP", "EPERM", "EINVAL", "ENOSYS"}) {
    for (const char* given : {"0666", "0640", "0674"}) {
      Operation op = *std::find_if(Operations().begin(), Operations().end(),
                                   [](const Operation& o) { return std::string(o.name) == "quarnel-hex --force"; });
      op.givenMode = given;
      const bool wider = (std::strtol(given, nullptr, 8) & ~OldMode) != 0;
      ASSERT_TRUE(RunsOf(op).scratch.Made());
      const Outcome run = Start(op, "fchmod", error);
      const std::string where = std::string("given ") + given + ", fchmod failing with " + error + "\n" + run.err;
      ASSERT_TRUE(run.status.has_value()) << "hung: " << where;
      ASSERT_TRUE(run.fired) << "no fchmod was made: " << where;
      EXPECT_EQ(run.Exit(), wider ? 1 : 0) << where;
      EXPECT_EQ(run.output == OldDest, wider) << where;
      EXPECT_EQ(run.mode & ~OldMode, 0u) << std::oct << run.mode << ": " << where;
      EXPECT_EQ(run.names, (std::set<std::string>{"src.bin", "out.hex"})) << where;
    }
  }
}

// A sync that fails for real (an I/O error) is the save's failure, with the system's own words: of the
// new file, before it takes the old one's place (which then stays); of the folder, after.
struct SyncCase {
  const char* sync;
  bool oldKept;
};

class FailedSyncTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(FailedSyncTest, AFailedSyncIsTheSavesErrorNamedAsSuch) {
  const Operation op{"replace",      true, {"replace", "@/settings.cfg"}, {{"settings.cfg", OldSettings}}, "",
                     "settings.cfg", {}};
  ASSERT_TRUE(RunsOf(op).scratch.Made());
  const Outcome run = Start(op, GetParam().sync, "EIO");
  ASSERT_TRUE(run.fired) << run.err;
  EXPECT_EQ(run.Exit(), 1) << run.err;
  EXPECT_NE(run.err.find(std::strerror(EIO)), std::string::npos) << run.err;
  EXPECT_EQ(run.output == OldSettings, GetParam().oldKept) << run.output;
  EXPECT_EQ(run.names, std::set<std::string>{"settings.cfg"});
}

INSTANTIATE_TEST_SUITE_P(Syncs, FailedSyncTest,
                         ::testing::Values(SyncCase{"fsync", true}, SyncCase{"fsync-folder", false}),
                         [](const auto& info) { return std::string(info.param.oldKept ? "File" : "Folder"); });

}  // namespace
}  // namespace quarnel::fallback
