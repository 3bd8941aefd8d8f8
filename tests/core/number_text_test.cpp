/*
 * Checks conversion between Value and text in both directions. ValueToText prints up to eight
 * significant digits. It switches to a mantissa-and-exponent form once the rounded value needs
 * more than eight integer digits or is below 0.0001, and it prints infinities and NaN as words.
 * TextToValue accepts a point or a comma as the decimal separator and skips surrounding spaces.
 * Its return value says whether the whole text was a number, and it still stores whatever leading
 * number it could read. The last test ties the two together: printed text parses back to a value
 * that prints identically.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace telvarin {
namespace {

// One formatting expectation: the value handed to ValueToText and the exact string it must return.
struct ShowCase {
  Value In;
  const char* Text;
};

class ValueToTextCase : public ::testing::TestWithParam<ShowCase> {};

// The comparison is exact, so a trailing zero, a lowercase exponent letter or a leading plus sign
// in the exponent digits would each fail a case.
TEST_P(ValueToTextCase, Text) { EXPECT_EQ(ValueToText(GetParam().In), GetParam().Text); }

INSTANTIATE_TEST_SUITE_P(
    NumberText, ValueToTextCase,
    ::testing::Values(ShowCase{1.5L, "1.5"}, ShowCase{-2.5L, "-2.5"}, ShowCase{0.0L, "0"}, ShowCase{-0.0L, "0"},
                      ShowCase{1.0L / 3, "0.33333333"}, ShowCase{2.0L / 3, "0.66666667"},
                      ShowCase{12345678.0L, "12345678"}, ShowCase{123456789.0L, "1.2345679E+8"},
                      // rounding to eight digits carries into a ninth: the exponent form
                      ShowCase{99999999.5L, "1E+8"}, ShowCase{0.0001L, "0.0001"}, ShowCase{0.00001L, "1E-5"},
                      ShowCase{-0.000012345L, "-1.2345E-5"}, ShowCase{1e12L, "1E+12"}, ShowCase{5.0L, "5"},
                      ShowCase{1e-300L, "1E-300"}, ShowCase{1e4000L, "1E+4000"}, ShowCase{100.25L, "100.25"},
                      ShowCase{std::numeric_limits<Value>::infinity(), "INF"},
                      ShowCase{-std::numeric_limits<Value>::infinity(), "-INF"},
                      ShowCase{std::numeric_limits<Value>::quiet_NaN(), "NAN"}));

// Complete is the expected return of TextToValue, true only when the whole text is read as a
// number. Out is the value it must leave in the output argument either way.
struct ReadCase {
  const char* Text;
  bool Complete;
  Value Out;
};

class TextToValueCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextToValueCase, Value) {
  // -99 appears in no expected Out, so every case, failing ones included, proves that TextToValue
  // overwrote v. Unreadable text must store 0, and text with trailing junk must store its leading
  // number.
  Value v = -99;
  EXPECT_EQ(TextToValue(GetParam().Text, v), GetParam().Complete) << GetParam().Text;
  EXPECT_EQ(v, GetParam().Out) << GetParam().Text;
}

// The last two cases split overflow from underflow. An exponent too large fails and stores 0. One
// too small still counts as complete and yields 0.
INSTANTIATE_TEST_SUITE_P(
    NumberText, TextToValueCase,
    ::testing::Values(ReadCase{"1,5", true, 1.5L}, ReadCase{"1.5", true, 1.5L}, ReadCase{" -2.25 ", true, -2.25L},
                      ReadCase{"+3", true, 3}, ReadCase{"1E3", true, 1000}, ReadCase{"2,5e-2", true, 0.025L},
                      ReadCase{".5", true, 0.5L}, ReadCase{"7.", true, 7},
                      // only the first comma is a decimal point
                      ReadCase{"1,5,3", false, 1.5L},
                      // a trailing unit: the number in front of it
                      ReadCase{"12V", false, 12}, ReadCase{"1E", false, 1}, ReadCase{"abc", false, 0},
                      ReadCase{"", false, 0}, ReadCase{"-", false, 0}, ReadCase{"0x10", false, 0},
                      ReadCase{"inf", false, 0}, ReadCase{"nan", false, 0},
                      // beyond the value range
                      ReadCase{"1E99999", false, 0}, ReadCase{"1E-99999", true, 0}));

TEST(NumberText, RoundTripKeepsEightDigits) {
  for (Value v : {3.14159265358979L, -1234.5678L, 6.02214076e23L, 1.602176634e-19L, 42.0L}) {
    Value back = 0;
    // ASSERT stops at the first value whose printed form does not parse back completely, since the
    // later checks would be meaningless.
    ASSERT_TRUE(TextToValue(ValueToText(v), back)) << ValueToText(v);
    EXPECT_EQ(ValueToText(back), ValueToText(v));
    // Eight significant digits bound the relative rounding error by about 5e-8. For example,
    // 3.14159265358979 prints as 3.1415927, which is within 1e-7 of the original after dividing.
    EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-7);
  }
}

}  // namespace
}  // namespace telvarin
