#pragma once
// A main window in a temporary working folder of its own (where "settings.cfg" lives), shown and active
// on the off-screen platform, with every dialog answered by the script.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/main/TQRNForm.h"

namespace quarnel::test {

inline const QColor NearWhite(254, 255, 255);
inline const QColor LightBlue(34, 170, 238);

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to "settings.cfg" in the working folder; call before CreateForm.
  void WriteSettings(const std::string& bytes);
  // The bytes of "settings.cfg", or nothing when there is none.
  std::optional<std::string> ReadSettings() const;

  // Builds, shows and activates the window and lets its first paint draw the first frame.
  void CreateForm();
  // Processes events for a while (ms), so that queued paints and calls have run.
  static void Settle(int ms = 30);

  // Runs action once, from inside whatever processes events (a running match, a frame), as soon as
  // condition holds there. Fails the test if it never got the chance.
  void When(std::function<bool()> condition, std::function<void()> action);
  // Same, but runs action every time condition holds, until the test ends.
  void Whenever(std::function<bool()> condition, std::function<void()> action);

  QColor PixelAt(int x, int y) const { return QColor(form->Renderer().backBuffer.pixel(x, y)); }
  // Pixels of exactly colour within the rectangle [left, right) x [top, bottom) of the last frame.
  int CountColour(const QImage& frame, const QColor& colour, int left, int top, int right, int bottom) const;
  int CountColour(const QColor& colour, int left, int top, int right, int bottom) const {
    return CountColour(form->Renderer().backBuffer, colour, left, top, right, bottom);
  }

  // The centre of a cell, in client coordinates.
  QPoint CellCentre(int cell) const;
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton);
  // Presses and releases key as a person would: it goes to whatever holds the keyboard focus.
  static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  void SetTwoComputersWithoutDelay();

  ScriptedDialogs dialogs;
  std::unique_ptr<DialogsOverride> useDialogs;
  std::unique_ptr<TempFolder> folder;
  QString previousFolder;
  std::unique_ptr<TQRNForm> form;
  std::unique_ptr<QObject> pollContext;  // owns the pending tries of When and Whenever
};

// A wait for a person's move, seen from the test's own polling rather than from inside a frame.
inline bool WaitingForPersonOutsideAFrame(const TQRNForm& form) {
  return !form.State().gameOver && form.State().clickedCell == -1 && !form.Frames().drawing;
}

}  // namespace quarnel::test
