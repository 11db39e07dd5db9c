// quarnel-hex, run as a program: its command line, what it prints, and what it leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// GCC 12 warns, in a sanitized build, that libstdc++'s own regex compiler may use a std::function
// uninitialized; the warning is about the library's code, not this file's, and is false.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HexProgram.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using CommandLineTest = HexProgramTest;

const std::string TryHelp = "Try 'quarnel-hex --help' for more information.\n";

TEST_F(CommandLineTest, UsageErrorsAreOneLineAndAHintAndTouchNothing) {
  WriteBytes(PathOf("a"), "x");
  std::string a = PathOf("a");
  std::string b = PathOf("b");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "missing command: to-hex or to-bin"},
      {{"to-txt", a, b}, "unknown command 'to-txt': to-hex or to-bin"},
      {{"to-hex", a}, "to-hex needs a source and a destination"},
      {{"to-bin", a, b, "c"}, "extra operand 'c'"},
      {{"to-hex", a, b, "--pairs", "0"}, "--pairs takes a number from 1 to 200, not '0'"},
      {{"to-hex", a, b, "-p", "201"}, "--pairs takes a number from 1 to 200, not '201'"},
      {{"to-hex", a, b, "--pairs=2x"}, "--pairs takes a number from 1 to 200, not '2x'"},
      {{"to-hex", a, b, "--pairs"}, "option '--pairs' requires an argument"},
      {{"to-hex", a, b, "-p"}, "option requires an argument -- 'p'"},
      {{"to-bin", a, b, "-p", "5"}, "--pairs applies to to-hex only"},
      {{"to-bin", a, b, "--name", "x"}, "--name applies to to-hex only"},
      {{"to-hex", a, b, "--partial"}, "--partial applies to to-bin only"},
      {{"to-hex", a, b, "--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"to-hex", a, b, "-x"}, "invalid option -- 'x'"},
      {{"--ver"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"to-hex", a, b, "--pa", "9"}, "option '--pa' is ambiguous; possibilities: '--pairs' '--partial'"},
      {{"to-hex", a, b, "--force=yes"}, "option '--force' doesn't allow an argument"},
  };
  for (const auto& [args, message] : cases) {
    Result run = Hex(args);
    EXPECT_EQ(run.Exit(), 2) << message;
    EXPECT_EQ(run.err, "quarnel-hex: " + message + "\n" + TryHelp);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Names(), std::set<std::string>{"a"});
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  Result help = Hex({"to-hex", "--help", "no-such-file"});
  EXPECT_EQ(help.Exit(), 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quarnel-hex to-hex [OPTION]... SRC DEST\n")) << help.out;
  EXPECT_EQ(help.err, "");
  Result version = Hex({"--version"});
  EXPECT_EQ(version.Exit(), 0);
  EXPECT_EQ(version.out, std::string("quarnel-hex (Quarnel) ") + QUARNEL_VERSION + "\n");
  // A standard output that cannot take the text is a failure, not a silent success.
  EXPECT_EQ(Shell("\"$qh\" --help > /dev/full").Exit(), 1);
}

// The options of --help and of the manual page, as "-p --pairs" pairs.
std::set<std::string> OptionsIn(const std::string& text, const std::regex& option) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    found.insert("-" + (*it)[1].str() + " --" + (*it)[2].str());
  }
  return found;
}

TEST_F(CommandLineTest, HelpAndManualPageListTheSameOptions) {
  std::string manual = ReadBytes(std::string(QUARNEL_SOURCE_DIR) + "/man/quarnel-hex.1");
  ASSERT_FALSE(manual.empty());
  std::string help = Hex({"--help"}).out;
  // A long option without a short form counts as "- --long".
  std::set<std::string> inHelp = OptionsIn(help, std::regex(R"(\n  (?:-(\w), |    )--([a-z-]+))"));
  std::set<std::string> inManual = OptionsIn(manual, std::regex(R"(\n\.TP\n\.BR? (?:\\-(\w) ", " )?\\-\\-([a-z-]+))"));
  EXPECT_EQ(inHelp.size(), 7u);
  EXPECT_EQ(inHelp, inManual);
  // And the same exit statuses.
  for (const char* status : {"130", "128+N"}) {
    EXPECT_NE(help.find(status), std::string::npos) << status;
    EXPECT_NE(manual.find(status), std::string::npos) << status;
  }
}

