// The real program started with no display at all (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset),
// or with one that no X server answers: every option is read before Qt, so a wrong one is a usage error
// there too, Qt's own options still reach Qt, and a display that cannot be opened is said in one line.
// Each run has a watchdog, so a program that waits instead of ending fails the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ArgumentVector.h"
#include "app/GameCommandLine.h"
#include "tests/app/OneScreenServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace quarnel::test {
namespace {

struct Finished {
  std::optional<int> status;  // the wait status; nothing when the watchdog had to end the program
  std::string out, err;
};

class CommandLineWithoutDisplay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Made()); }

  // Runs quarnel with args (and the extra NAME=value settings) in the test's folder, without a display;
  // a program still running after seconds is ended by the watchdog.
  // signal: sent to the program half a second after its start, unless 0.
  Finished Quarnel(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment = {},
                   double seconds = 20, int signal = 0) {
    ArgumentVector argv(QUARNEL_BINARY, args);
    const std::string out = folder.PathOf("out"), err = folder.PathOf("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
      for (const char* name :
           {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"})
        ::unsetenv(name);
      for (const std::string& setting : extraEnvironment) ::putenv(const_cast<char*>(setting.c_str()));
      const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(outFd, STDOUT_FILENO);
      ::dup2(errFd, STDERR_FILENO);
      ::execv(argv.Argv()[0], argv.Argv());
      ::_exit(127);
    }
    if (signal != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::kill(pid, signal);
    }
    Finished run;
    run.status = WaitWithin(pid, seconds);
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
  }

  TempFolder folder{"app-nodisplay"};
};

int ExitCode(const Finished& run) { return run.status && WIFEXITED(*run.status) ? WEXITSTATUS(*run.status) : -1; }

TEST_F(CommandLineWithoutDisplay, AWrongArgumentIsAUsageErrorWithGetoptsWords) {
  struct Case {
    std::vector<std::string> args;
    const char* firstLine;
  };
  const Case cases[] = {
      {{"--no-such-option"}, "quarnel: unrecognized option '--no-such-option'\n"},
      {{"-z"}, "quarnel: unrecognized option '-z'\n"},
      {{"--version=2"}, "quarnel: option '--version' doesn't allow an argument\n"},
      {{"-display"}, "quarnel: option '-display' requires an argument\n"},
      {{"surplus"}, "quarnel: unexpected argument 'surplus'\n"},
      // Qt's options are read as such, so what follows them is still judged.
      {{"-platform", "offscreen", "--no-such-option"}, "quarnel: unrecognized option '--no-such-option'\n"},
  };
  for (const Case& c : cases) {
    const Finished run = Quarnel(c.args);
    ASSERT_TRUE(run.status.has_value()) << c.args[0] << ": still running at the watchdog";
    EXPECT_EQ(ExitCode(run), 2) << c.args[0] << "\n" << run.err;
    EXPECT_EQ(run.err, std::string(c.firstLine) + "Try 'quarnel --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"out", "err"})) << "no settings file made";
}

// Every way the game ends, as its parent sees it: 0 for an answer, 1 without a display it can open, 2
// for a wrong command line, and for SIGINT, SIGTERM or SIGHUP the signal itself: the game ends as File,
// Exit does, then by the same signal, so a shell reports 128 + N as for quarnel-hex. A platform plugin
// that Qt does not have is a display that cannot be used: 1, never an abort.
TEST_F(CommandLineWithoutDisplay, EveryStatusOfTheGame) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int signal;    // sent while it runs; 0: none
    int exitCode;  // -1: ended by a signal
    int endedBy;   // that signal
  };
  const Case cases[] = {
      {{"--help"}, {}, 0, 0, 0},
      {{"-h"}, {}, 0, 0, 0},
      {{"--version"}, {}, 0, 0, 0},
      {{}, {}, 0, 1, 0},
      {{}, {"DISPLAY=:98765"}, 0, 1, 0},
      {{"--no-such-option"}, {}, 0, 2, 0},
      {{"surplus"}, {}, 0, 2, 0},
      {{"--xdg-config=yes"}, {}, 0, 2, 0},
      {{"--platform=offscreen"}, {}, SIGINT, -1, SIGINT},
      {{"--platform=offscreen"}, {}, SIGTERM, -1, SIGTERM},
      {{"--platform=offscreen"}, {}, SIGHUP, -1, SIGHUP},
      {{"-platform", "no-such-plugin"}, {}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string what = (c.args.empty() ? std::string("no arguments") : c.args.back()) +
                             (c.environment.empty() ? "" : ", " + c.environment[0]) +
                             (c.signal != 0 ? std::string(", ") + ::strsignal(c.signal) : "");
    const Finished run = Quarnel(c.args, c.environment, 20, c.signal);
    ASSERT_TRUE(run.status.has_value()) << what << ": still running at the watchdog";
    if (c.exitCode >= 0) {
      EXPECT_EQ(ExitCode(run), c.exitCode) << what << "\n" << run.err;
    } else {
      ASSERT_TRUE(WIFSIGNALED(*run.status)) << what << ": exited with " << ExitCode(run) << "\n" << run.err;
      EXPECT_EQ(WTERMSIG(*run.status), c.endedBy) << what;
    }
  }
}

// Qt's X11 plugin aborts (status 134, a core) where it cannot connect; the game says why in one line
// first, whichever way the display was chosen.
TEST_F(CommandLineWithoutDisplay, ADisplayThatCannotBeOpenedIsOneLineAndStatusOne) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string line;
  };
  const std::string NoDisplay = "cannot open a display: DISPLAY is not set\n";
  const std::string runtime = "XDG_RUNTIME_DIR=" + folder.Path().string();  // no compositor there
  const Case cases[] = {
      {{}, {}, "quarnel: cannot open a display: DISPLAY is not set\n"},
      {{}, {"DISPLAY="}, "quarnel: cannot open a display: DISPLAY is not set\n"},
      {{}, {"DISPLAY=:98765"}, "quarnel: cannot open display ':98765'\n"},
      {{}, {"DISPLAY=:98765", "QT_QPA_PLATFORM=xcb"}, "quarnel: cannot open display ':98765'\n"},
      {{"-display", ":98764"}, {}, "quarnel: cannot open display ':98764'\n"},
      {{"--xdg-config", "-platform", "xcb"},
       {"DISPLAY=:98765", "QT_QPA_PLATFORM=offscreen"},
       "quarnel: cannot open display ':98765'\n"},
      // Qt used to abort (134, a core) in each of these.
      {{}, {"WAYLAND_DISPLAY=wayland-9"}, "quarnel: no Wayland compositor at 'wayland-9', and " + NoDisplay},
      {{},
       {"WAYLAND_DISPLAY=wayland-9", "XDG_SESSION_TYPE=wayland"},
       "quarnel: no Wayland compositor at 'wayland-9', and " + NoDisplay},
      {{}, {"XDG_SESSION_TYPE=wayland"}, "quarnel: no Wayland compositor at 'wayland-0', and " + NoDisplay},
      {{}, {"QT_QPA_PLATFORM=wayland"}, "quarnel: no Wayland compositor at 'wayland-0'\n"},
      {{},
       {"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:98765"},
       "quarnel: no Wayland compositor at 'wayland-0', and cannot open display ':98765'\n"},
      {{}, {"QT_QPA_PLATFORM=nosuch"}, "quarnel: no platform plugin 'nosuch'\n"},
      {{"-platform", "no-such-plugin"}, {}, "quarnel: no platform plugin 'no-such-plugin'\n"},
  };
  for (Case c : cases) {
    c.environment.push_back(runtime);
    const Finished run = Quarnel(c.args, c.environment);
    ASSERT_TRUE(run.status.has_value()) << c.line << ": still running at the watchdog";
    EXPECT_TRUE(WIFEXITED(*run.status)) << c.line << ": ended by signal " << WTERMSIG(*run.status);
    EXPECT_EQ(ExitCode(run), 1) << run.err;
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"out", "err"})) << "no settings file made";
}

