/*
 * Checks the text that numbers, bools, vectors, colours and quoted outside strings take in logs,
 * and the number parser that reads such text back. Expected strings are written out by hand for
 * the short cases. The c_locale functions are instead compared with std::to_chars and
 * std::from_chars, which act as the reference, over fixed values and a repeatable pseudo-random
 * set. Shortest-form text is also parsed back, so formatter and parser are held to one another.
 */
#include "src/common/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace gh {
namespace {

// v is a double, so float entries arrive widened: 0.8f becomes about 0.80000001192, which seven
// digits bring back to 0.8.
struct FloatCase {
  double v;
  const char* want;
};

// Plain notation holds from 0.0001 up to seven whole digits, and outside that the exponent has a
// sign and at least two digits. 12345678 has eight digits, so it rounds to 1.234568 and gains
// E+07. Negative zero and negative NaN lose their sign.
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
  // Components follow the same rules as single floats, including the dropped sign of zero.
  EXPECT_EQ(FormatVector({0.1f, -0.0f, 12345678}), "(0.1, 0, 1.234568E+07)");
  EXPECT_EQ(FormatColor({1, 0.5f, 0, 1}), "RGBA(1, 0.5, 0, 1)");
  EXPECT_EQ(FormatColor(Color::clear()), "RGBA(0, 0, 0, 0)");
}

TEST(FormatTest, LongOutsideTextIsCutAtAWholeCharacter) {
  EXPECT_EQ(CutForLog("short"), "short");
  EXPECT_EQ(QuoteForLog("door"), "'door'");
  // Text of exactly kLongestQuote bytes passes unchanged; one byte more brings the cut and the
  // dots, which come on top of the limit.
  std::string text(kLongestQuote, 'x');
  EXPECT_EQ(CutForLog(text), text);
  text.push_back('y');
  EXPECT_EQ(CutForLog(text), text.substr(0, kLongestQuote).append("..."));
  // A two-byte character across the cut goes whole or not at all.
  text.assign(kLongestQuote - 1, 'x').append("\xC3\xA9tail");
  // The first byte of the character is the last one that would fit and its second byte falls past
  // the limit, so the cut moves back by one.
  EXPECT_EQ(CutForLog(text), text.substr(0, kLongestQuote - 1).append("..."));
  EXPECT_EQ(CutForLog(std::string(11 << 20, 'z')).size(), kLongestQuote + 3);
}

// The C library forms stand in where the standard library lacks floating-point charconv: they
// must give the standard library's text and values exactly, or the browser build's logs, saved
// settings and scripts would read differently from the desktop's.
TEST(FormatTest, CLibraryFormsMatchTheStandardLibrary) {
  // Includes the smallest subnormal, the smallest normal and the largest double, where digit
  // generation is hardest. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it is
  // stored as an even neighbour.
  std::vector<double> values = {0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 100, 1e21, 1e22, 1e-5, 1e-7, 123456789012345680.0,
                                5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.5f, 0.1f, 3.4028235e38f,
                                9007199254740993.0, 1234.5, 1e16, 1e15, 0.001, 0.0001, 12345678, 1e300, -2.5};
  // The fixed start value makes each run test the same numbers, so a failure can be repeated.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 4000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Taking the raw bits as a double spreads the samples over the whole exponent range. NaN and
    // infinity are left out, as NaN would fail the equality check below.
    double v = std::bit_cast<double>(state);
    if (std::isfinite(v)) values.push_back(v);
    // Adds multiples of 1/64 from 0 to 1562.484375. Such values can lie exactly halfway at seven
    // digits, as 1000.0625 does, which tests how ties are rounded.
    values.push_back(static_cast<double>(static_cast<float>(static_cast<std::int64_t>(state >> 20) % 100000) / 64.0f));
  }
  for (double v : values) {
    for (double x : {v, -v}) {
      char want[64];
      // to_chars writes no terminating zero, so the length comes from r.ptr.
      auto r = std::to_chars(want, want + sizeof want, x);
      EXPECT_EQ(c_locale::FormatShortest(x), std::string(want, r.ptr)) << x;
      r = std::to_chars(want, want + sizeof want, x, std::chars_format::general, 7);
      char got[32];
      const std::size_t n = c_locale::FormatGeneral7(x, got);
      EXPECT_EQ(std::string(got, n), std::string(want, r.ptr)) << x;
      double back = 0;
      ASSERT_TRUE(c_locale::ParseDouble(c_locale::FormatShortest(x), back)) << x;
      EXPECT_EQ(back, x);
    }
  }
}

TEST(FormatTest, ParseDoubleAcceptsWhatFromCharsDoes) {
  const char* texts[] = {"12", "-0.5", "1e3", "1E3", ".5", "5.", "1e", "1e+", "+1", " 1", "1 ", "", "-", "0x10",
                         "inf", "-inf", "nan", "infinity", "1e400", "-1e400", "1e-400", "1,5", "--1", "- 1", "1e-320",
                         "0", "-0", "00012", "1.5.2", "e5", "NaN", "INF"};
  for (const char* text : texts) {
    const std::string_view t(text);
    // Both start at 7, a value none of the texts spell, so a failed parse that still writes its
    // output is noticed.
    double want = 7, got = 7;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), want);
    // from_chars stops at the first character it cannot use and still reports success. "1 " yields
    // 1 with the pointer one short of the end, and counts as refused here.
    const bool wantOk = r.ec == std::errc() && r.ptr == t.data() + t.size();
    EXPECT_EQ(c_locale::ParseDouble(t, got), wantOk) << '"' << text << '"';
    if (!wantOk) {
      EXPECT_EQ(got, 7) << "written on failure: " << text;
    } else if (!std::isnan(want)) {
      // Comparing bits tells -0 from 0, which == would not. NaN is left out because its bits may
      // differ.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << text;
    }
  }
  // Length alone must not cause a refusal: 300 digits parse to about 1.11e299, while the same
  // digits with a trailing x are refused.
  const std::string longText(300, '1');
  double v = 0;
  EXPECT_FALSE(c_locale::ParseDouble(longText + "x", v));
  ASSERT_TRUE(c_locale::ParseDouble(longText, v));
  EXPECT_EQ(v, 1.1111111111111111e299);
}

}  // namespace
}  // namespace gh
