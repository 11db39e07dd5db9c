// Window tests run on Qt's off-screen platform: real widgets, real events, no display.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
