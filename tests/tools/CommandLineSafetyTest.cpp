// quarnel-hex at the edges: stop signals, two writers at once, closed standard streams, named pipes,
// devices, links and terminals. Every child runs under a watchdog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HexProgram.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::Closed;
using test::RandomBytes;
using test::ReadBytes;
using test::Spawn;
using test::WaitWithin;
using test::WriteBytes;

class CommandLineSafetyTest : public HexProgramTest {
 protected:
  // True once pid holds a descriptor on a file in the test's folder other than the captured standard
  // streams: its output is open, so it runs quarnel-hex (not a shell about to start it) with its
  // handlers in place.
  bool HasOutputOpen(pid_t pid) const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
      std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
      if (target.starts_with(folder_.Path().string()) && !target.ends_with("/.stdout") &&
          !target.ends_with("/.stderr")) {
        return true;
      }
    }
    return false;
  }

  bool WaitForOutputOpen(pid_t pid) const {
    for (int i = 0; i < 5000; ++i) {
      if (HasOutputOpen(pid)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // The test itself reads the named pipe: opened without waiting before the run starts, so the reader is
  // there whenever quarnel-hex opens the pipe, and read only after the run has ended. No process of its
  // own can come late to the pipe and then wait forever for a writer that has gone.
  int OpenPipeReader(const std::string& name) const {
    return ::open(PathOf(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

  struct TerminalRun {
    std::optional<int> status;
    std::string shown;  // every byte the program wrote to the terminal
  };

  // quarnel-hex with args, its standard error a pseudo-terminal of columns columns, TERM as given
  // (nothing: unset), standard output /dev/null. The terminal is read all the while, so that the
  // program never waits for it. Nothing: no pseudo-terminal on this machine.
  std::optional<TerminalRun> RunOnTerminal(const std::vector<std::string>& args, unsigned short columns,
                                           const std::optional<std::string>& term) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::nullopt;
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return std::nullopt;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ::ioctl(terminal, TIOCSWINSZ, &size);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::vector<std::string> argv{"/usr/bin/env"};
    if (term) {
      argv.push_back("TERM=" + *term);
    } else {
      argv.insert(argv.end(), {"-u", "TERM"});
    }
    argv.push_back(Program());
    argv.insert(argv.end(), args.begin(), args.end());
    int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = Spawn(argv, {Closed, sink, terminal});
    ::close(sink);
    ::close(terminal);
    TerminalRun run;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Watchdog);
    // Until the program's end of the terminal is closed (EIO) or the watchdog's time is up.
    while (std::chrono::steady_clock::now() < deadline) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        run.shown.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      } else {
        break;
      }
    }
    run.status = WaitWithin(pid, 1);
    ::close(master);
    return run;
  }

  // What the writers left in the pipe; a run that is over can leave no more than the pipe holds.
  static std::string DrainPipe(int reader) {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    return got;
  }
};

// A conversion from a pipe that stalls, stopped by a signal while it waits in read(): it ends at once,
// by that signal (the shell reports 128+N), and leaves no destination and no temporary file; an
// existing destination keeps its bytes even with --force.
TEST_F(CommandLineSafetyTest, StopSignalsEndAStalledRunAndLeaveNothing) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (bool existing : {false, true}) {
      std::filesystem::remove(PathOf("out.hex.txt"));
      if (existing) WriteBytes(PathOf("out.hex.txt"), "old");
      int pipeEnds[2];
      ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
      int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      pid_t pid = Spawn({Program(), "to-hex", "--force", "-", PathOf("out.hex.txt")}, {pipeEnds[0], sink, sink});
      ::close(pipeEnds[0]);
      std::string block = RandomBytes(150'000);  // more than a read block: some of it is converted
      ASSERT_EQ(::write(pipeEnds[1], block.data(), block.size()), static_cast<ssize_t>(block.size()));
      EXPECT_TRUE(WaitForOutputOpen(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::kill(pid, signal);
      std::optional<int> status = WaitWithin(pid, 10);
      ::close(pipeEnds[1]);
      ::close(sink);
      ASSERT_TRUE(status.has_value()) << "still running after signal " << signal;
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << "status " << *status;
      if (existing) {
        EXPECT_EQ(ReadBytes(PathOf("out.hex.txt")), "old");
        EXPECT_EQ(Names(), std::set<std::string>{"out.hex.txt"});
      } else {
        EXPECT_EQ(Names(), std::set<std::string>{});
      }
    }
  }
}

// What a shell sees of it: status 130 after Ctrl-C's SIGINT. And a program started with SIGINT ignored
// (a background job of a script, nohup) keeps ignoring it.
TEST_F(CommandLineSafetyTest, ShellSeesStatus130AndAnIgnoredSignalStaysIgnored) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  int out = ::open(PathOf(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_t shell = Spawn({"/bin/sh", "-c", "'" + Program() + "' to-hex - '" + PathOf("out") + "'; echo \"status $?\""},
                      {pipeEnds[0], out, out});
  ::close(pipeEnds[0]);
  // The shell's child, once it is there and has its output open.
  pid_t child = 0;
  for (int i = 0; i < 5000 && child == 0; ++i) {
    std::string children = ReadBytes("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
    if (!children.empty()) child = std::stoi(children);
    if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_NE(child, 0);
  EXPECT_TRUE(WaitForOutputOpen(child));
  ::kill(child, SIGINT);
  std::optional<int> status = WaitWithin(shell, 10);
  ::close(pipeEnds[1]);
  ::close(out);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(ReadBytes(PathOf(".stdout")), "status 130\n");

  // A background job of a script starts with SIGINT ignored; its input is given explicitly, as the
  // shell would otherwise give it /dev/null.
  Result ignoring = Shell(
      "(sleep 1; echo x) | (exec 3<&0; \"$qh\" to-hex - out <&3 & pid=$!; sleep 0.3; "
      "kill -INT $pid; wait $pid; echo \"status $?\")");
  EXPECT_EQ(ignoring.out, "status 0\n") << ignoring.err;
  EXPECT_EQ(ReadBytes(PathOf("out")), "KVR_Hex1.0\r\nstdin\r\n780A\r\nZZ");
}

// Two runs writing one destination at once: with --force the last to finish wins whole; without it
// exactly one of them writes and the other is refused. Never a mixture, never a temporary file left.
TEST_F(CommandLineSafetyTest, TwoWritersLeaveExactlyOneWholeOutput) {
  std::string first = RandomBytes(2'000'000, 1);
  std::string second = RandomBytes(2'000'000, 2);
  WriteBytes(PathOf("a.bin"), first);
  WriteBytes(PathOf("b.bin"), second);
  std::string firstHex = ExpectedHexFile(first, "a.bin", 25);
  std::string secondHex = ExpectedHexFile(second, "b.bin", 25);
  for (bool force : {true, false}) {
    for (int round = 0; round < 2; ++round) {
      std::filesystem::remove(PathOf("out.hex.txt"));
      int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      std::vector<pid_t> pids;
      for (const char* name : {"a.bin", "b.bin"}) {
        std::vector<std::string> argv{Program(), "to-hex", PathOf(name), PathOf("out.hex.txt")};
        if (force) argv.push_back("--force");
        pids.push_back(Spawn(argv, {sink, sink, sink}));
      }
      int succeeded = 0;
      for (pid_t pid : pids) {
        std::optional<int> status = WaitWithin(pid, Watchdog);
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFEXITED(*status));
        if (WEXITSTATUS(*status) == 0) ++succeeded;
      }
      ::close(sink);
      EXPECT_EQ(succeeded, force ? 2 : 1);
      std::string result = ReadBytes(PathOf("out.hex.txt"));
      EXPECT_TRUE(result == firstHex || result == secondHex) << "a mixture of " << result.size() << " bytes";
      EXPECT_EQ(Names(), (std::set<std::string>{"a.bin", "b.bin", "out.hex.txt"}));
    }
  }
}

// Standard streams closed at start: no file the program opens may become one of them and receive its
// messages. The named pipe's reader must get nothing at all from a refused run.
TEST_F(CommandLineSafetyTest, ClosedStandardStreamsReceiveNoFile) {
  WriteBytes(PathOf("notahex.txt"), "hello\n");
  Result plain = Shell("\"$qh\" to-bin notahex.txt out.bin <&- 2>&-; echo \"status $?\"");
  EXPECT_EQ(plain.out, "status 1\n");
  EXPECT_FALSE(std::filesystem::exists(PathOf("out.bin")));

  kinds_.Fifo("pipe");
  int reader = OpenPipeReader("pipe");
  ASSERT_GE(reader, 0);
  Result throughPipe = Shell("\"$qh\" to-bin notahex.txt pipe <&- 2>&-; echo \"status $?\"");
  EXPECT_EQ(throughPipe.out, "status 1\n");
  EXPECT_EQ(DrainPipe(reader), "");

  // Output to a closed standard output is lost: that is a failure, not a success.
  WriteBytes(PathOf("a.bin"), "ab");
  Result closedOutput = Shell("\"$qh\" to-hex a.bin - >&-; echo \"status $?\" >&2");
  EXPECT_NE(closedOutput.err.find("status 1"), std::string::npos) << closedOutput.err;
  Result closedInput = Shell("\"$qh\" to-hex - out.hex.txt <&-; echo \"status $?\"");
  EXPECT_EQ(closedInput.out, "status 1\n");
  EXPECT_FALSE(std::filesystem::exists(PathOf("out.hex.txt")));
}

// Only regular files are read; a named pipe without reader is refused at once as a destination; a
// folder is never asked about. Each ends promptly, with the unable-to-open message.
TEST_F(CommandLineSafetyTest, PipesDevicesAndFoldersNeverHold) {
  kinds_.Fifo("fifo");
  kinds_.Folder("folder");
  WriteBytes(PathOf("a.bin"), "ab");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"to-bin", PathOf("fifo"), PathOf("out")},
       "Unable to open file for reading: " + PathOf("fifo") +
           " - Please make sure the disk / file is accessible. (not a regular file)"},
      {{"to-bin", "/dev/zero", PathOf("out")},
       "Unable to open file for reading: /dev/zero - Please make sure the disk / file is accessible. (not a regular "
       "file)"},
      {{"to-hex", "/dev/zero", PathOf("out")},
       "Unable to open file for reading: /dev/zero - Please make sure the disk / file is accessible. (not a regular "
       "file)"},
      {{"to-hex", PathOf("a.bin"), PathOf("fifo")},
       "Unable to open / create file for writing: " + PathOf("fifo") +
           " - Please make sure the disk is accessible. (no program is reading the named pipe)"},
      {{"to-hex", PathOf("a.bin"), PathOf("folder")},
       "Unable to open / create file for writing: " + PathOf("folder") +
           " - Please make sure the disk is accessible. (it is a folder)"},
  };
  for (const Case& c : cases) {
    Result run = Hex(c.args);
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(run.err, "quarnel-hex: " + c.message + "\n");
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"a.bin", "fifo", "folder"}));

  // With a reader, the named pipe is written straight through (the whole text fits in the pipe); so is
  // /dev/null.
  int reader = OpenPipeReader("fifo");
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Hex({"to-hex", PathOf("a.bin"), PathOf("fifo")}).Exit(), 0);
  EXPECT_EQ(DrainPipe(reader), ExpectedHexFile("ab", "a.bin", 25));
  EXPECT_EQ(Hex({"to-hex", PathOf("a.bin"), "/dev/null"}).Exit(), 0);
}