// Every spelling of the line length, its range ends and its default, on a source that fills more
// than one line at every length.
TEST_F(CommandLineTest, PairsPerLineInEverySpelling) {
  std::string source = RandomBytes(450);
  WriteBytes(PathOf("data.bin"), source);
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{}, 25},     {{"-p", "1"}, 1},    {{"--pairs", "200"}, 200}, {{"--pairs=7"}, 7},
      {{"-p7"}, 7}, {{"--pai", "9"}, 9}, {{"-p", "007"}, 7},        {{"-fp", "3"}, 3},
  };
  for (const auto& [options, pairs] : cases) {
    std::vector<std::string> args{"to-hex", "--force", PathOf("data.bin"), PathOf("out.hex.txt")};
    args.insert(args.end(), options.begin(), options.end());
    Result run = Hex(args);
    ASSERT_EQ(run.Exit(), 0) << run.err;
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), ExpectedHexFile(source, "data.bin", pairs))) << pairs;
  }
}

TEST_F(CommandLineTest, QuietOnSuccessAndVerboseOnStandardError) {
  std::string source = RandomBytes(123'456);
  WriteBytes(PathOf("data.bin"), source);
  Result toHex = Hex({"to-hex", PathOf("data.bin"), PathOf("data.hex.txt"), "--pairs", "7"});
  EXPECT_EQ(toHex.Exit(), 0);
  EXPECT_EQ(toHex.out, "");
  EXPECT_EQ(toHex.err, "");
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("data.hex.txt")), ExpectedHexFile(source, "data.bin", 7)));

  Result toBin = Hex({"-v", "to-bin", PathOf("data.hex.txt"), PathOf("back.bin")});
  EXPECT_EQ(toBin.Exit(), 0);
  EXPECT_EQ(toBin.out, "");
  EXPECT_EQ(toBin.err, "quarnel-hex: Process completed - Lines converted: 17639 - Bin bytes written: 123456\n");
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("back.bin")), source));

  Result again = Hex({"to-hex", "--verbose", "--force", PathOf("data.bin"), PathOf("data.hex.txt")});
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_EQ(again.err, "quarnel-hex: 100% - Process completed. Hex bytes written: 246912 (correct count)\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"data.bin", "data.hex.txt", "back.bin"}));
}

