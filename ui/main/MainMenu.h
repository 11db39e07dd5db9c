#pragma once
// The main window's menu bar: every menu and item, under its form name (TQRNForm.h explains the names),
// in the order of the menu table that fills it. Submenus are QMenus; their menuAction() is the item.
// The window owns them all (Qt parents).

class QAction;
class QMenu;

namespace quarnel {

struct MainMenu {
  QMenu* File1 = nullptr;
  QAction* ExtractSourceCode1 = nullptr;
  QAction* N5 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Game1 = nullptr;
  QAction* StartGame1 = nullptr;
  QAction* EndGame1 = nullptr;
  QAction* PlayContinuous1 = nullptr;
  QAction* N1 = nullptr;
  QMenu* PlayerOne1 = nullptr;
  QAction* Human1 = nullptr;
  QAction* Computer1 = nullptr;
  QAction* N2 = nullptr;
  QMenu* AIDifficultyX1 = nullptr;
  QAction* Doofis1 = nullptr;
  QAction* Laddy1 = nullptr;
  QAction* SmartAlec1 = nullptr;
  QMenu* PlayerTwo1 = nullptr;
  QAction* Human2 = nullptr;
  QAction* Computer2 = nullptr;
  QAction* N3 = nullptr;
  QMenu* AIDifficultyO1 = nullptr;
  QAction* Doofis2 = nullptr;
  QAction* Laddy2 = nullptr;
  QAction* SmartAlec2 = nullptr;
  QMenu* Settings1 = nullptr;
  QMenu* AIDelay1 = nullptr;
  QAction* DelayNormal1 = nullptr;
  QAction* DelayNone1 = nullptr;
  QAction* ShowStats1 = nullptr;
  QAction* ShowFramesDrawn1 = nullptr;
  QAction* N4 = nullptr;
  QAction* SaveConfigOnExit1 = nullptr;
  QMenu* Tools1 = nullptr;
  QAction* ConvertBinaryToHex1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
};

}  // namespace quarnel
