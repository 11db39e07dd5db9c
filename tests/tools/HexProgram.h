#pragma once
// Runs the real quarnel-hex (or a shell pipeline around it) in the test's folder, with a watchdog,
// and keeps what it printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/hexconv/HexTestDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WholeFile.h"

namespace quarnel {

class HexProgramTest : public HexTestDir {
 protected:
  static constexpr double Watchdog = 60;  // seconds; a run that takes longer has hung

  struct Result {
    std::optional<int> status;  // the wait status; nothing when the watchdog had to kill the run
    std::string out;
    std::string err;
    int Exit() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
  };

  static std::string Program() { return QUARNEL_HEX_PROGRAM; }

  // quarnel-hex with args; standard input from the file input, standard output and error to files.
  Result Hex(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    std::vector<std::string> argv{Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(argv, input);
  }

  // quarnel-hex with args, run in the test's folder; standard input from the file input.
  Result HexInFolder(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv{
        "/bin/sh", "-c", "cd \"$1\" || exit 125; shift; exec \"$@\"", "sh", folder_.Path().string(), Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(argv, input);
  }

  // /bin/sh -c script, where $qh is the program and the test's folder the current folder.
  Result Shell(const std::string& script) {
    std::string quoted = "'" + Program() + "'";
    return Start({"/bin/sh", "-c", "qh=" + quoted + "; cd '" + folder_.Path().string() + "' || exit 125\n" + script},
                 "/dev/null");
  }

  // The names in the test's folder but the captured standard streams: a run must leave no temporary
  // file behind.
  std::set<std::string> Names() const {
    std::set<std::string> names = folder_.Names();
    names.erase(".stdout");
    names.erase(".stderr");
    names.erase(".stdin");
    return names;
  }

 private:
  Result Start(const std::vector<std::string>& argv, const std::string& input) {
    int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(PathOf(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = ::open(PathOf(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Result result;
    if (in >= 0 && out >= 0 && err >= 0) {
      pid_t pid = quarnel::test::Spawn(argv, {in, out, err});
      result.status = quarnel::test::WaitWithin(pid, Watchdog);
    }
    for (int fd : {in, out, err}) {
      if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(result.status.has_value()) << "killed by the watchdog: " << argv.back();
    result.out = test::ReadBytes(PathOf(".stdout"));
    result.err = test::ReadBytes(PathOf(".stderr"));
    return result;
  }
};

}  // namespace quarnel
