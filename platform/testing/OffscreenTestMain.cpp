// The main() of every window test program: Qt's off-screen platform, so real widgets paint and take
// events with no display; the application title is the one the program sets at start-up.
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
