// The main window's speed on the off-screen platform: one whole frame (built, shown, events processed),
// the same with numbers that change every frame, continuous play of two Smart Alec computers with every
// frame drawn, and building the window up to its first frame on screen.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <memory>

#include "tests/support/TQRNFormTestAccess.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {
namespace {

// The window reads "settings.cfg" from the working folder; an empty folder of its own keeps a stray
// file from changing what is measured.
class WindowHarness {
 public:
  WindowHarness() : previous_(QDir::currentPath()) {
    QDir::setCurrent(folder_.path());
    form = std::make_unique<TQRNForm>();
    form->show();
    while (form->Frames().framesDrawn == 0) QCoreApplication::processEvents();
  }
  ~WindowHarness() {
    form.reset();
    QDir::setCurrent(previous_);
  }

  std::unique_ptr<TQRNForm> form;

 private:
  QTemporaryDir folder_;
  QString previous_;
};

void BM_DrawFrame(benchmark::State& bench) {
  WindowHarness harness;
  TQRNForm& form = *harness.form;
  MatchState& state = TQRNFormTestAccess::State(form);
  // A busy frame: five marks, the status line, the statistics and the counter.
  state.matchStarted = true;
  state.xToMove = false;
  state.display.showStats = true;
  state.display.showFrames = true;
  for (const auto& [cell, mark] : {std::pair{8, XMark}, {4, OMark}, {0, XMark}, {2, OMark}, {6, XMark}}) {
    PlaceMark(state.board, cell, mark);
  }
  state.evalTotal = 123456;
  state.evalMax = 55294;
  for (auto _ : bench) form.DrawFrame();
  bench.counters["frames"] = benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame with new numbers every time, as in continuous play: the statistics drawn afresh and
// the board's words announced as changed each frame.
void BM_DrawFrameNewNumbers(benchmark::State& bench) {
  WindowHarness harness;
  TQRNForm& form = *harness.form;
  MatchState& state = TQRNFormTestAccess::State(form);
  state.matchStarted = true;
  state.display.showStats = true;
  state.display.showFrames = true;
  for (const auto& [cell, mark] : {std::pair{8, XMark}, {4, OMark}, {0, XMark}, {2, OMark}, {6, XMark}}) {
    PlaceMark(state.board, cell, mark);
  }
  for (auto _ : bench) {
    state.evalThisMove = (state.evalThisMove + 7919) % 60000;
    state.evalTotal += state.evalThisMove;
    form.DrawFrame();
  }
}
BENCHMARK(BM_DrawFrameNewNumbers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ContinuousPlay(benchmark::State& bench) {
  constexpr int GamesPerRun = 200;
  WindowHarness harness;
  TQRNForm& form = *harness.form;
  form.Menu().Computer1->trigger();
  form.Menu().DelayNone1->trigger();  // O is the computer at Smart Alec already
  form.Menu().ShowFramesDrawn1->trigger();
  std::int64_t games = 0;
  std::int64_t frames = 0;
  for (auto _ : bench) {
    // End arrives, like a key press, from the event processing of a frame once enough games are done.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (form.State().gamesPlayed >= GamesPerRun) form.EndGame1Click();
    });
    watch.start();
    form.PlayContinuous1Click();
    games += form.State().gamesPlayed;
    frames += form.Frames().framesDrawn;
  }
  bench.counters["games"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  bench.counters["frames_per_game"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(games));
}
BENCHMARK(BM_ContinuousPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the window's construction (settings read, pictures prepared) to its first frame on screen.
void BM_WindowToFirstFrame(benchmark::State& bench) {
  for (auto _ : bench) {
    auto harness = std::make_unique<WindowHarness>();
    benchmark::DoNotOptimize(harness->form->Frames().framesDrawn);
    bench.PauseTiming();
    harness.reset();
    QCoreApplication::processEvents();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_WindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quarnel
