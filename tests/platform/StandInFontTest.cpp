// The stand-in face drawn at device pixel ratios above 1: letters spaced as the face designs them,
// every letter whole. (At ratio 1 it is fully hinted; PlatformTest checks that.)
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/Fonts.h"
#include "tests/support/LetterSpacing.h"

namespace quarnel::test {
namespace {

// The words the bug report read back wrongly, and every letter in both cases and the digits.
const char* const Sample =
    "Click browse --> when will be written. Location of destination file: Waiting on player X "
    "The quick brown fox jumps over the lazy dog. THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";

struct Scale {
  int points;
  qreal ratio;
};

class StandInFontAtRatio : public ::testing::TestWithParam<Scale> {};

TEST_P(StandInFontAtRatio, KeepsItsLettersEvenlySpacedAndWhole) {
  const Scale s = GetParam();
  const QFont font = StandInFont(s.points, s.ratio);
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
  EXPECT_EQ(UnevenPairs(font, s.ratio, QString::fromLatin1(Sample)), std::vector<std::string>{});
  EXPECT_EQ(LettersWithGapColumns(font, s.ratio, QString::fromLatin1(Sample)), QString());
}

INSTANTIATE_TEST_SUITE_P(Ratios, StandInFontAtRatio,
                         ::testing::Values(Scale{8, 1.25}, Scale{8, 1.5}, Scale{8, 2}, Scale{10, 1.25}, Scale{10, 1.5},
                                           Scale{10, 2}, Scale{14, 1.25}, Scale{14, 1.5}, Scale{14, 2}),
                         [](const ::testing::TestParamInfo<Scale>& info) {
                           return std::to_string(info.param.points) + "pt_x" +
                                  std::to_string(qRound(info.param.ratio * 100));
                         });

}  // namespace
}  // namespace quarnel::test
