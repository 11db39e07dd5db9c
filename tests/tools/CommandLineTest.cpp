// quarnel-hex, run as a program: its command line, what it prints, and what it leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// GCC 12 warns, in an optimised build, that libstdc++'s own regex compiler may use a std::function
// uninitialized; the warning is about the library's code, not this file's, and is false. Clang has
// no such warning, and would warn of the unknown name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HexProgram.h"
#include "hexconv/Kernels.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::RandomBytes;
using test::ReadBytes;
using test::WriteBytes;
using CommandLineTest = HexProgramTest;

const std::string TryHelp = "Try 'quarnel-hex --help' for more information.\n";

// One run of quarnel-hex as a row of the table below: the files it finds in the test's folder (its
// current folder), its arguments and standard input, and what it must print, exit with and leave.
// "$D" in an argument or the expected standard error stands for the test's folder.
struct Row {
  std::string name;  // the row's test name
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // name to bytes, written before the run
  std::string input;                         // standard input
  int exit = 0;
  std::string out;
  std::string err;
  // The files the run made or changed, with their bytes; every other file keeps its own, and nothing
  // else is left (no temporary file).
  std::map<std::string, std::string> after;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class CommandLineTableTest : public HexProgramTest, public ::testing::WithParamInterface<Row> {
 public:
  static std::vector<Row> Rows();

 protected:
  std::string WithFolder(std::string text) const {
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, folder_.Path().string());
    return text;
  }
};

// The one driver of every row.
TEST_P(CommandLineTableTest, Runs) {
  const Row& row = GetParam();
  for (const auto& [name, bytes] : row.files) WriteBytes(PathOf(name), bytes);
  WriteBytes(PathOf(".stdin"), row.input);
  std::vector<std::string> args;
  for (const std::string& arg : row.args) args.push_back(WithFolder(arg));
  Result run = HexInFolder(args, PathOf(".stdin"));
  EXPECT_EQ(run.Exit(), row.exit) << run.err;
  EXPECT_TRUE(SameBytes(run.out, row.out));
  EXPECT_EQ(run.err, WithFolder(row.err));
  // Control characters from a file never reach the terminal as they stand.
  EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end(), [](char c) { return c == '\n' || (c >= 0x20 && c != 0x7F); }))
      << run.err;
  std::map<std::string, std::string> left = row.files;
  for (const auto& [name, bytes] : row.after) left[name] = bytes;
  std::set<std::string> names;
  for (const auto& [name, bytes] : left) {
    names.insert(name);
    EXPECT_TRUE(SameBytes(ReadBytes(PathOf(name)), bytes)) << name;
  }
  EXPECT_EQ(Names(), names);
}

// Hex text files cut short: at a line's end, before the marker's line, inside a line, inside a pair,
// inside the marker, and after more than one load of bytes had gone out.
std::vector<std::string> CutShortTexts(const std::string& many) {
  return {"KVR_Hex1.0\r\nx\r\n4869\r\n", "KVR_Hex1.0\r\nx\r\n4869\r\r\n21", "KVR_Hex1.0\r\nx\r\n48",
          "KVR_Hex1.0\r\nx\r\n486",      "KVR_Hex1.0\r\nx\r\n4869\r\nZ",    many.substr(0, many.size() - 4)};
}

// The bytes of the whole pairs a hex text holds after its two header lines, decoded the plain way.
std::string WholePairsOf(const std::string& text) {
  std::string digits;
  for (std::size_t at = text.find("\r\n", text.find("\r\n") + 2) + 2; at < text.size(); ++at) {
    if (std::isxdigit(static_cast<unsigned char>(text[at]))) digits += text[at];
  }
  std::string bytes;
  for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(at, 2), nullptr, 16));
  }
  return bytes;
}

