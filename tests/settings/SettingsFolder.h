#pragma once
// A folder of the test's own for settings.cfg, removed with everything in it when the test ends.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/support/TempFolder.h"

namespace quarnel::test {

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::set<std::string> Names() const { return folder_.Names(); }

  TempFolder folder_{"settings"};
  const std::string settings_ = folder_.PathOf(SettingsFileName);  // not made yet
};

}  // namespace quarnel::test
