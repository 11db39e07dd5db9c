/*
 * Checks how settings are read when the main window opens and written when it closes. Each test
 * prepares settings.cfg, or leaves it out, before CreateForm, because the form loads it while
 * being created. It then reads the menus, or triggers them and leaves the program, and compares
 * the file's exact bytes and the recorded dialogs. The save tick decides whether leaving writes
 * anything; the exit itself completes in every case tested here, even when the save fails.
 */
#include <QAction>
#include <QDir>
#include <QMenu>

#include <csignal>

#include "MainWindowFixture.h"
#include "app/EndSignals.h"

namespace quarnel::test {
namespace {

TEST_F(MainWindowTest, WithoutASettingsFileTheDesignStatesStand) {
  CreateForm();
  EXPECT_EQ(form->CurrentPlayerConfig(), PlayerConfig{});
  EXPECT_EQ(form->CurrentDisplayOptions(), (DisplayOptions{true, true, false}));
  // A strength menu is enabled only for a side the computer plays; by default that is O, while a
  // person plays X.
  EXPECT_FALSE(form->Menu().AIDifficultyX1->menuAction()->isEnabled());
  EXPECT_TRUE(form->Menu().AIDifficultyO1->menuAction()->isEnabled());
  EXPECT_FALSE(form->Menu().SaveConfigOnExit1->isChecked());
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MainWindowTest, LoadedSettingsSetTicksAndStrengthMenus) {
  // The digits of the last line are the delay, the statistics and the frame counter, so 001 turns
  // on the counter alone.
  WriteSettings("QRNConfig1.0\r\n011\r\n100\r\n001\r\n");
  CreateForm();
  EXPECT_TRUE(form->Menu().Computer1->isChecked());
  EXPECT_FALSE(form->Menu().Human1->isChecked());
  EXPECT_TRUE(form->Menu().Laddy1->isChecked());
  EXPECT_FALSE(form->Menu().Doofis1->isChecked());
  EXPECT_FALSE(form->Menu().SmartAlec1->isChecked());
  EXPECT_TRUE(form->Menu().AIDifficultyX1->menuAction()->isEnabled());
  EXPECT_TRUE(form->Menu().Human2->isChecked());
  EXPECT_TRUE(form->Menu().SmartAlec2->isChecked());
  EXPECT_FALSE(form->Menu().AIDifficultyO1->menuAction()->isEnabled());
  EXPECT_TRUE(form->Menu().DelayNone1->isChecked());
  EXPECT_FALSE(form->Menu().DelayNormal1->isChecked());
  EXPECT_FALSE(form->Menu().ShowStats1->isChecked());
  EXPECT_TRUE(form->Menu().ShowFramesDrawn1->isChecked());
  // The save tick stays off after loading, so a loaded file is not rewritten unless the user asks
  // for it.
  EXPECT_FALSE(form->Menu().SaveConfigOnExit1->isChecked());
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MainWindowTest, BadDigitShowsTheStandardErrorBoxThenTheWindowOpensWithDefaults) {
  WriteSettings("QRNConfig1.0\r\n0x1\r\n100\r\n001\r\n");
  CreateForm();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].type, ShownDialog::Type::ErrorBox);
  EXPECT_EQ(dialogs.Shown()[0].caption, "Quarnel");
  EXPECT_EQ(dialogs.Shown()[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(form->CurrentPlayerConfig(), PlayerConfig{});
  // One bad digit discards the whole file: the valid last line, 001, would have switched the delay
  // and statistics off, yet the defaults remain.
  EXPECT_EQ(form->CurrentDisplayOptions(), DisplayOptions{});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ReadSettings(), std::optional<std::string>("QRNConfig1.0\r\n0x1\r\n100\r\n001\r\n"));
}

TEST_F(MainWindowTest, ExitWithoutTheSaveTickLeavesTheFileByteForByte) {
  // Mixed line ends, two groups on one line and trailing words still load without a dialog. A
  // rewrite would produce the regular layout, so even saving unchanged settings would be noticed.
  const std::string original = "QRNConfig1.0\n100 000\n110 trailing words\r\n";
  WriteSettings(original);
  CreateForm();
  // A changed setting makes sure there is something that a wrong save would write.
  form->Menu().Computer1->trigger();
  form->Menu().Exit1->trigger();
  EXPECT_TRUE(form->State().exiting);
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_EQ(ReadSettings(), std::optional<std::string>(original));
  // A second exit request does nothing.
  form->Menu().Exit1->trigger();
  form->close();
  EXPECT_EQ(ReadSettings(), std::optional<std::string>(original));
  EXPECT_TRUE(dialogs.Shown().empty());
}

// How the user leaves the program: the menu command, the window's close button, or a signal (logout, a
// closed terminal, Ctrl-C) taken as the program takes it.
enum class Leave { FileExit, CloseButton, Terminate, HangUp, Interrupt };

// The names must stay in the order of the enumerators, since the value is used as the index. They
// become part of the test names, so they may hold only letters, digits and underscores.
std::string NameOf(Leave way) {
  constexpr const char* Names[] = {"FileExit", "CloseButton", "SIGTERM", "SIGHUP", "SIGINT"};
  return Names[static_cast<int>(way)];
}

class ExitSavesTest : public MainWindowTest, public ::testing::WithParamInterface<Leave> {};

// Starts from a file that differs from the expected one in all three setting lines, changes the
// menus, leaves in the way given by the parameter and expects the same bytes each time. The last
// line goes from 110 to 011: the delay is turned off, the statistics stay on and the counter is
// turned on.
TEST_P(ExitSavesTest, SavesWhatTheMenusShow) {
  WriteSettings("QRNConfig1.0\r\n100\r\n000\r\n110\r\n");
  CreateForm();
  form->Menu().Computer1->trigger();
  form->Menu().Laddy1->trigger();
  form->Menu().Human2->trigger();
  form->Menu().Doofis2->trigger();  // a person plays O, its stored strength stays Doofis
  form->Menu().DelayNone1->trigger();
  form->Menu().ShowFramesDrawn1->trigger();
  form->Menu().SaveConfigOnExit1->trigger();
  const int signal = GetParam() == Leave::Terminate   ? SIGTERM
                     : GetParam() == Leave::HangUp    ? SIGHUP
                     : GetParam() == Leave::Interrupt ? SIGINT
                                                      : 0;
  // Must exist before the signal is raised, because the default action of these signals would end
  // the test process.
  EndSignals ending([this] { form->Menu().Exit1->trigger(); });
  if (GetParam() == Leave::FileExit) {
    form->Menu().Exit1->trigger();
  } else if (GetParam() == Leave::CloseButton) {
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
  } else {
    ASSERT_EQ(::raise(signal), 0);
    // The exit runs from the event loop and not inside raise, so the test processes events until
    // it has happened, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->State().exiting; }, 5000));
    EXPECT_EQ(ending.Received(), signal);
  }
  EXPECT_TRUE(form->State().exiting);
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_EQ(ReadSettings(), std::optional<std::string>("QRNConfig1.0\r\n001\r\n110\r\n011\r\n"));
  EXPECT_TRUE(dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ExitSavesTest,
                         ::testing::Values(Leave::FileExit, Leave::CloseButton, Leave::Terminate, Leave::HangUp,
                                           Leave::Interrupt),
                         [](const ::testing::TestParamInfo<Leave>& info) { return NameOf(info.param); });

TEST_F(MainWindowTest, ASaveThatFailsShowsItsMessageAndTheExitGoesOn) {
  CreateForm();
  // A folder in the file's place: nothing can be written there.
  ASSERT_TRUE(QDir().mkdir("settings.cfg"));
  // Without this tick the exit would not try to write, and no message would appear.
  form->Menu().SaveConfigOnExit1->trigger();
  form->Menu().Exit1->trigger();
  // An assertion rather than an expectation, since the lines below index the first dialog.
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.Shown()[0].caption, "Error");
  EXPECT_EQ(dialogs.Shown()[0].text,
            "Unable to save configuration to settings.cfg..\n\nPlease make sure the disk is accessible and not "
            "write protected.");
  // The failed save must not stop the rest of the shutdown: the images are still released and the
  // exit flag is set.
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_TRUE(form->State().exiting);
}

}  // namespace
}  // namespace quarnel::test
