// The game ended by signals as a terminal and a session manager send them: a closed terminal's two
// SIGHUPs, a session's SIGTERM and then SIGHUP are one request, which saves the ticked settings; and
// after a signal nobody is there to answer a box, so a failed save is said on standard error.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/SignalledExit.h"
#include "app/StandardErrorDialogs.h"
#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"
#include "ui/main/TQRNForm.h"

namespace quarnel::test {
namespace {

class SignalledExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.Made());
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.Path().string())));
  }
  void TearDown() override {
    form.reset();
    QDir::setCurrent(previousFolder);
  }

  // The window with the save tick set, ended by signals from now on.
  void CreateForm() {
    form = std::make_unique<TQRNForm>("settings.cfg");
    form->show();
    form->Menu().Computer1->trigger();
    form->Menu().SaveConfigOnExit1->trigger();
    TQRNForm* shown = form.get();
    ending = std::make_unique<SignalledExit>([shown] { shown->Menu().Exit1->trigger(); });
  }
  bool Exited() const {
    const TQRNForm* shown = form.get();
    return QTest::qWaitFor([shown] { return shown->State().exiting; }, 10'000);
  }

  ScriptedDialogs dialogs;
  DialogsOverride useDialogs{dialogs};
  TempFolder folder{"app-signals"};
  QString previousFolder;
  std::unique_ptr<TQRNForm> form;
  std::unique_ptr<SignalledExit> ending;
};

struct SignalPair {
  const char* name;
  int first, second;
};

class SignalsTogetherTest : public SignalledExitTest, public ::testing::WithParamInterface<SignalPair> {};

// Both signals are sent before the event loop reads the first, as they come at a logout. The process
// must live to save: a second signal taken as a request of its own used to end it unsaved.
TEST_P(SignalsTogetherTest, AreOneRequestThatSaves) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CreateForm();
        ::raise(GetParam().first);
        ::raise(GetParam().second);
        if (!Exited()) std::_Exit(3);
        const bool saved = ReadBytes("settings.cfg") == "QRNConfig1.0\r\n000\r\n000\r\n110\r\n";
        std::_Exit(saved && ending->Received() == GetParam().first && dialogs.Shown().empty() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Pairs, SignalsTogetherTest,
                         ::testing::Values(SignalPair{"ClosedTerminal", SIGHUP, SIGHUP},
                                           SignalPair{"SessionStopped", SIGTERM, SIGHUP},
                                           SignalPair{"InterruptThenTerminate", SIGINT, SIGTERM}),
                         [](const ::testing::TestParamInfo<SignalPair>& info) { return std::string(info.param.name); });

// At a logout nobody answers the error box: it would hold the program until a second signal.
TEST_F(SignalledExitTest, AFailedSaveIsSaidOnStandardErrorNotInABox) {
  ASSERT_TRUE(QDir().mkdir("settings.cfg"));  // a folder in the file's place: the save fails
  CreateForm();
  const std::size_t shownAtStart = dialogs.Shown().size();  // the folder is said at start-up, in a box
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(::raise(SIGTERM), 0);
  const bool exited = Exited();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(exited);
  EXPECT_EQ(ending->Received(), SIGTERM);
  EXPECT_EQ(dialogs.Shown().size(), shownAtStart);
  EXPECT_EQ(said,
            "quarnel: Unable to save configuration to settings.cfg.. Please make sure the disk is accessible and "
            "not write protected.\n");
}

TEST(StandardErrorDialogs, NothingWaitsAndNoQuestionIsAYes) {
  StandardErrorDialogs unattended;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(unattended.ShowMessage("Replace?", MessageKind::Plain, MessageButtons::YesNoCancel), MessageResult::Cancel);
  EXPECT_EQ(unattended.ShowMessage("Done.\r\n\r\nAll of it.", MessageKind::Error, MessageButtons::Ok),
            MessageResult::Ok);
  unattended.ShowErrorBox("\nBad value.\n");
  EXPECT_EQ(unattended.OpenFile({}), std::nullopt);
  EXPECT_EQ(unattended.SaveFile({}), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "quarnel: Replace?\nquarnel: Done. All of it.\nquarnel: Bad value.\n");
}

}  // namespace
}  // namespace quarnel::test
