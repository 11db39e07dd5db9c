/*
 * Builds the surroundings a window test runs in and takes them down again: scripted dialogs, a
 * working folder and, when the test asks, a window that is shown, active and has drawn. Since a
 * match runs inside the handler that starts it, When and Whenever are called beforehand; their
 * zero-interval timers then fire from the event processing done during the match.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>

#include <filesystem>

#include "tests/support/WholeFile.h"

namespace quarnel::test {

void MainWindowTest::SetUp() {
  useDialogs = std::make_unique<DialogsOverride>(dialogs);
  pollContext = std::make_unique<QObject>();
  folder = std::make_unique<TempFolder>("ui");
  ASSERT_TRUE(folder->Made());
  previousFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder->Path().string())));
}

void MainWindowTest::TearDown() {
  // Pending polls go first, since their conditions and actions may reach into form. The queue is
  // then drained with the form gone but the scripted dialogs still in force, and the folder is
  // dropped only once it is no longer the current one.
  pollContext.reset();
  form.reset();
  Settle(0);
  QDir::setCurrent(previousFolder);
  folder.reset();
  useDialogs.reset();
}

void MainWindowTest::WriteSettings(const std::string& bytes) {
  WriteBytes(folder->PathOf("settings.cfg"), bytes);
  ASSERT_EQ(ReadBytes(folder->PathOf("settings.cfg")), bytes);
}

std::optional<std::string> MainWindowTest::ReadSettings() const {
  const std::string path = folder->PathOf("settings.cfg");
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  return ReadBytes(path);
}

void MainWindowTest::CreateForm() {
  form = std::make_unique<TQRNForm>();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  for (int i = 0; i < 100 && form->Frames().framesDrawn == 0; ++i) Settle(5);
  ASSERT_GE(form->Frames().framesDrawn, 1) << "the first paint draws the first frame";
}

void MainWindowTest::Settle(int ms) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (ms > 0) QTest::qWait(ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

struct Poll {
  std::function<bool()> condition;
  std::function<void()> action;
  bool once = true;
  long tries = 0;
};

// A fresh single-shot timer for every try: Qt never fires a timer again while its own handler runs,
// and the action may well run a whole match that itself needs the next try.
void Arm(QObject* context, const std::shared_ptr<Poll>& poll) {
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [context, poll, timer] {
    // The timer is still emitting its own timeout here, so it cannot be deleted on the spot.
    timer->deleteLater();
    if (!poll->condition()) {
      // Only failed tries of a When count: the 1,000,001st reports the failure and ends the
      // polling. A Whenever keeps trying until pollContext, the timers' parent, is destroyed.
      if (poll->once && ++poll->tries > 1000000) {
        ADD_FAILURE() << "the awaited moment never came";
        return;
      }
      Arm(context, poll);
      return;
    }
    // Armed again before the action, which may start a match that cannot return until a later
    // action of this same poll has run.
    if (!poll->once) Arm(context, poll);
    poll->action();
  });
  timer->start();
}

}  // namespace

void MainWindowTest::When(std::function<bool()> condition, std::function<void()> action) {
  Arm(pollContext.get(), std::make_shared<Poll>(Poll{std::move(condition), std::move(action), true}));
}

void MainWindowTest::Whenever(std::function<bool()> condition, std::function<void()> action) {
  Arm(pollContext.get(), std::make_shared<Poll>(Poll{std::move(condition), std::move(action), false}));
}

int MainWindowTest::CountColour(const QImage& frame, const QColor& colour, int left, int top, int right,
                                int bottom) const {
  int count = 0;
  const QRgb wanted = colour.rgb();
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if ((frame.pixel(x, y) | 0xFF000000u) == wanted) ++count;
    }
  }
  return count;
}

QPoint MainWindowTest::CellCentre(int cell) const {
  const Rect& r = form->Board().cellRects[cell];
  return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void MainWindowTest::Release(QPoint at, Qt::MouseButton button) {
  QTest::mousePress(form->ClientArea(), button, {}, at);
  QTest::mouseRelease(form->ClientArea(), button, {}, at);
}

void MainWindowTest::Type(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Given no widget, QTest picks the focused one or else the active window, hence CreateForm's
  // wait for activation.
  QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}

void MainWindowTest::SetTwoComputersWithoutDelay() {
  form->Menu().Computer1->trigger();
  form->Menu().Computer2->trigger();
  form->Menu().DelayNone1->trigger();
}

}  // namespace quarnel::test
