// The signals that ask the program to end, taken through the event loop: the first one runs the
// program's own exit; one sent together with it is the same request, one sent later ends the process at
// once by its default action.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "app/EndSignals.h"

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

// A second signal: sent together with the first (a closed terminal's two SIGHUPs, a session's SIGTERM
// then SIGHUP), or later, as a person presses Ctrl-C again; before the event loop has read the first, or
// after.
struct SecondSignal {
  const char* name;
  int first, second;
  bool firstRead;
  bool later;
};

class EndSignalsTwice : public ::testing::TestWithParam<SecondSignal> {};

constexpr std::chrono::milliseconds Together{200};

TEST_P(EndSignalsTwice, OnlyARequestMadeAgainLaterEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const SecondSignal c = GetParam();
  const auto run = [&c] {
    // The exit the first signal starts never finishes here: only the second could end the process.
    int ends = 0;
    EndSignals ending([&ends] { ++ends; }, nullptr, Together);
    const auto firstSent = std::chrono::steady_clock::now();
    ::raise(c.first);
    if (c.firstRead && !QTest::qWaitFor([&ending] { return ending.Received() != 0; }, 5000)) std::_Exit(3);
    if (c.later) {
      // Without handling events, so that the first may still be unread.
      std::this_thread::sleep_until(firstSent + Together + std::chrono::milliseconds(1));
    }
    // raise() returns once the handler has run: a second signal that ends the process has ended it.
    ::raise(c.second);
    if (!QTest::qWaitFor([&ending] { return ending.Received() != 0; }, 5000)) std::_Exit(4);
    QCoreApplication::processEvents();
    std::_Exit(ends == 1 && ending.Received() == c.first ? 0 : 5);
  };
  if (c.later) {
    EXPECT_EXIT(run(), ::testing::KilledBySignal(c.second), "");
  } else {
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndSignalsTwice,
                         ::testing::Values(SecondSignal{"HangUpTwiceTogether", SIGHUP, SIGHUP, false, false},
                                           SecondSignal{"TerminateThenHangUpTogether", SIGTERM, SIGHUP, false, false},
                                           SecondSignal{"TogetherAfterRead", SIGTERM, SIGHUP, true, false},
                                           SecondSignal{"SameLaterBeforeRead", SIGINT, SIGINT, false, true},
                                           SecondSignal{"SameLaterAfterRead", SIGHUP, SIGHUP, true, true},
                                           SecondSignal{"OtherLaterAfterRead", SIGTERM, SIGINT, true, true}),
                         [](const ::testing::TestParamInfo<SecondSignal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quarnel