TEST_F(CommandLineTest, StandardOutputHoldsExactlyTheHexFile) {
  std::string source = RandomBytes(300'001);
  WriteBytes(PathOf("data.bin"), source);
  Result run = Hex({"to-hex", PathOf("data.bin"), "-"});
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(SameBytes(run.out, ExpectedHexFile(source, "data.bin", 25)));
  WriteBytes(PathOf("data.hex.txt"), run.out);
  Result back = Hex({"to-bin", PathOf("data.hex.txt"), "-"});
  EXPECT_EQ(back.Exit(), 0);
  EXPECT_TRUE(SameBytes(back.out, source));
}

TEST_F(CommandLineTest, StandardInputIsNamedStdinUnlessANameIsGiven) {
  WriteBytes(PathOf("in"), "\x01\x02");
  EXPECT_EQ(Hex({"to-hex", "-", "-"}, PathOf("in")).out, "KVR_Hex1.0\r\nstdin\r\n0102\r\nZZ");
  EXPECT_EQ(Hex({"to-hex", "--name=notes.tar", "-", "-"}, PathOf("in")).out, "KVR_Hex1.0\r\nnotes.tar\r\n0102\r\nZZ");
  // A given name is recorded as a source's name is: its last component, control characters as "_".
  EXPECT_EQ(Hex({"to-hex", "-n", "dir/a\nZZ", "-", "-"}, PathOf("in")).out, "KVR_Hex1.0\r\na_ZZ\r\n0102\r\nZZ");
  // "--" ends the options: "-p" is then the source's name.
  WriteBytes(PathOf("-p"), "\x03");
  Result afterDashes = Shell("\"$qh\" to-hex -- -p -");
  EXPECT_EQ(afterDashes.out, "KVR_Hex1.0\r\n-p\r\n03\r\nZZ");
}

// Through pipes, where nothing has a size: partial reads, a count check against the bytes read, and
// the same bytes as from file to file.
TEST_F(CommandLineTest, PipelinesBothWaysAreByteIdentical) {
  std::string source = RandomBytes(1'000'003);
  WriteBytes(PathOf("data.bin"), source);
  WriteBytes(PathOf("data.hex.txt"), ExpectedHexFile(source, "data.bin", 25));
  Result there = Shell("cat data.bin | \"$qh\" to-hex - - | \"$qh\" to-bin - - | cmp - data.bin && echo same");
  EXPECT_EQ(there.out, "same\n");
  EXPECT_EQ(there.err, "");
  Result back = Shell(
      "cat data.hex.txt | \"$qh\" to-bin - - | \"$qh\" to-hex --name data.bin - - | cmp - data.hex.txt && echo same");
  EXPECT_EQ(back.out, "same\n");
  EXPECT_EQ(back.err, "");
  Result verbose = Shell("cat data.bin | \"$qh\" to-hex -v - out.hex.txt");
  EXPECT_EQ(verbose.err, "quarnel-hex: 100% - Process completed. Hex bytes written: 2000006 (correct count)\n");
  EXPECT_TRUE(SameBytes(ReadBytes(PathOf("out.hex.txt")), ExpectedHexFile(source, "stdin", 25)));
}

TEST_F(CommandLineTest, ExistingDestinationNeedsForce) {
  WriteBytes(PathOf("a.bin"), "ab");
  WriteBytes(PathOf("a.hex.txt"), "keep");
  Result refused = Hex({"to-hex", PathOf("a.bin"), PathOf("a.hex.txt")});
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_EQ(refused.err,
            "quarnel-hex: Destination file already exists: " + PathOf("a.hex.txt") + " (use --force to replace it)\n");
  EXPECT_EQ(ReadBytes(PathOf("a.hex.txt")), "keep");
  ::chmod(PathOf("a.hex.txt").c_str(), 0640);
  EXPECT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), PathOf("a.hex.txt")}).Exit(), 0);
  EXPECT_EQ(ReadBytes(PathOf("a.hex.txt")), ExpectedHexFile("ab", "a.bin", 25));
  // The replacement keeps the permissions of the file it replaced.
  struct stat st {};
  ASSERT_EQ(::stat(PathOf("a.hex.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.bin", "a.hex.txt"}));
}

// Whatever stops a conversion, an existing destination keeps its bytes, --force or not, and no
// temporary file is left: the new file only ever takes its place whole.
TEST_F(CommandLineTest, FailedConversionsLeaveTheOldDestination) {
  std::string many = ExpectedHexFile(RandomBytes(600'000), "x", 25);  // more than one load of bytes
  const std::string cutShort = "quarnel-hex: missing end marker \"ZZ\" in " + PathOf("bad.hex.txt") +
                               ": the hex text was cut short (--partial converts what it holds)\n";
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"KVR_Hex1.1\r\nx\r\n00\r\nZZ",
       "quarnel-hex: Error, source file has invalid hex file header. Process cancelled.\n"},
      {many.substr(0, many.size() - 4) + "0\r\nZZ",
       "quarnel-hex: Error - Process cancelled. Invalid hex pairs encountered at line: 24002 - Line value: " +
           many.substr(many.size() - 54, 50) + "0\n"},
      {"KVR_Hex1.0\r\nx\r\n4\x1b[2J\r\n",
       "quarnel-hex: Error - Process cancelled. Invalid hex pairs encountered at line: 3 - Line value: 4?[2J\n"},
      // Cut short: at a line's end, before the marker's line, inside a line, inside a pair, inside the
      // marker, and after more than one load of bytes had gone out.
      {"KVR_Hex1.0\r\nx\r\n4869\r\n", cutShort},
      {"KVR_Hex1.0\r\nx\r\n4869\r\r\n21", cutShort},
      {"KVR_Hex1.0\r\nx\r\n48", cutShort},
      {"KVR_Hex1.0\r\nx\r\n486", cutShort},
      {"KVR_Hex1.0\r\nx\r\n4869\r\nZ", cutShort},
      {many.substr(0, many.size() - 4), cutShort},
  };
  for (const auto& [hex, message] : sources) {
    WriteBytes(PathOf("bad.hex.txt"), hex);
    WriteBytes(PathOf("out.bin"), "old");
    Result run = Hex({"to-bin", "--force", PathOf("bad.hex.txt"), PathOf("out.bin")});
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(ReadBytes(PathOf("out.bin")), "old");
    // Control characters from the file never reach the terminal as they stand.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  }
  Result missing = Hex({"to-hex", "--force", PathOf("missing"), PathOf("out.bin")});
  EXPECT_EQ(missing.Exit(), 1);
  EXPECT_EQ(missing.err, "quarnel-hex: Source file not found: " + PathOf("missing") + " - Conversion aborted.\n");
  EXPECT_EQ(ReadBytes(PathOf("out.bin")), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"bad.hex.txt", "out.bin"}));
}

