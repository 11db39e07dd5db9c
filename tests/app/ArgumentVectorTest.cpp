// The one way an argument vector is built, for getopt, Qt and execv.
#include "app/ArgumentVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

// Its strings are its own: short ones (held inside a std::string, so moved when their vector moves)
// and long ones alike stay readable after the words it was made from have changed, and the pointers
// end in a null pointer, as execv and getopt need.
TEST(ArgumentVectorTest, OwnsItsStringsAndEndsInANullPointer) {
  std::vector<std::string> arguments{"-a", std::string(100, 'x'), ""};
  const std::vector<std::string> expected{"prog", "-a", std::string(100, 'x'), ""};
  ArgumentVector joined("prog", arguments);
  std::vector<std::string> words{"prog", "-a", std::string(100, 'x'), ""};
  ArgumentVector whole(words);
  arguments.assign(3, "changed");
  words.clear();

  for (ArgumentVector* argv : {&joined, &whole}) {
    ASSERT_EQ(argv->Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(argv->Argv()[i], expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(argv->Argv()[4], nullptr);
  }
}

}  // namespace
}  // namespace quarnel