// The server is there and takes the connection, but has no second screen: Qt's X11 plugin aborted.
TEST_F(CommandLineWithoutDisplay, AScreenTheServerLacksIsOneLineAndStatusOne) {
  const OneScreenServer server;
  if (server.Display().empty()) GTEST_SKIP() << "Xvfb (package xvfb) is not installed or did not start";
  const std::string display = server.Display() + ".1";
  const Finished run = Quarnel({}, {"DISPLAY=" + display});
  ASSERT_TRUE(run.status.has_value()) << "still running at the watchdog";
  EXPECT_EQ(ExitCode(run), 1) << run.err;
  EXPECT_EQ(run.err, "quarnel: display '" + display + "' has no such screen\n");
}

TEST_F(CommandLineWithoutDisplay, HelpAndVersionAnswerOnStandardOutput) {
  const Finished help = Quarnel({"--help"});
  EXPECT_EQ(ExitCode(help), 0);
  EXPECT_EQ(help.out, GameHelpText());
  EXPECT_EQ(help.err, "");
  const Finished version = Quarnel({"--version"});
  EXPECT_EQ(ExitCode(version), 0);
  EXPECT_EQ(version.out, GameVersionText());
}

TEST_F(CommandLineWithoutDisplay, QtsOwnOptionsReachQt) {
  // Qt is given the platform plugin named and fails on it, in its own words.
  // Qt is given the platforms named, and says in its own words that it has no plugin for the first.
  const Finished missing = Quarnel({"-platform", "no-such-plugin;offscreen"}, {}, 3);
  EXPECT_FALSE(missing.status.has_value()) << "ended by itself with status " << ExitCode(missing);
  EXPECT_NE(missing.err.find("Could not find the Qt platform plugin \"no-such-plugin\""), std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.err.find("Try 'quarnel --help'"), std::string::npos) << missing.err;

  // Given one that needs no display, the game starts and stays up until the watchdog ends it.
  const Finished offscreen = Quarnel({"--platform=offscreen", "-qwindowtitle", "Quarnel"}, {}, 3);
  EXPECT_FALSE(offscreen.status.has_value()) << "ended by itself with status " << ExitCode(offscreen) << ":\n"
                                             << offscreen.err;
}

TEST_F(CommandLineWithoutDisplay, QtHasItsWaylandPluginForAWaylandSession) {
  // scripts/install-deps installs Qt's Wayland plugin, so a Wayland session gets a native window. With
  // no compositor here Qt cannot use the plugin, but it finds it, and goes on to the next platform.
  const Finished run = Quarnel({"-platform", "wayland;offscreen"}, {"XDG_RUNTIME_DIR=" + folder.Path().string()}, 3);
  EXPECT_FALSE(run.status.has_value()) << "ended by itself with status " << ExitCode(run) << ":\n" << run.err;
  EXPECT_NE(run.err.find("Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Could not find the Qt platform plugin"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quarnel::test
