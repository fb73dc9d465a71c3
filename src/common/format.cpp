#include "src/common/format.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

// Standard libraries without floating-point to_chars/from_chars (libc++ 13 of the browser build)
// take the C library's forms instead; both give the same text.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define GH_FLOAT_CHARCONV 1
#else
#define GH_FLOAT_CHARCONV 0
#endif

namespace gh {

namespace {

// Longest output: "-1.234568E+308" plus room to spare.
constexpr std::size_t kFloatChars = 32;

// Writes v in 7-significant-digit general form and returns the length. std::to_chars is
// locale-independent (always '.') and does not allocate; its general form already switches to
// exponent notation for exponents below -4 or from 7 up and drops trailing zeros.
std::size_t WriteFloat(double v, char* out) {
  if (std::isnan(v)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::isinf(v)) {
    if (v < 0) {
      std::memcpy(out, "-Infinity", 9);
      return 9;
    }
    std::memcpy(out, "Infinity", 8);
    return 8;
  }
  if (v == 0.0) {  // also -0, which the logs show as plain 0
    out[0] = '0';
    return 1;
  }
#if GH_FLOAT_CHARCONV
  const auto [end, ec] = std::to_chars(out, out + kFloatChars, v, std::chars_format::general, 7);
  if (ec != std::errc()) {
    out[0] = '?';
    return 1;
  }
  std::size_t n = static_cast<std::size_t>(end - out);
#else
  std::size_t n = c_locale::FormatGeneral7(v, out);
#endif
  for (std::size_t i = 0; i < n; ++i) {
    if (out[i] == 'e') out[i] = 'E';
  }
  return n;
}

void AppendFloat(std::string& s, double v) {
  char buf[kFloatChars];
  s.append(buf, WriteFloat(v, buf));
}

}  // namespace

namespace c_locale {

// The C library prints in the "C" locale here: the game never changes LC_NUMERIC.
std::size_t FormatGeneral7(double v, char* out) {
  int n = std::snprintf(out, kFloatChars, "%.7g", v);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool ParseDouble(std::string_view text, double& out) {
  // from_chars' grammar: no leading space, no '+', no hexadecimal; strtod wants a terminated copy.
  if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  const std::string copy(text);  // script and file values: short, read once
  const char* buf = copy.c_str();
  const char* digits = buf[0] == '-' ? buf + 1 : buf;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  if (*digits == '+' || std::isspace(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(buf, &end);
  if (end != buf + text.size()) return false;
  // Too large for a double, or too small to keep a digit: from_chars calls both out of range.
  if (errno == ERANGE && (std::isinf(v) || v == 0.0)) return false;
  out = v;
  return true;
}

std::string FormatShortest(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0.0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that read back as v, as d.ddde±x.
  char sci[kFloatChars];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(sci, sizeof sci, "%.*e", precision, v);
    if (std::strtod(sci, nullptr) == v) break;
  }
  std::string_view s(sci);
  const bool negative = s[0] == '-';
  if (negative) s.remove_prefix(1);
  const std::size_t e = s.find('e');
  const int exponent = std::atoi(s.data() + e + 1);
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Scientific form as to_chars writes it: at least two exponent digits.
  std::string scientific(1, digits[0]);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += exp;
  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    // A whole number prints all its digits exactly, as %.0f does, not padded with zeros.
    char whole[kFloatChars * 11];
    std::snprintf(whole, sizeof whole, "%.0f", negative ? -v : v);
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  // The shorter of the two; fixed when they tie.
  std::string best = scientific.size() < fixed.size() ? scientific : fixed;
  return negative ? "-" + best : best;
}

}  // namespace c_locale

bool ParseDouble(std::string_view text, double& out) {
#if GH_FLOAT_CHARCONV
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return false;
  out = v;
  return true;
#else
  return c_locale::ParseDouble(text, out);
#endif
}

std::string FormatShortest(double v) {
#if GH_FLOAT_CHARCONV
  char buf[kFloatChars];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
#else
  return c_locale::FormatShortest(v);
#endif
}

std::string FormatFloat(double v) {
  char buf[kFloatChars];
  return std::string(buf, WriteFloat(v, buf));  // fits the small-string buffer: no heap
}

std::string_view FormatBool(bool v) { return v ? "True" : "False"; }

std::string FormatVector(Vector3 v) {
  std::string s;
  s.reserve(48);
  s += '(';
  AppendFloat(s, v.x);
  s += ", ";
  AppendFloat(s, v.y);
  s += ", ";
  AppendFloat(s, v.z);
  s += ')';
  return s;
}

std::string FormatColor(Color c) {
  std::string s;
  s.reserve(64);
  s += "RGBA(";
  AppendFloat(s, c.r);
  s += ", ";
  AppendFloat(s, c.g);
  s += ", ";
  AppendFloat(s, c.b);
  s += ", ";
  AppendFloat(s, c.a);
  s += ')';
  return s;
}

std::string CutForLog(std::string_view text) {
  if (text.size() <= kLongestQuote) return std::string(text);
  std::size_t n = kLongestQuote;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
  std::string out(text.substr(0, n));
  out += "...";
  return out;
}

std::string QuoteForLog(std::string_view text) { return "'" + CutForLog(text) + "'"; }

}  // namespace gh