// A symbolic link counts as an existing destination, even a dangling one, and is never written
// through without --force. With it, a link to a file has that file replaced (the link stays), and a
// dangling link is itself replaced by the new file.
TEST_F(CommandLineSafetyTest, LinksAreNeverWrittenThroughSilently) {
  WriteBytes(PathOf("a.bin"), "ab");
  kinds_.DanglingLink("dangling");
  Result refused = Hex({"to-hex", PathOf("a.bin"), PathOf("dangling")});
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_NE(refused.err.find("Destination file already exists: " + PathOf("dangling")), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));

  EXPECT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), PathOf("dangling")}).Exit(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf("dangling")));
  EXPECT_EQ(ReadBytes(PathOf("dangling")), ExpectedHexFile("ab", "a.bin", 25));
  EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));

  kinds_.Folder("sub");
  WriteBytes(PathOf("sub/target"), "old");
  kinds_.Link("link", PathOf("sub/target"));
  EXPECT_EQ(Hex({"to-hex", PathOf("a.bin"), PathOf("link")}).Exit(), 1);
  EXPECT_EQ(ReadBytes(PathOf("sub/target")), "old");
  EXPECT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), PathOf("link")}).Exit(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link")));
  EXPECT_EQ(ReadBytes(PathOf("sub/target")), ExpectedHexFile("ab", "a.bin", 25));
  EXPECT_EQ(folder_.Names(), (std::set<std::string>{".stdout", ".stderr", "a.bin", "dangling", "link", "sub"}));
}