// --partial recovers what is left of a broken transfer: every whole pair the cut text holds, with one
// warning line, from a file as from a pipe.
TEST_F(CommandLineTest, PartialConvertsWhatACutTextHolds) {
  std::string source = RandomBytes(600'001);
  std::string whole = ExpectedHexFile(source, "x", 25);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {whole.substr(0, whole.size() - 2), source},  // the marker lost
      {"KVR_Hex1.0\r\nx\r\n4869\r\r\n21", "Hi!"},   // its line too
      {"KVR_Hex1.0\r\nx\r\n4869\r\r\n2", "Hi"},     // cut inside a pair
      {whole.substr(0, whole.size() / 2), ""},      // cut inside a line
  };
  for (const auto& [hex, bytes] : cases) {
    WriteBytes(PathOf("cut.hex.txt"), hex);
    Result fromFile = Hex({"to-bin", "--partial", "--force", PathOf("cut.hex.txt"), PathOf("out.bin")});
    EXPECT_EQ(fromFile.Exit(), 0);
    EXPECT_EQ(fromFile.err, "quarnel-hex: warning: missing end marker \"ZZ\" in " + PathOf("cut.hex.txt") +
                                ": the hex text was cut short; converted what it holds\n");
    std::string out = ReadBytes(PathOf("out.bin"));
    if (bytes.empty()) {
      // Half of the text: the bytes of its whole pairs, a prefix of the source.
      EXPECT_GT(out.size(), 290'000u);
      EXPECT_TRUE(SameBytes(out, source.substr(0, out.size())));
    } else {
      EXPECT_TRUE(SameBytes(out, bytes));
    }
    Result fromPipe = Hex({"to-bin", "--partial", "-", "-"}, PathOf("cut.hex.txt"));
    EXPECT_EQ(fromPipe.Exit(), 0);
    EXPECT_EQ(fromPipe.err,
              "quarnel-hex: warning: missing end marker \"ZZ\" in standard input: the hex text was cut short; "
              "converted what it holds\n");
    EXPECT_TRUE(SameBytes(fromPipe.out, out));
  }
  // Through a pipe without --partial the refusal is the exit status: the bytes already passed on are
  // out of reach.
  Result refused = Shell("\"$qh\" to-bin - - < cut.hex.txt > /dev/null");
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_EQ(refused.err,
            "quarnel-hex: missing end marker \"ZZ\" in standard input: the hex text was cut short "
            "(--partial converts what it holds)\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"cut.hex.txt", "out.bin"}));
}

// A size is only a hint: files under /proc report 0 bytes and hold more. Both directions read them to
// their ends.
TEST_F(CommandLineTest, FilesThatReportNoSizeConvertWhole) {
  // quarnel-hex's own command line, which it reads back through /proc.
  static constexpr char Arguments[] = "\0to-hex\0/proc/self/cmdline\0-";  // and the closing NUL
  const std::string cmdline = Program() + std::string(Arguments, sizeof Arguments);
  Result toHex = Hex({"to-hex", "/proc/self/cmdline", "-"});
  EXPECT_EQ(toHex.Exit(), 0) << toHex.err;
  EXPECT_EQ(toHex.err, "");
  EXPECT_TRUE(SameBytes(toHex.out, ExpectedHexFile(cmdline, "cmdline", 25)));

  // A hex text under /proc: quarnel-hex's environment, one variable that spells the whole text (and a
  // line after the marker, for the NUL that ends the variable).
  Result toBin = Shell(
      "env -i \"$(printf 'KVR_Hex1.0\\r\\nx=\\r\\n4869\\r\\nZZ\\r\\n.')\" \"$qh\" to-bin /proc/self/environ -");
  EXPECT_EQ(toBin.Exit(), 0) << toBin.err;
  EXPECT_EQ(toBin.out, "Hi");
}

// The temporary file and its final name are made relative to the folder of DEST: a folder whose path
// leaves no room for the temporary name beside it takes a file all the same.
TEST_F(CommandLineTest, ADestinationDeepInFoldersIsWritten) {
  WriteBytes(PathOf("a.bin"), "ab");
  // Folders of 200 characters, one inside the next, up to a path of 4080 characters: DEST there is
  // still a path that can be opened, its temporary name beside it is not.
  std::string deep = folder_.Path().string();
  int at = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  while (deep.size() < 4080) {
    std::string name(std::min<std::size_t>(200, 4080 - deep.size() - 1), 'd');
    ASSERT_EQ(::mkdirat(at, name.c_str(), 0700), 0);
    int inner = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    at = inner;
    ASSERT_GE(at, 0);
    deep += "/" + name;
  }
  ::close(at);
  ASSERT_EQ(deep.size(), 4080u);
  const std::string destination = deep + "/o.hex";
  for (bool replace : {false, true}) {
    Result run = Hex({"to-hex", "--force", PathOf("a.bin"), destination});
    EXPECT_EQ(run.Exit(), 0) << "replace " << replace << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(destination), ExpectedHexFile("ab", "a.bin", 25));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(deep)) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"o.hex"});
  }
  // A DEST that cannot be opened at all, its own path too long, is refused before anything is converted.
  const std::string tooLong = deep + "/" + std::string(20, 'o');
  Result refused = Hex({"to-hex", PathOf("a.bin"), tooLong});
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_EQ(refused.err, "quarnel-hex: Unable to open / create file for writing: " + tooLong +
                             " - Please make sure the disk is accessible. (File name too long)\n");
}

