// Numbers in messages and traces: the shortest text that reads back to the
// same value, in the value's own type.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pointclick {
namespace {

TEST(NumberText, ShortestTextOfTheValuesOwnType) {
  EXPECT_EQ(NumberText(6.0f), "6") << "a whole count without a fraction";
  EXPECT_EQ(NumberText(2.5f), "2.5");
  EXPECT_EQ(NumberText(0.1f), "0.1") << "the float's own digits, not those of its double";
  EXPECT_EQ(NumberText(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(NumberText(16777217.0f), "16777216") << "every digit, not six";
  EXPECT_EQ(NumberText(1e-7f), "1e-07") << "a small value is not shown as 0";
  EXPECT_EQ(NumberText(-1e20), "-1e+20");
  EXPECT_EQ(NumberText(std::int16_t{-32768}), "-32768");
  EXPECT_EQ(NumberText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace pointclick