// --force replaces the file at the end of a chain of links as long as the system follows (40), the
// links staying links; one link more is refused, as the system refuses it, and nothing is written.
TEST_F(CommandLineSafetyTest, ALinkChainAtTheSystemsDepthIsFollowedAndOneMoreIsRefused) {
  WriteBytes(PathOf("a.bin"), "ab");
  WriteBytes(PathOf("near"), "old");
  WriteBytes(PathOf("far"), "old");
  const std::string atDepth = kinds_.LinkChain("at depth", PathOf("near"), test::SystemLinkDepth);
  const std::string beyond = kinds_.LinkChain("beyond", PathOf("far"), test::SystemLinkDepth + 1);
  const std::size_t names = Names().size();

  const Result followed = Hex({"to-hex", "--force", PathOf("a.bin"), atDepth});
  EXPECT_EQ(followed.Exit(), 0) << followed.err;
  EXPECT_TRUE(std::filesystem::is_symlink(atDepth));
  EXPECT_EQ(ReadBytes(PathOf("near")), ExpectedHexFile("ab", "a.bin", 25));

  const Result refused = Hex({"to-hex", "--force", PathOf("a.bin"), beyond});
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(beyond));
  EXPECT_EQ(ReadBytes(PathOf("far")), "old");
  EXPECT_EQ(Names().size(), names) << "a link replaced or a temporary file left";
}

