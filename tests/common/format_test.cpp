#include "src/common/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace gh {
namespace {

struct FloatCase {
  double v;
  const char* want;
};

TEST(FormatTest, FloatUsesSevenSignificantDigitsGeneralForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const FloatCase cases[] = {
      {80, "80"},
      {12.5, "12.5"},
      {0.8f, "0.8"},  // a float widened to double must not show its binary tail
      {0.1f, "0.1"},
      {100.0, "100"},
      {1234567, "1234567"},
      {12345678, "1.234568E+07"},
      {9999999.5, "1E+07"},  // rounding up to the eighth digit switches to exponent form
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.000123456789, "0.0001234568"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {1 / 3.0, "0.3333333"},
      {2 / 3.0, "0.6666667"},
      {1.0e100, "1E+100"},
      {-1.5e-10, "-1.5E-10"},
      {123.456f, "123.456"},
      {nan, "NaN"},
      {-nan, "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<double>::lowest(), "-1.797693E+308"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v), c.want) << c.v;
}

TEST(FormatTest, BoolVectorColor) {
  EXPECT_EQ(FormatBool(true), "True");
  EXPECT_EQ(FormatBool(false), "False");
  EXPECT_EQ(FormatVector({1, 2.5f, -3}), "(1, 2.5, -3)");
  EXPECT_EQ(FormatVector({0.1f, -0.0f, 12345678}), "(0.1, 0, 1.234568E+07)");
  EXPECT_EQ(FormatColor({1, 0.5f, 0, 1}), "RGBA(1, 0.5, 0, 1)");
  EXPECT_EQ(FormatColor(Color::clear()), "RGBA(0, 0, 0, 0)");
}

TEST(FormatTest, LongOutsideTextIsCutAtAWholeCharacter) {
  EXPECT_EQ(CutForLog("short"), "short");
  EXPECT_EQ(QuoteForLog("door"), "'door'");
  std::string text(kLongestQuote, 'x');
  EXPECT_EQ(CutForLog(text), text);
  text.push_back('y');
  EXPECT_EQ(CutForLog(text), text.substr(0, kLongestQuote).append("..."));
  // A two-byte character across the cut goes whole or not at all.
  text.assign(kLongestQuote - 1, 'x').append("\xC3\xA9tail");
  EXPECT_EQ(CutForLog(text), text.substr(0, kLongestQuote - 1).append("..."));
  EXPECT_EQ(CutForLog(std::string(11 << 20, 'z')).size(), kLongestQuote + 3);
}

}  // namespace
}  // namespace gh
