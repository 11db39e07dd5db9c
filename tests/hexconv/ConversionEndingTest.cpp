// How a conversion ends once its files are open: its outcome is told once, and both files are closed
// on every way out. A conversion that ran to its end or was stopped is told only once they are closed,
// so that the destination then holds everything it will hold; an error is told as it is found, the
// files closed after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "HexTestDir.h"
#include "ScriptedHost.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Outcome = ConversionOutcome;

// How many descriptors of this process name the file at path now.
int OpenCount(const std::string& path) {
  const std::filesystem::path file = std::filesystem::weakly_canonical(path);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == file) ++count;
  }
  return count;
}

// Notes at the moment each outcome is told which of the two files are still open, and what the
// destination (a regular file) holds.
class WatchingHost : public ScriptedHost {
 public:
  struct Told {
    Outcome outcome;
    int sourceOpen;
    int destinationOpen;
    std::string destinationBytes;
  };

  WatchingHost(std::string source, std::string destination)
      : source_(std::move(source)), destination_(std::move(destination)) {}

  void Report(const ConversionReport& report) override {
    const bool regular = std::filesystem::is_regular_file(destination_);
    told.push_back({report.outcome, OpenCount(source_), OpenCount(destination_),
                    regular ? ReadBytes(destination_) : std::string()});
    ScriptedHost::Report(report);
  }

  std::vector<Told> told;

 private:
  std::string source_;
  std::string destination_;
};

struct EndingCase {
  const char* name;
  ConversionDirection direction;
  std::string source;
  bool toFullDisk = false;  // the destination is /dev/full, which takes no byte
  int stopAtPoint = 0;
  Outcome outcome = Outcome::Completed;
  bool toldOpen = false;  // told while both files are still open
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

// 31,100 data lines: the first progress point of a text read back is line 31,068.
std::string ManyLines() {
  std::string text = "KVR_Hex1.0\r\nx\r\n";
  for (int i = 0; i < 31'100; ++i) text += "00\r\n";
  return text + "ZZ";
}

class ConversionEndingTest : public HexTestDir, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ConversionEndingTest, ToldOnceAndBothFilesClosed) {
  const EndingCase& c = GetParam();
  const std::string source = PathOf("in");
  const std::string destination = c.toFullDisk ? "/dev/full" : PathOf("out");
  WriteBytes(source, c.source);
  WatchingHost host(source, destination);
  host.stopAtPoint = c.stopAtPoint;

  const Outcome outcome = c.direction == ConversionDirection::ToHex
                              ? ConvertBinToHex(host, source, destination, 25, false)
                              : ConvertHexToBin(host, source, destination, false);

  EXPECT_EQ(outcome, c.outcome);
  ASSERT_EQ(host.told.size(), 1u);
  EXPECT_EQ(host.told[0].outcome, c.outcome);
  EXPECT_EQ(host.told[0].sourceOpen, c.toldOpen ? 1 : 0);
  EXPECT_EQ(host.told[0].destinationOpen, c.toldOpen ? 1 : 0);
  if (!c.toFullDisk) {
    EXPECT_EQ(host.told[0].destinationBytes, ReadBytes(destination));
  }
  EXPECT_EQ(OpenCount(source), 0);
  EXPECT_EQ(OpenCount(destination), 0);
}

const auto ToHex = ConversionDirection::ToHex;
const auto ToBin = ConversionDirection::ToBin;

const EndingCase EndingCases[] = {
    // The end marker of a hex text goes to disk only as its file is closed.
    {"HexCompleted", ToHex, "Hi"},
    {"HexStopped", ToHex, "Hi", false, 1, Outcome::Stopped},
    {"HexFailed", ToHex, "Hi", true, 0, Outcome::Failed, true},
    {"BinCompleted", ToBin, "KVR_Hex1.0\r\nx\r\n4869\r\nZZ"},
    {"BinMarkerMissing", ToBin, "KVR_Hex1.0\r\nx\r\n4869\r\n", false, 0, Outcome::EndMarkerMissing},
    {"BinStopped", ToBin, ManyLines(), false, 1, Outcome::Stopped},
    {"BinInvalidHeader", ToBin, "KVR_Hex9\r\nx\r\nZZ", false, 0, Outcome::InvalidHeader, true},
    {"BinInvalidPairs", ToBin, "KVR_Hex1.0\r\nx\r\n48G9\r\nZZ", false, 0, Outcome::InvalidPairs, true},
    {"BinFailed", ToBin, "KVR_Hex1.0\r\nx\r\n4869\r\nZZ", true, 0, Outcome::Failed, true},
};

INSTANTIATE_TEST_SUITE_P(EveryEnd, ConversionEndingTest, ::testing::ValuesIn(EndingCases),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarnel
