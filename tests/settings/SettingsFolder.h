#pragma once
// A folder of the test's own for settings.cfg, removed with everything in it when the test ends.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/support/TempFolder.h"

namespace quarnel::test {

// A settings file that differs from the defaults on every line, so that any save shows.
inline constexpr const char* OldFile = "QRNConfig1.0\r\n011\r\n101\r\n001\r\n";

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::set<std::string> Names() const { return folder_.Names(); }

  TempFolder folder_{"settings"};
  const std::string settings_ = folder_.PathOf(SettingsFileName);  // not made yet
};

}  // namespace quarnel::test
