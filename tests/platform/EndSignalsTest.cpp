// The signals that ask the program to end, taken through the event loop: the first one runs the
// program's own exit, a second one ends the process at once by its default action.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <csignal>
#include <cstring>

#include "platform/EndSignals.h"

namespace quarnel {
namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

TEST(EndSignals, EachSignalRunsTheExitFromTheEventLoopNotFromTheHandler) {
  for (int signal : EndingSignals) {
    int ends = 0;
    EndSignals ending([&ends] { ++ends; });
    ASSERT_EQ(::raise(signal), 0);
    // The handler has run by now, yet only the event loop runs the exit.
    EXPECT_EQ(ends, 0) << ::strsignal(signal);
    EXPECT_EQ(ending.Received(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&ends] { return ends > 0; }, 5000)) << ::strsignal(signal);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ending.Received(), signal);
  }
}

TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  int ends = 0;
  {
    EndSignals ending([&ends] { ++ends; });
    ASSERT_EQ(::raise(SIGHUP), 0);
    QTest::qWait(100);
    EXPECT_EQ(ending.Received(), 0);
  }
  EXPECT_EQ(ends, 0);
  struct sigaction after {};
  ::sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}

// How a second signal comes: before the event loop has read the first, or after.
struct SecondSignal {
  const char* name;
  int first, second;
  bool firstRead;
};

class EndSignalsTwice : public ::testing::TestWithParam<SecondSignal> {};

TEST_P(EndSignalsTwice, ASecondSignalEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const SecondSignal c = GetParam();
  EXPECT_EXIT(
      {
        // The exit the first signal starts never finishes here: only the second can end the process.
        EndSignals ending([] {});
        ::raise(c.first);
        if (c.firstRead && !QTest::qWaitFor([&ending] { return ending.Received() != 0; }, 5000)) std::_Exit(3);
        ::raise(c.second);
        QTest::qWait(500);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(c.second), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndSignalsTwice,
                         ::testing::Values(SecondSignal{"SameBeforeRead", SIGTERM, SIGTERM, false},
                                           SecondSignal{"OtherBeforeRead", SIGINT, SIGHUP, false},
                                           SecondSignal{"SameAfterRead", SIGHUP, SIGHUP, true},
                                           SecondSignal{"OtherAfterRead", SIGTERM, SIGINT, true}),
                         [](const ::testing::TestParamInfo<SecondSignal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quarnel
