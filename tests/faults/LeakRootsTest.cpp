// The cheaper leak check that the fault walks use (tests/support/LeakRoots.cpp) still tells a leak
// from a block that is held: held by the program's globals, by the C library's, or by a module loaded
// on the way. Leaving out a module it should have scanned would report a held block here; a check that
// no longer ran would miss the lost one, which the full check reports too.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel::leakroots {
namespace {

constexpr double Watchdog = 60;
constexpr int LeakExit = 99;

struct LeakCase {
  const char* mode;
  bool withRoots;  // the library preloaded
  bool leak;       // the check must report a leak
};

std::ostream& operator<<(std::ostream& out, const LeakCase& c) {
  return out << c.mode << (c.withRoots ? " with" : " without") << " the library";
}

class LeakRootsTest : public ::testing::TestWithParam<LeakCase> {};

TEST_P(LeakRootsTest, ReportsALeakAndNoBlockStillHeld) {
  const LeakCase& c = GetParam();
  test::TempFolder scratch{"leak-roots"};
  ASSERT_TRUE(scratch.Made());
  const std::string err = scratch.PathOf("stderr");
  std::vector<std::string> environment{"ASAN_OPTIONS=verify_asan_link_order=0:exitcode=99"};
  if (c.withRoots) environment.push_back("LD_PRELOAD=" QUARNEL_LEAK_ROOTS);
  const int in = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = test::Spawn({QUARNEL_LEAK_PROBE, c.mode}, {in, in, errFd}, environment);
  ::close(in);
  ::close(errFd);
  const std::optional<int> status = test::WaitWithin(pid, Watchdog);
  const std::string said = test::ReadBytes(err);
  ASSERT_TRUE(status && WIFEXITED(*status)) << said;
  EXPECT_EQ(WEXITSTATUS(*status), c.leak ? LeakExit : 0) << said;
  EXPECT_EQ(said.find("detected memory leaks") != std::string::npos, c.leak) << said;
}

INSTANTIATE_TEST_SUITE_P(Blocks, LeakRootsTest,
                         ::testing::Values(LeakCase{"held", true, false}, LeakCase{"printed", true, false},
                                           LeakCase{"module", true, false}, LeakCase{"lost", true, true},
                                           LeakCase{"lost", false, true}),
                         [](const auto& info) {
                           return std::string(info.param.mode) + (info.param.withRoots ? "" : "WithoutTheLibrary");
                         });

}  // namespace
}  // namespace quarnel::leakroots
