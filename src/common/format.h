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

// The longest piece of outside text (a value, key or name from a file or script) an error line
// quotes: longer text keeps its first kLongestQuote bytes, cut at a whole UTF-8 character, and
// ends in "...", so one bad value cannot make a line megabytes long.
inline constexpr std::size_t kLongestQuote = 200;
std::string CutForLog(std::string_view text);
// 'text', cut like CutForLog: how error lines quote a name or value from outside.
std::string QuoteForLog(std::string_view text);

}  // namespace gh
