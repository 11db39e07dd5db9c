// quarnel-hex, run as a program: exit status, messages, and the files it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HexTestDir.h"

namespace quarnel {
namespace {

// Runs the built program through a shell and checks what its caller can see: exit status, both
// output streams and the files left behind. Run sends the streams to files in the test folder and
// loads them into out_ and err_, so a check sees only the latest run. Tests put their input files
// in place first, then build the arguments with Q, which quotes a path for the shell.
class CommandLineTest : public HexTestDir {
 protected:
  // Runs quarnel-hex with args (already quoted where needed); stdout and stderr go to out_ and err_.
  int Run(const std::string& args) {
    // The single quotes keep spaces in paths from splitting the command, so no path here may hold
    // a single quote itself. With /dev/null as stdin, a run that reads input meets end of file
    // instead of waiting.
    std::string command = std::string("'") + QUARNEL_HEX_PROGRAM + "' " + args + " > '" + PathOf("stdout") +
                          "' 2> '" + PathOf("stderr") + "' < /dev/null";
    int status = std::system(command.c_str());
    out_ = Bytes(PathOf("stdout"));
    err_ = Bytes(PathOf("stderr"));
    // std::system gives a wait status, not the exit code. A run that did not exit normally becomes
    // -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Q(const std::string& name) const { return "'" + PathOf(name) + "'"; }

  std::string out_;
  std::string err_;
};

TEST_F(CommandLineTest, WrongCommandLinesExitTwo) {
  Put(PathOf("a"), "x");
  // The file a exists, so these runs cannot be refused for a missing source.
  for (const std::string& args :
       {std::string(""), std::string("to-txt a b"), "to-hex " + Q("a"), "to-hex " + Q("a") + " b c",
        "to-hex " + Q("a") + " " + Q("b") + " --pairs 0", "to-hex " + Q("a") + " " + Q("b") + " --pairs 201",
        "to-hex " + Q("a") + " " + Q("b") + " --pairs x", "to-hex " + Q("a") + " " + Q("b") + " --pairs",
        "to-bin " + Q("a") + " " + Q("b") + " --pairs 5", "to-hex " + Q("a") + " " + Q("b") + " --frobnicate"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(err_.find("usage:"), std::string::npos) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("b")));
}

TEST_F(CommandLineTest, HelpExitsZero) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(out_.find("quarnel-hex to-hex SRC DEST"), std::string::npos);
}

TEST_F(CommandLineTest, RoundTripWithChosenLineLengthAndNoProgressOffATerminal) {
  // 123,456 bytes make 246,912 hex digits, the count in the message. At 7 pairs a line, 4 bytes
  // remain for a short last line.
  std::string source = RandomBytes(123'456);
  Put(PathOf("data.bin"), source);
  ASSERT_EQ(Run("to-hex " + Q("data.bin") + " " + Q("data.hex.txt") + " --pairs 7"), 0) << err_;
  EXPECT_EQ(err_, "");  // stderr is a file here: no progress bar
  EXPECT_EQ(out_, "100% - Process completed. Hex bytes written: 246912 (correct count)\n");
  EXPECT_TRUE(SameBytes(Bytes(PathOf("data.hex.txt")), ExpectedHexFile(source, "data.bin", 7)));
  ASSERT_EQ(Run("to-bin " + Q("data.hex.txt") + " " + Q("back.bin")), 0) << err_;
  EXPECT_EQ(err_, "");
  EXPECT_TRUE(SameBytes(Bytes(PathOf("back.bin")), source));
}

TEST_F(CommandLineTest, ExistingDestinationNeedsForce) {
  Put(PathOf("a.bin"), "ab");
  Put(PathOf("a.hex.txt"), "keep");
  EXPECT_EQ(Run("to-hex " + Q("a.bin") + " " + Q("a.hex.txt")), 1);
  EXPECT_NE(err_.find("--force"), std::string::npos);
  EXPECT_NE(err_.find("Conversion aborted by user."), std::string::npos);
  EXPECT_EQ(Bytes(PathOf("a.hex.txt")), "keep");
  // The option stands before the paths here, while --pairs above follows them.
  EXPECT_EQ(Run("to-hex --force " + Q("a.bin") + " " + Q("a.hex.txt")), 0);
  EXPECT_EQ(Bytes(PathOf("a.hex.txt")), ExpectedHexFile("ab", "a.bin", 25));
}

TEST_F(CommandLineTest, FailedConversionsExitOneWithTheResultText) {
  EXPECT_EQ(Run("to-bin " + Q("missing") + " " + Q("out")), 1);
  EXPECT_NE(err_.find("Process aborted. No source file found."), std::string::npos);

  Put(PathOf("bad.hex.txt"), "KVR_Hex1.0\nx\n48\n4\x1b[2J\n");
  EXPECT_EQ(Run("to-bin " + Q("bad.hex.txt") + " " + Q("out")), 1);
  EXPECT_NE(err_.find("Invalid hex pairs encountered at line: 4 - Line value: 4?[2J"), std::string::npos) << err_;
  // Control characters from the file never reach the terminal as they stand.
  EXPECT_EQ(err_.find('\x1b'), std::string::npos);

  Put(PathOf("a.bin"), "ab");
  // /dev/full can be opened, but writes to it fail for lack of space, so the error arises while
  // converting.
  EXPECT_EQ(Run("to-hex --force " + Q("a.bin") + " /dev/full"), 1);
  EXPECT_NE(err_.find("Error occured in function: ConvertBinToHex()"), std::string::npos);
  EXPECT_NE(err_.find("0% - Error occured. Process stopped."), std::string::npos);

  // --force answers the overwrite question only; it does not lift the same-file refusal.
  EXPECT_EQ(Run("to-hex --force " + Q("a.bin") + " " + Q("a.bin")), 1);
  EXPECT_NE(err_.find("Process aborted. Destination is the source file."), std::string::npos);
  EXPECT_EQ(Bytes(PathOf("a.bin")), "ab");
}

}  // namespace
}  // namespace quarnel
