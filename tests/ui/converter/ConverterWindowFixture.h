#pragma once
// A converter window in a temporary folder of files, every dialog answered by the script, with a hook
// into the conversions' event processing so a test can act (press Stop, look at the controls) at a
// given progress point, as a person would while a conversion runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/converter/TBinToHexForm.h"

class QWidget;

namespace quarnel::test {

// The first line of every hex text file.
inline const std::string Header = "KVR_Hex1.0";

// The window with its event pump observed: every progress point is recorded and may run onPump
// (given the 1-based number of the progress point) before the pending events are processed.
class ObservedForm : public TBinToHexForm {
 public:
  void ProcessPendingEvents() override;

  std::function<void(int pump)> onPump;
  std::vector<std::string> progressAtPumps;
};

class ConverterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  // Writes bytes to name (folders created as needed) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

  // Picks path in OpenDlg through the Browse button.
  void ChooseSource(const std::string& path);
  // Picks path in SaveDlg through the destination's Browse button.
  void ChooseDestination(const std::string& path);

  // Names of the enabled controls among the buttons, the edits and the spin edit.
  std::set<std::string> Enabled() const;
  // The texts of the message boxes and error boxes shown since the last call.
  std::vector<std::string> TakeTexts();
  // Whether a Yes / No / Cancel box was shown since the script was last cleared.
  bool AskedYesNoCancel() const;

  // Posts a press and a release of the left button at the centre of widget: a click that reaches it
  // only when pending events are processed.
  static void PostClick(QWidget* widget);

  ScriptedDialogs dialogs;
  std::unique_ptr<DialogsOverride> useDialogs;
  std::unique_ptr<ObservedForm> form;

 private:
  TempFolder folder_{"converter"};
  std::size_t textsTaken_ = 0;
};

// Enabled-state sets of the window's states.
std::set<std::string> StartState();
std::set<std::string> OtherFileState();
std::set<std::string> HexFileState();
std::set<std::string> ConvertingState();

}  // namespace quarnel::test