// A reader that leaves: quarnel-hex ends as a filter does, by SIGPIPE (silent, 141 in the shell); a
// caller that ignores SIGPIPE gets the write error, exit 1 and one line. Never exit 0.
TEST_F(CommandLineTest, AReaderThatLeavesIsNoSuccess) {
  WriteBytes(PathOf("big.bin"), RandomBytes(4'000'000));  // far more than a pipe holds
  const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases = {
      {"", {"141", ""}},
      {"trap '' PIPE; ", {"1", "quarnel-hex: Error writing file: standard output - Broken pipe\n"}},
  };
  for (const auto& [setup, expected] : cases) {
    Result run = Shell(setup + "{ \"$qh\" to-hex big.bin - 2> err; echo $? > status; } | head -c 10 > /dev/null");
    EXPECT_EQ(run.Exit(), 0);
    EXPECT_EQ(ReadBytes(PathOf("status")), expected.first + "\n") << setup;
    EXPECT_EQ(ReadBytes(PathOf("err")), expected.second) << setup;
  }
}

TEST_F(CommandLineTest, SameFileIsRefusedHoweverItIsNamed) {
  WriteBytes(PathOf("a.bin"), "ab");
  Result byPath = Hex({"to-hex", "--force", PathOf("a.bin"), PathOf("a.bin")});
  EXPECT_EQ(byPath.Exit(), 1);
  EXPECT_EQ(byPath.err,
            "quarnel-hex: Source and destination are the same file: " + PathOf("a.bin") + " - Conversion aborted.\n");
  // Appended to by the shell, it would be read while it grows.
  Result byRedirection = Shell("\"$qh\" to-hex a.bin - >> a.bin");
  EXPECT_EQ(byRedirection.Exit(), 1);
  EXPECT_NE(byRedirection.err.find("Source and destination are the same file"), std::string::npos);
  EXPECT_EQ(ReadBytes(PathOf("a.bin")), "ab");
}

TEST_F(CommandLineTest, WriteErrorsAreFailures) {
  WriteBytes(PathOf("a.bin"), "ab");
  Result full = Hex({"to-hex", PathOf("a.bin"), "/dev/full"});
  EXPECT_EQ(full.Exit(), 1);
  EXPECT_EQ(full.err, "quarnel-hex: Error writing file: /dev/full - No space left on device\n");
  Result fullOutput = Shell("\"$qh\" to-hex a.bin - > /dev/full");
  EXPECT_EQ(fullOutput.Exit(), 1);
  EXPECT_EQ(fullOutput.err, "quarnel-hex: Error writing file: standard output - No space left on device\n");
}

}  // namespace
}  // namespace quarnel
