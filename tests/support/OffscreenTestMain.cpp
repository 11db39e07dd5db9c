// The main() of every window test program: Qt's off-screen platform, so real widgets paint and take
// events with no display; the application title is the one the program sets at start-up.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  // The off-screen platform always; options for it (a configuration file of screens) are kept.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::strncmp(platform, "offscreen", 9) != 0) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  quarnel::SetApplicationTitle("Quarnel");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