// A terminal gets no binary data, but it gets the progress bar, which a file never does (the quiet
// runs elsewhere show that). The bar is cleared again before the program ends.
TEST_F(CommandLineSafetyTest, TerminalsGetAProgressBarButNoBinaryData) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  auto drain = [master] {
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    return seen;
  };

  WriteBytes(PathOf("a.hex.txt"), ExpectedHexFile("ab", "a.bin", 25));
  int err = ::open(PathOf(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  for (const std::string& destination : {std::string("-"), std::string(::ptsname(master))}) {
    pid_t pid = Spawn({Program(), "to-bin", PathOf("a.hex.txt"), destination}, {Closed, terminal, err});
    std::optional<int> status = WaitWithin(pid, Watchdog);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  }
  ::close(err);
  EXPECT_EQ(ReadBytes(PathOf(".stderr")),
            "quarnel-hex: binary data is not written to a terminal: name a file, or redirect the output\n"
            "quarnel-hex: binary data is not written to a terminal: name a file, or redirect the output\n");
  EXPECT_EQ(drain(), "");

  // Three progress points, at 0, 33 and 66 per cent of 40 cells.
  ::close(terminal);
  ::close(master);

  // The first progress point's bar, drawn at once; the later ones of so short a run come within a
  // tenth of a second and are not drawn.
  WriteBytes(PathOf("b.bin"), RandomBytes(300'000));
  std::optional<TerminalRun> run = RunOnTerminal({"to-hex", PathOf("b.bin"), PathOf("b.hex.txt")}, 80, "xterm");
  ASSERT_TRUE(run.has_value()) << "no pseudo-terminal here";
  ASSERT_TRUE(run->status.has_value());
  EXPECT_TRUE(WIFEXITED(*run->status) && WEXITSTATUS(*run->status) == 0);
  EXPECT_TRUE(run->shown.starts_with("\r[" + std::string(40, ' ') + "] 0%\033[K")) << run->shown;
  EXPECT_TRUE(run->shown.ends_with("\r\033[K")) << run->shown;
}

// A source cut while it is converted: the count is of the bytes actually read, which the hex text
// holds, and that is no wrong count on the command line (a measured size is only a hint). The run is
// held still by its full output pipe while the file is cut.
TEST_F(CommandLineSafetyTest, ASourceThatShrinksIsCountedByTheBytesRead) {
  const std::string source = RandomBytes(8'000'000);
  WriteBytes(PathOf("src.bin"), source);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  int err = ::open(PathOf(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn({Program(), "to-hex", "--verbose", PathOf("src.bin"), "-"}, {Closed, out[1], err});
  ::close(out[1]);
  ::close(err);
  // The writer is stuck once the pipe is about full (a write leaves the last page of a slot part
  // empty) and stays so; it has read little more than the pipe holds (at most 1 MiB of text) and its
  // buffers: far less than the 2 MB left after the cut.
  int held = 0;
  int before = -1;
  for (int waited = 0; waited < 10'000 && held < 50; ++waited) {
    int queued = 0;
    const int capacity = ::fcntl(out[0], F_GETPIPE_SZ);
    const bool full = ::ioctl(out[0], FIONREAD, &queued) == 0 && queued > capacity / 2 && queued == before;
    held = full ? held + 1 : 0;
    before = queued;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(held, 50) << "the output pipe never filled";
  ASSERT_EQ(::truncate(PathOf("src.bin").c_str(), 2'000'000), 0);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  const std::optional<int> status = WaitWithin(pid, Watchdog);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ReadBytes(PathOf(".stderr"));
  EXPECT_EQ(ReadBytes(PathOf(".stderr")),
            "quarnel-hex: 100% - Process completed. Hex bytes written: 4000000 (correct count)\n");
  EXPECT_TRUE(SameBytes(text, ExpectedHexFile(source.substr(0, 2'000'000), "src.bin", 25)));
}

// A long run passes thousands of progress points but shows each bar text at most once: what reaches the
// terminal is bounded by the number of different bars, not by the length of the run. The bar fits the
// terminal, keeps its percentage, and a terminal that cannot erase gets no escape sequence at all.
TEST_F(CommandLineSafetyTest, TheProgressBarCostsTheTerminalLittleAndFitsIt) {
  // Sparse: 5,120 progress points of 100,000 bytes that take no disk; the hex text goes to /dev/null.
  WriteBytes(PathOf("big.bin"), "");
  if (::truncate(PathOf("big.bin").c_str(), 512'000'000) != 0) GTEST_SKIP() << "no sparse file here";
  struct Case {
    unsigned short columns;
    std::optional<std::string> term;
  };
  for (const Case& c : {Case{80, "xterm"}, Case{80, "dumb"}, Case{80, std::nullopt}, Case{30, "xterm"},
                        Case{5, "xterm"}, Case{5, "dumb"}}) {
    const std::string what = std::to_string(c.columns) + " columns, TERM " + c.term.value_or("unset");
    std::optional<TerminalRun> run = RunOnTerminal({"to-hex", PathOf("big.bin"), "-"}, c.columns, c.term);
    if (!run) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_TRUE(run->status.has_value()) << what << ": still running at the watchdog";
    EXPECT_TRUE(WIFEXITED(*run->status) && WEXITSTATUS(*run->status) == 0) << what;
    const bool erases = c.term && *c.term != "dumb";
    // Each draw is a CR, the line, and ESC [ K or the blanks that wipe a longer line; 101 bars at most,
    // then the clearing.
    const std::size_t drawn = 1 + (c.columns - 1) + 3;
    EXPECT_LE(run->shown.size(), 101 * drawn + drawn + 1) << what;
    EXPECT_FALSE(run->shown.empty()) << what;
    EXPECT_EQ(run->shown.find('\033') == std::string::npos, !erases) << what;
    // Every line drawn leaves the last column free, and a bar keeps its percentage.
    std::size_t from = 0;
    for (std::size_t cr; (cr = run->shown.find('\r', from)) != std::string::npos; from = cr + 1) {
      std::size_t next = run->shown.find('\r', cr + 1);
      std::string line = run->shown.substr(cr + 1, next == std::string::npos ? std::string::npos : next - cr - 1);
      if (line.ends_with("\033[K")) line.resize(line.size() - 3);
      EXPECT_LT(line.size(), c.columns) << what << ": " << line;
      const std::size_t text = line.find_last_not_of(' ');
      if (text != std::string::npos) {
        EXPECT_EQ(line[text], '%') << what << ": " << line;
      }
    }
  }
}

// The progress line is cleared on the signal path as on the normal one: a stop signal that arrives
// while the bar is on the terminal leaves the terminal's line empty, removes the temporary file, and
// ends the program by that signal (a shell reports 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
// The handler must learn of the bar before it is written, or a signal in between leaves it there.
TEST_F(CommandLineSafetyTest, AStopSignalClearsTheProgressLineToo) {
  // Sparse, so that it takes no disk and a conversion of it lasts long past the first progress point.
  WriteBytes(PathOf("big.bin"), "");
  if (::truncate(PathOf("big.bin").c_str(), 256 << 20) != 0) GTEST_SKIP() << "no sparse file here";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = Spawn(
        {"/usr/bin/env", "TERM=xterm", Program(), "to-hex", PathOf("big.bin"), PathOf("big.hex.txt")},
        {Closed, sink, terminal});
    ::close(sink);
    ::close(terminal);
    // The signal goes once the first bar is on the terminal.
    std::string shown;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shown.find("] 0%") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(shown.find("] 0%"), std::string::npos) << "no progress bar within 30 seconds";
    ::kill(pid, signal);
    const std::optional<int> status = WaitWithin(pid, Watchdog);
    // Everything the program wrote, up to the hang-up that its end leaves: the terminal hands the last
    // bytes on a little later than the program wrote them, so an empty read is no end yet.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) != 0 && std::chrono::steady_clock::now() < deadline;) {
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
      else if (errno == EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      else break;  // EIO: the program's end of the terminal is closed and everything is read
    }
    ::close(master);
    ASSERT_TRUE(status.has_value()) << ::strsignal(signal) << ": still running at the watchdog";
    ASSERT_TRUE(WIFSIGNALED(*status)) << ::strsignal(signal) << ": exited with " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_TRUE(shown.ends_with("\r\033[K")) << ::strsignal(signal) << ": the bar stays: " << shown;
    EXPECT_EQ(Names(), (std::set<std::string>{"big.bin"})) << ::strsignal(signal);
  }
}

}  // namespace
}  // namespace quarnel