std::vector<Row> CommandLineTableTest::Rows() {
  std::vector<Row> rows;
  // Usage errors: one line and a hint, exit 2, nothing touched.
  const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
      {{}, "missing command: to-hex or to-bin"},
      {{"to-txt", "$D/a", "$D/b"}, "unknown command 'to-txt': to-hex or to-bin"},
      {{"to-hex", "$D/a"}, "to-hex needs a source and a destination"},
      {{"to-bin", "$D/a", "$D/b", "c"}, "extra operand 'c'"},
      {{"to-hex", "$D/a", "$D/b", "--pairs", "0"}, "--pairs takes a number from 1 to 200, not '0'"},
      {{"to-hex", "$D/a", "$D/b", "-p", "201"}, "--pairs takes a number from 1 to 200, not '201'"},
      {{"to-hex", "$D/a", "$D/b", "--pairs=2x"}, "--pairs takes a number from 1 to 200, not '2x'"},
      {{"to-hex", "$D/a", "$D/b", "--pairs"}, "option '--pairs' requires an argument"},
      {{"to-hex", "$D/a", "$D/b", "-p"}, "option requires an argument -- 'p'"},
      {{"to-bin", "$D/a", "$D/b", "-p", "5"}, "--pairs applies to to-hex only"},
      {{"to-bin", "$D/a", "$D/b", "--name", "x"}, "--name applies to to-hex only"},
      {{"to-hex", "$D/a", "$D/b", "--partial"}, "--partial applies to to-bin only"},
      {{"to-hex", "$D/a", "$D/b", "--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"to-hex", "$D/a", "$D/b", "-x"}, "invalid option -- 'x'"},
      {{"--ver"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"to-hex", "$D/a", "$D/b", "--pa", "9"}, "option '--pa' is ambiguous; possibilities: '--pairs' '--partial'"},
      {{"to-hex", "$D/a", "$D/b", "--force=yes"}, "option '--force' doesn't allow an argument"},
  };
  for (const auto& [args, message] : usage) {
    rows.push_back({"Usage" + std::to_string(rows.size()),
                    args,
                    {{"a", "x"}},
                    "",
                    2,
                    "",
                    "quarnel-hex: " + message + "\n" + TryHelp,
                    {}});
  }

  // Every spelling of the line length, its range ends and its default, on a source that fills more
  // than one line at every length.
  const std::string small = RandomBytes(450);
  const std::vector<std::pair<std::vector<std::string>, int>> spellings = {
      {{}, 25},     {{"-p", "1"}, 1},    {{"--pairs", "200"}, 200}, {{"--pairs=7"}, 7},
      {{"-p7"}, 7}, {{"--pai", "9"}, 9}, {{"-p", "007"}, 7},        {{"-fp", "3"}, 3},
  };
  for (const auto& [options, pairs] : spellings) {
    std::vector<std::string> args{"to-hex", "--force", "$D/data.bin", "$D/out.hex.txt"};
    args.insert(args.end(), options.begin(), options.end());
    rows.push_back({"Pairs" + std::to_string(rows.size()),
                    args,
                    {{"data.bin", small}},
                    "",
                    0,
                    "",
                    "",
                    {{"out.hex.txt", ExpectedHexFile(small, "data.bin", pairs)}}});
  }

  // Quiet on success; --verbose prints the result line on standard error.
  const std::string medium = RandomBytes(123'456);
  const std::string mediumHex7 = ExpectedHexFile(medium, "data.bin", 7);
  const std::string mediumHex = ExpectedHexFile(medium, "data.bin", 25);
  rows.push_back({"QuietToHex",
                  {"to-hex", "$D/data.bin", "$D/data.hex.txt", "--pairs", "7"},
                  {{"data.bin", medium}},
                  "",
                  0,
                  "",
                  "",
                  {{"data.hex.txt", mediumHex7}}});
  rows.push_back({"VerboseToBin",
                  {"-v", "to-bin", "$D/data.hex.txt", "$D/back.bin"},
                  {{"data.hex.txt", mediumHex7}},
                  "",
                  0,
                  "",
                  "quarnel-hex: Process completed - Lines converted: 17639 - Bin bytes written: 123456\n",
                  {{"back.bin", medium}}});
  rows.push_back({"VerboseToHexForced",
                  {"to-hex", "--verbose", "--force", "$D/data.bin", "$D/data.hex.txt"},
                  {{"data.bin", medium}, {"data.hex.txt", mediumHex7}},
                  "",
                  0,
                  "",
                  "quarnel-hex: 100% - Process completed. Hex bytes written: 246912 (correct count)\n",
                  {{"data.hex.txt", mediumHex}}});

  // Standard output holds exactly the hex file, and the bytes back.
  const std::string large = RandomBytes(300'001);
  const std::string largeHex = ExpectedHexFile(large, "data.bin", 25);
  rows.push_back({"ToStandardOutput", {"to-hex", "$D/data.bin", "-"}, {{"data.bin", large}}, "", 0, largeHex, "", {}});
  rows.push_back(
      {"BackToStandardOutput", {"to-bin", "$D/data.hex.txt", "-"}, {{"data.hex.txt", largeHex}}, "", 0, large, "", {}});

  // Standard input is named stdin unless a name is given; a given name is recorded as a source's
  // name is: its last component, control characters as "_". "--" ends the options: "-p" is then the
  // source's name.
  rows.push_back({"StdinName", {"to-hex", "-", "-"}, {}, "\x01\x02", 0, "KVR_Hex1.0\r\nstdin\r\n0102\r\nZZ", "", {}});
  rows.push_back({"GivenName",
                  {"to-hex", "--name=notes.tar", "-", "-"},
                  {},
                  "\x01\x02",
                  0,
                  "KVR_Hex1.0\r\nnotes.tar\r\n0102\r\nZZ",
                  "",
                  {}});
  rows.push_back({"GivenNameCleaned",
                  {"to-hex", "-n", "dir/a\nZZ", "-", "-"},
                  {},
                  "\x01\x02",
                  0,
                  "KVR_Hex1.0\r\na_ZZ\r\n0102\r\nZZ",
                  "",
                  {}});
  rows.push_back(
      {"AfterDashes", {"to-hex", "--", "-p", "-"}, {{"-p", "\x03"}}, "", 0, "KVR_Hex1.0\r\n-p\r\n03\r\nZZ", "", {}});

  // An existing destination needs --force.
  rows.push_back({"ExistingNeedsForce",
                  {"to-hex", "$D/a.bin", "$D/a.hex.txt"},
                  {{"a.bin", "ab"}, {"a.hex.txt", "keep"}},
                  "",
                  1,
                  "",
                  "quarnel-hex: Destination file already exists: $D/a.hex.txt (use --force to replace it)\n",
                  {}});

  // Whatever stops a conversion, an existing destination keeps its bytes, --force or not, and no
  // temporary file is left: the new file only ever takes its place whole.
  const std::string many = ExpectedHexFile(RandomBytes(600'000), "x", 25);  // more than one load of bytes
  std::vector<std::pair<std::string, std::string>> broken = {
      {"KVR_Hex1.1\r\nx\r\n00\r\nZZ",
       "quarnel-hex: Error, source file has invalid hex file header. Process cancelled.\n"},
      {many.substr(0, many.size() - 4) + "0\r\nZZ",
       "quarnel-hex: Error - Process cancelled. Invalid hex pairs encountered at line: 24002 - Line value: " +
           many.substr(many.size() - 54, 50) + "0\n"},
      {"KVR_Hex1.0\r\nx\r\n4\x1b[2J\r\n",
       "quarnel-hex: Error - Process cancelled. Invalid hex pairs encountered at line: 3 - Line value: 4?[2J\n"},
  };
  for (const std::string& text : CutShortTexts(many)) {
    broken.emplace_back(text,
                        "quarnel-hex: missing end marker \"ZZ\" in $D/bad.hex.txt: the hex text was cut short "
                        "(--partial converts what it holds)\n");
  }
  for (const auto& [hex, message] : broken) {
    rows.push_back({"Broken" + std::to_string(rows.size()),
                    {"to-bin", "--force", "$D/bad.hex.txt", "$D/out.bin"},
                    {{"bad.hex.txt", hex}, {"out.bin", "old"}},
                    "",
                    1,
                    "",
                    message,
                    {}});
  }
  rows.push_back({"MissingSource",
                  {"to-hex", "--force", "$D/missing", "$D/out.bin"},
                  {{"out.bin", "old"}},
                  "",
                  1,
                  "",
                  "quarnel-hex: Source file not found: $D/missing - Conversion aborted.\n",
                  {}});

  // --partial recovers what is left of a broken transfer: every whole pair the cut text holds, with
  // one warning line, from a file as from a pipe.
  const std::string source = RandomBytes(600'001);
  const std::string whole = ExpectedHexFile(source, "x", 25);
  for (const std::string& cut : {whole.substr(0, whole.size() - 2), std::string("KVR_Hex1.0\r\nx\r\n4869\r\r\n21"),
                                 std::string("KVR_Hex1.0\r\nx\r\n4869\r\r\n2"), whole.substr(0, whole.size() / 2)}) {
    const std::string bytes = WholePairsOf(cut);
    rows.push_back({"PartialFromFile" + std::to_string(rows.size()),
                    {"to-bin", "--partial", "--force", "$D/cut.hex.txt", "$D/out.bin"},
                    {{"cut.hex.txt", cut}},
                    "",
                    0,
                    "",
                    "quarnel-hex: warning: missing end marker \"ZZ\" in $D/cut.hex.txt: the hex text was cut short; "
                    "converted what it holds\n",
                    {{"out.bin", bytes}}});
    rows.push_back({"PartialFromPipe" + std::to_string(rows.size()),
                    {"to-bin", "--partial", "-", "-"},
                    {},
                    cut,
                    0,
                    bytes,
                    "quarnel-hex: warning: missing end marker \"ZZ\" in standard input: the hex text was cut short; "
                    "converted what it holds\n",
                    {}});
  }

  rows.push_back({"SameFile",
                  {"to-hex", "--force", "$D/a.bin", "$D/a.bin"},
                  {{"a.bin", "ab"}},
                  "",
                  1,
                  "",
                  "quarnel-hex: Source and destination are the same file: $D/a.bin - Conversion aborted.\n",
                  {}});
  rows.push_back({"FullDevice",
                  {"to-hex", "$D/a.bin", "/dev/full"},
                  {{"a.bin", "ab"}},
                  "",
                  1,
                  "",
                  "quarnel-hex: Error writing file: /dev/full - No space left on device\n",
                  {}});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTableTest, ::testing::ValuesIn(CommandLineTableTest::Rows()),
                         [](const auto& info) { return info.param.name; });

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  Result help = Hex({"to-hex", "--help", "no-such-file"});
  EXPECT_EQ(help.Exit(), 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quarnel-hex to-hex [OPTION]... SRC DEST\n")) << help.out;
  EXPECT_EQ(help.err, "");
  Result version = Hex({"--version"});
  EXPECT_EQ(version.Exit(), 0);
  EXPECT_EQ(version.out, std::string("quarnel-hex (Quarnel) ") + QUARNEL_VERSION +
                             "\nHex kernel: " + std::string(KernelName(ChosenKernel())) + "\n");
  // QUARNEL_KERNEL picks a kernel, and the line names the one that runs: any machine runs the portable
  // one; a name this machine cannot run, or none it knows, gives the fastest it has.
  EXPECT_TRUE(Shell("QUARNEL_KERNEL=portable \"$qh\" --version").out.ends_with("\nHex kernel: portable\n"));
  EXPECT_TRUE(Shell("QUARNEL_KERNEL=avx2 \"$qh\" --version")
                  .out.ends_with("\nHex kernel: " + std::string(KernelName(AvailableKernelUpTo(Kernel::Avx2))) + "\n"));
  EXPECT_TRUE(Shell("QUARNEL_KERNEL=fastest \"$qh\" --version")
                  .out.ends_with("\nHex kernel: " + std::string(KernelName(AvailableKernelUpTo(Kernel::Avx2))) + "\n"));
  // A standard output that cannot take the text is a failure, not a silent success.
  EXPECT_EQ(Shell("\"$qh\" --help > /dev/full").Exit(), 1);
}

// The options of --help and of the manual page, as "-p --pairs" pairs.
std::set<std::string> OptionsIn(const std::string& text, const std::regex& option) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    std::string pair = "-";
    pair += (*it)[1].str();
    pair += " --";
    pair += (*it)[2].str();
    found.insert(pair);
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

// With --force an existing destination is replaced, and the replacement keeps the permissions of the
// file it replaced (without it, the table's rows show the refusal).
TEST_F(CommandLineTest, ForceReplacesKeepingThePermissions) {
  WriteBytes(PathOf("a.bin"), "ab");
  WriteBytes(PathOf("a.hex.txt"), "keep");
  ::chmod(PathOf("a.hex.txt").c_str(), 0640);
  EXPECT_EQ(Hex({"to-hex", "--force", PathOf("a.bin"), PathOf("a.hex.txt")}).Exit(), 0);
  EXPECT_EQ(ReadBytes(PathOf("a.hex.txt")), ExpectedHexFile("ab", "a.bin", 25));
  struct stat st {};
  ASSERT_EQ(::stat(PathOf("a.hex.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.bin", "a.hex.txt"}));
}

// Through a pipe without --partial the refusal of a cut text is the exit status: the bytes already
// passed on are out of reach.
TEST_F(CommandLineTest, ACutTextThroughAPipeFails) {
  WriteBytes(PathOf("cut.hex.txt"), "KVR_Hex1.0\r\nx\r\n4869\r\r\n2");
  Result refused = Shell("\"$qh\" to-bin - - < cut.hex.txt > /dev/null");
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_EQ(refused.err,
            "quarnel-hex: missing end marker \"ZZ\" in standard input: the hex text was cut short "
            "(--partial converts what it holds)\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"cut.hex.txt"}));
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

// Named by its path, the table's rows show it; appended to by the shell, it would be read while it grows.
TEST_F(CommandLineTest, SameFileIsRefusedHoweverItIsNamed) {
  WriteBytes(PathOf("a.bin"), "ab");
  Result byRedirection = Shell("\"$qh\" to-hex a.bin - >> a.bin");
  EXPECT_EQ(byRedirection.Exit(), 1);
  EXPECT_NE(byRedirection.err.find("Source and destination are the same file"), std::string::npos);
  EXPECT_EQ(ReadBytes(PathOf("a.bin")), "ab");
}

// A full device as a named destination is a row of the table; a full standard output is this.
TEST_F(CommandLineTest, WriteErrorsAreFailures) {
  WriteBytes(PathOf("a.bin"), "ab");
  Result fullOutput = Shell("\"$qh\" to-hex a.bin - > /dev/full");
  EXPECT_EQ(fullOutput.Exit(), 1);
  EXPECT_EQ(fullOutput.err, "quarnel-hex: Error writing file: standard output - No space left on device\n");
}

}  // namespace
}  // namespace quarnel
