#include "src/common/format.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
  const auto [end, ec] = std::to_chars(out, out + kFloatChars, v, std::chars_format::general, 7);
  if (ec != std::errc()) {
    out[0] = '?';
    return 1;
  }
  std::size_t n = static_cast<std::size_t>(end - out);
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

bool ParseDouble(std::string_view text, double& out) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return false;
  out = v;
  return true;
}

std::string FormatShortest(double v) {
  char buf[kFloatChars];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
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
