#pragma once
// Text forms of values as the game's log lines print them.

#include <string>
#include <string_view>

#include "src/common/math.h"

namespace gh {

// General format with at most 7 significant digits: 80, 12.5, 0.8, 1.234568E+07, 1E-05.
// Negative zero prints as 0; NaN and infinities as NaN, Infinity and -Infinity.
std::string FormatFloat(double v);
// True / False, as the log lines spell them.
std::string_view FormatBool(bool v);
// (x, y, z) with each component in FormatFloat form.
std::string FormatVector(Vector3 v);
std::string FormatColor(Color c);  // RGBA(r, g, b, a)

// The one home of floating-point text conversion (some standard libraries the game builds with
// lack the floating-point std::to_chars and std::from_chars; only this file needs a fallback).
// The whole of `text` as a decimal number ("12", "-0.5", "1e3"); false when it is not one or
// does not fit a double (nothing is written then).
bool ParseDouble(std::string_view text, double& out);
// The shortest text that reads back as exactly v ("0.1", "1e+300"); NaN and infinities as
// "nan", "inf" and "-inf".
std::string FormatShortest(double v);

// The same three conversions through the C library, for standard libraries without them; built
// everywhere so the native tests hold them to the standard library's results.
namespace c_locale {
std::size_t FormatGeneral7(double v, char* out);  // out: 32 chars; "%.7g", before E is upper-cased
bool ParseDouble(std::string_view text, double& out);
std::string FormatShortest(double v);
}  // namespace c_locale

// The longest piece of outside text (a value, key or name from a file or script) an error line
// quotes: longer text keeps its first kLongestQuote bytes, cut at a whole UTF-8 character, and
// ends in "...", so one bad value cannot make a line megabytes long.
inline constexpr std::size_t kLongestQuote = 200;
std::string CutForLog(std::string_view text);
// 'text', cut like CutForLog: how error lines quote a name or value from outside.
std::string QuoteForLog(std::string_view text);

}  // namespace gh
