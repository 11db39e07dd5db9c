// The main window's File menu rule reads the extraction window's payload size: the item and its
// separator hide for good when there is nothing to extract.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "app/AttachExtractSrcForm.h"
#include "tests/support/ScriptedDialogs.h"

namespace quarnel {
namespace {

TEST(FileMenu, WithoutPayloadTheExtractItemAndItsSeparatorHide) {
  ScriptedDialogs dialogs;
  DialogsOverride installed(dialogs);
  TQRNForm mainWindow;
  TExtractSrcForm extractWindow(Payload{});
  AttachExtractSrcForm(mainWindow, extractWindow);
  mainWindow.File1Click(mainWindow.Menu().File1);
  EXPECT_FALSE(mainWindow.Menu().ExtractSourceCode1->isVisible());
  EXPECT_FALSE(mainWindow.Menu().N5->isVisible());
  EXPECT_TRUE(mainWindow.Menu().Exit1->isVisible());
}

TEST(FileMenu, WithThePayloadTheItemStaysAndShowsTheWindow) {
  ScriptedDialogs dialogs;
  DialogsOverride installed(dialogs);
  TQRNForm mainWindow;
  TExtractSrcForm extractWindow(Payload{"504B0304", 4});
  AttachExtractSrcForm(mainWindow, extractWindow);
  mainWindow.File1Click(mainWindow.Menu().File1);
  EXPECT_TRUE(mainWindow.Menu().ExtractSourceCode1->isVisible());
  EXPECT_TRUE(mainWindow.Menu().N5->isVisible());
  ASSERT_FALSE(extractWindow.isVisible());
  mainWindow.Menu().ExtractSourceCode1->trigger();
  EXPECT_TRUE(extractWindow.isVisible());
  extractWindow.close();
  EXPECT_FALSE(extractWindow.isVisible());
}

// The program as built: with QUARNEL_WITH_PAYLOAD off the item hides, with it on it stays.
TEST(FileMenu, FollowsThePayloadThisBuildCarries) {
  ScriptedDialogs dialogs;
  DialogsOverride installed(dialogs);
  TQRNForm mainWindow;
  TExtractSrcForm extractWindow;
  AttachExtractSrcForm(mainWindow, extractWindow);
  mainWindow.File1Click(mainWindow.Menu().File1);
#ifdef QUARNEL_PAYLOAD_ZIP
  EXPECT_TRUE(mainWindow.Menu().ExtractSourceCode1->isVisible());
  EXPECT_TRUE(mainWindow.Menu().N5->isVisible());
#else
  EXPECT_FALSE(mainWindow.Menu().ExtractSourceCode1->isVisible());
  EXPECT_FALSE(mainWindow.Menu().N5->isVisible());
#endif
}

}  // namespace
}  // namespace quarnel
