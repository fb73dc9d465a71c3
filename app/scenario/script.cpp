// The scenario script parser, in order: failures and message helpers; number syntax and
// conversion; the lexer (words, quoted text, {OBJ PATH} braces); argument forms (objects, paths,
// text, asset names, numbers); value literals; command parsing (Identify, then each command's
// rules in ParseCommand); then the public side: formatting of operators, usage lines and values,
// ParsePath, ParseScript and LoadScript.

#include "app/scenario/script.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "src/common/format.h"
#include "src/platform/input_bindings.h"

// Parsing is one pass per line: the lexer cuts the line into words, then the command's own
// rules take them in order. A line that breaks a rule throws Failure, which ParseScript turns
// into "FILE:LINE: message". Nothing here recurses, and every loop moves forward through the
// line, so a hostile script costs time in proportion to its length.

namespace gh::scenario {
namespace {

// LineParser::Parse catches this and puts FILE:LINE in front, so the messages built in the helpers
// below leave the position out. It is not derived from std::exception, so a handler for that type
// does not see it.
struct Failure {
  std::string message;
};

// Being noreturn lets functions such as Identify end on a Fail without a return statement, and
// lets callers use a value right after the test that rejects its absence.
[[noreturn]] void Fail(std::string message) { throw Failure{std::move(message)}; }

// These tests cover ASCII only and do not depend on the locale. Bytes of a UTF-8 sequence, which
// can be negative as char, fall in none of the classes: they may appear inside words and quoted
// text but not in identifiers or numbers.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

// The empty test must come first, because the next one reads s[0].
bool IsIdentifier(std::string_view s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char c : s) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}

// A word quoted for a message, cut short so one huge word cannot flood the terminal.
std::string Shown(std::string_view raw) {
  // Counted in bytes and without the quotes and dots. A word of exactly 60 bytes is shown whole;
  // one of 61 ASCII bytes shows its first 60 and then "...".
  constexpr std::size_t kMax = 60;
  std::string out = "'";
  if (raw.size() <= kMax) {
    out += raw;
  } else {
    // raw[60] exists here because raw is longer than kMax. If a three-byte character starts at
    // byte 59, raw[60] is a continuation byte, so cut drops to 59 and the text ends just before
    // that character.
    std::size_t cut = kMax;
    // Do not split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80) --cut;
    out += raw.substr(0, cut);
    out += "...";
  }
  out += "'";
  return out;
}

// ---------------------------------------------------------------------------------------------
// Numbers

// -?(digits[.digits]|.digits)([eE][+-]?digits)?, with an optional leading sign when allowed.
// Checked by hand because from_chars would also take "inf", "nan" and hex forms.
bool IsNumberSyntax(std::string_view s, bool allowSign) {
  std::size_t i = 0;
  if (allowSign && i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  // One count serves both sides of the point, so "5." and ".5" pass while "." and "-" have no
  // digit and fail.
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    // An exponent mark needs digits of its own: "1e" and "1e+" are refused, "1e+3" is a number.
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

// A number in IsNumberSyntax form; nullopt when it does not fit a finite double.
std::optional<double> ToNumber(std::string_view s) {
  // The '+' is taken off before ParseDouble sees the text; a '-' stays in. A value too large, such
  // as 1e999, ends as nullopt whether ParseDouble refuses it or yields infinity, and the caller
  // words the message.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  if (!ParseDouble(s, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Takes digits alone, so a sign, a point or a blank gives nullopt. 18446744073709551615 is the
// largest value accepted; one more makes from_chars report an out-of-range result, which also
// gives nullopt. Leading zeros do no harm: "007" is 7.
std::optional<std::uint64_t> ToWhole(std::string_view s) {
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
  }
  std::uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Splits off one sign and reads the rest as a magnitude. A lone "-" leaves an empty string and
// "+-5" leaves "-5", and ToWhole refuses both.
std::optional<std::int32_t> ToInt32(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const std::optional<std::uint64_t> magnitude = ToWhole(s);
  if (!magnitude) return std::nullopt;
  // The negative side reaches one further: the limit is 2147483648 after a '-' and 2147483647
  // otherwise, so "-2147483648" passes and "2147483648" does not.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (*magnitude > limit) return std::nullopt;
  // Built in 64 bits, so -2147483648 never passes through an overflowing negation.
  const std::int64_t v = negative ? -static_cast<std::int64_t>(*magnitude)
                                  : static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(v);
}

std::string FormatNumber(double v) {
  return FormatShortest(v);  // shortest exact round trip
}

// ---------------------------------------------------------------------------------------------
// Words

enum class Form {
  Plain,         // as written up to the next blank
  Quoted,        // "..." with \" and \\ undone
  ObjectQuoted,  // @"..."
  Read,          // {OBJ PATH}
  Vector,        // (...)
};

// raw is a view into the line given to Lex, so a Word must not outlive that line; text and path
// are copies. A Plain word holds at least one character, which is why later code reads text[0]
// without a test once it knows the form. The other forms can have empty text, as "" and () do.
struct Word {
  Form form = Form::Plain;
  std::string text;  // Plain: as written; Quoted, ObjectQuoted: content; Read: OBJ;
                     // Vector: what is between the parentheses
  std::string path;  // Read: PATH
  std::string_view raw;  // as written, for messages

  // Quoting takes the keyword meaning away: count is a keyword after expect, while "count" in
  // quotes is an object of that name. Operators and optional words such as max, at and under are
  // matched the same way.
  bool IsKeyword(std::string_view keyword) const {
    return form == Form::Plain && text == keyword;
  }
};

// Reads "..." starting at the opening quote at line[i]; returns the index after the closing one.
std::size_t ReadQuoted(std::string_view line, std::size_t i, std::string& out) {
  // Kept for the message at the end. The content is appended to out, which is not cleared first,
  // so callers pass the empty text of a new Word.
  const std::size_t start = i;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return i + 1;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape; leaving the loop reports an
    // unterminated quote instead of reading past the end of the line.
    if (i + 1 == line.size()) break;
    const char escaped = line[++i];
    if (escaped != '"' && escaped != '\\') {
      // A blank, or a single byte of a longer UTF-8 sequence, would be unreadable or broken in the
      // message, so the text then says "after '\'" instead. The test gives the same answer whether
      // char is signed or not.
      const bool printable = escaped > ' ' && escaped < 0x7F;
      Fail(std::string("unknown escape ") +
           (printable ? Shown(std::string("\\") + escaped) : std::string("after '\\'")) +
           " in a quoted word (only \\\" and \\\\ are allowed)");
    }
    out += escaped;
  }
  // Reached when the line runs out before a closing quote, or when it ends in a lone backslash.
  Fail("unterminated quote in " + Shown(line.substr(start)));
}

// Reads {OBJ PATH} starting at the brace at line[i]; returns the index after the closing brace.
std::size_t ReadBraces(std::string_view line, std::size_t i, Word& word) {
  // Blanks are allowed next to both braces and between the two parts: { "Big Door" Door.open }
  // gives text Big Door and path Door.open. Only the shape is checked here; ParseValue later
  // checks the address and the path themselves, so {"" A.b} gets through this function and fails
  // there.
  const std::size_t start = i;
  const auto skipBlanks = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  const auto readPlain = [&](std::string& out) {
    // Stops on the blank or '}' without consuming it, so the code after the call can tell whether
    // another part follows. It may add nothing at all, which is how a missing OBJ or PATH shows up
    // as empty text.
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '}') {
      if (line[i] == '"' || line[i] == '{') {
        Fail(Shown(std::string(1, line[i])) + " is not allowed here in " +
             Shown(line.substr(start)) + " (write {OBJ PATH}, quoting OBJ if needed)");
      }
      out += line[i++];
    }
  };
  ++i;
  skipBlanks();
  if (i < line.size() && line[i] == '"') {
    i = ReadQuoted(line, i, word.text);
    // Without this test {"A"B.c} would be read as object A with path B.c.
    if (i < line.size() && !IsBlank(line[i]) && line[i] != '}') {
      Fail("a space must follow the quoted object in " + Shown(line.substr(start)));
    }
  } else {
    readPlain(word.text);
  }
  skipBlanks();
  readPlain(word.path);
  skipBlanks();
  // This has to come before the next test, which reads line[i].
  if (i == line.size()) Fail("unterminated '{' in " + Shown(line.substr(start)));
  // An empty path means too few parts, as in {Player}. Anything other than '}' at this point means
  // too many, as in {A B.c d}, where i stands on the d.
  if (line[i] != '}' || word.path.empty()) {
    // The message quotes the braces up to the next '}' when there is one, and otherwise the rest
    // of the line.
    const std::size_t close = line.find('}', i);
    const std::string_view shown =
        close == std::string_view::npos ? line.substr(start) : line.substr(start, close + 1 - start);
    Fail("'{OBJ PATH}' takes an object and a path, got " + Shown(shown));
  }
  return i + 1;
}

// Cuts one line into words without knowing the command. A blank line or one holding just a comment
// gives an empty vector, which LineParser::Parse reports as no command; whatever runs after that
// may rely on words[0].
std::vector<Word> Lex(std::string_view line) {
  // The whole line is tested before it is cut, so a control character is refused inside quotes and
  // comments too. The cast to unsigned char matters: where char is signed, UTF-8 bytes are
  // negative and would otherwise count as below 0x20. A tab passes, since it is a blank.
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      // A byte needs at most two hex digits. to_chars writes no terminating zero, so the string is
      // built from the range that ends at r.ptr.
      char hex[8];
      const auto r = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(byte), 16);
      Fail("control character 0x" + std::string(hex, r.ptr) + " in the line");
    }
  }
  std::vector<Word> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    // '#' opens a comment at the start of a line or as a word of its own ("# ..."); glued to a
    // name it is a tag address (#Player), which a command may take anywhere after its first word.
    if (line[i] == '#' && (words.empty() || i + 1 == line.size() || IsBlank(line[i + 1]))) break;
    const std::size_t start = i;
    Word word;
    const char c = line[i];
    if (c == '"') {
      word.form = Form::Quoted;
      i = ReadQuoted(line, i, word.text);
    } else if (c == '@' && i + 1 < line.size() && line[i + 1] == '"') {
      word.form = Form::ObjectQuoted;
      i = ReadQuoted(line, i + 1, word.text);
    } else if (c == '{') {
      word.form = Form::Read;
      i = ReadBraces(line, i, word);
    } else if (c == '(') {
      // The first ')' ends the word and blanks inside belong to it, so (1, 2, 3) is one word. The
      // numbers are not looked at until ParseVector.
      const std::size_t close = line.find(')', i);
      if (close == std::string_view::npos) Fail("unterminated '(' in " + Shown(line.substr(i)));
      word.form = Form::Vector;
      word.text = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      // Braces, parentheses and '@' are special only as the first character; further in they are
      // part of the plain word. A double quote is refused here so that Name"x" is not silently
      // taken as one word.
      while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '"') {
          // With no blank left in the line find_first_of returns npos, and substr then cuts the
          // count down to the rest of the line.
          Fail("stray '\"' inside " + Shown(line.substr(start, line.find_first_of(" \t", i) - start)) +
               " (a quoted word starts with '\"')");
        }
        ++i;
      }
      word.text = line.substr(start, i - start);
    }
    word.raw = line.substr(start, i - start);
    // A plain word stops at a blank by itself. The other forms stop at their closing character, so
    // without this test "a""b" or (1,2,3)x would quietly become two words.
    if (word.form != Form::Plain && i < line.size() && !IsBlank(line[i])) {
      Fail("a space must follow " + Shown(word.raw) + ", got " + Shown(std::string(1, line[i])));
    }
    words.push_back(std::move(word));
  }
  return words;
}

// ---------------------------------------------------------------------------------------------
// Argument forms

void CheckObject(std::string_view address, std::string_view raw) {
  // Shared by ObjectArg and by the @OBJ and {OBJ PATH} values, so an address follows the same
  // rules wherever it is written. address comes without quotes or the '@'; raw is the word as the
  // message should show it.
  if (address.empty()) Fail("empty object address " + Shown(raw));
  if ((address[0] == '#' || address[0] == '*') && address.size() == 1) {
    Fail("object address " + Shown(raw) + " needs a name after '" + address[0] + "'");
  }
  if (address.find('/') != std::string_view::npos) {
    // Refuses "/A", "A/", "A//B" and a lone "/", each of which would leave a step with no name.
    const bool emptyStep = address.front() == '/' || address.back() == '/' ||
                           address.find("//") != std::string_view::npos;
    if (emptyStep) Fail("object path " + Shown(raw) + " has an empty step");
  }
}

// The '@' and '$' test applies to plain words only and runs first, because @Player is a likely
// slip for Player. A quoted "$x" is accepted as an address beginning with that character.
std::string ObjectArg(const Word& w) {
  if (w.form == Form::Plain && (w.text[0] == '@' || w.text[0] == '$')) {
    Fail("object address " + Shown(w.raw) + " starts with '" + w.text[0] +
         "' (write the address itself, e.g. Player, A/B, #Tag or *Type)");
  }
  if (w.form != Form::Plain && w.form != Form::Quoted) {
    Fail("expected an object address (Name, A/B, #Tag, *Type or \"Quoted Name\"), got " +
         Shown(w.raw));
  }
  CheckObject(w.text, w.raw);
  return w.text;
}

// A name for a new object: it must be reachable by plain name later.
std::string ObjectNameArg(const Word& w, std::string_view what) {
  // Quoting does not help here, unlike in ObjectArg: a '/' would make the name read as a path, and
  // '#' or '*' would make it read as a tag or a type when a later command uses it as an address.
  const bool wordForm = w.form == Form::Plain || w.form == Form::Quoted;
  if (!wordForm || w.text.empty() || w.text.find('/') != std::string::npos ||
      w.text[0] == '#' || w.text[0] == '*' || w.text[0] == '@' || w.text[0] == '$') {
    Fail(std::string(what) + " needs an object name without '/' that does not start with " +
         "'#', '*', '@' or '$', got " + Shown(w.raw));
  }
  return w.text;
}

// ParsePath serves as a check only. Its segments are dropped and the command keeps the path as
// text, so whoever runs the command has to split it again.
std::string PathArg(const Word& w, bool method) {
  const std::optional<std::vector<PathSegment>> path =
      w.form == Form::Plain ? ParsePath(w.text) : std::nullopt;
  if (!path) {
    Fail("malformed path " + Shown(w.raw) +
         (method ? " (write COMPONENT.METHOD)" : " (write COMPONENT.FIELD, with [INDEX] on list fields)"));
  }
  // Only the last step is tested, so A.list[1].Run is accepted as a method path and A.Run[1] is
  // not.
  if (method && path->back().index) Fail("a method path cannot end in an index: " + Shown(w.raw));
  return w.text;
}

// A word taken as text: a plain word as written or a quoted one's content.
std::string TextArg(const Word& w, std::string_view what, bool allowEmpty = false) {
  // Of the two forms accepted, only a quoted word can be empty, so allowEmpty decides whether ""
  // is taken. In this function, what is the start of a sentence that goes on with "needs".
  if ((w.form != Form::Plain && w.form != Form::Quoted) || (!allowEmpty && w.text.empty())) {
    Fail(std::string(what) + " needs a word or a quoted string, got " + Shown(w.raw));
  }
  return w.text;
}

// Scene and template names become file names under the content folders: no way out of them.
std::string AssetArg(const Word& w, std::string_view what) {
  // TextArg has refused empty text, so name.front() below has a character to read.
  std::string name = TextArg(w, what);
  bool safe = name.front() != '/' && name.find('\\') == std::string::npos;
  // The condition is <= so that a trailing slash is seen: for "a/" the second round starts at 2,
  // the size of the name, finds an empty step and refuses it. "a//b", "./a" and "a/../b" fail in
  // the same way, while "a/b" leaves the loop with begin at 4.
  for (std::size_t begin = 0; safe && begin <= name.size();) {
    std::size_t end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    const std::string_view step = std::string_view(name).substr(begin, end - begin);
    safe = !step.empty() && step != "." && step != "..";
    begin = end + 1;
  }
  if (!safe) Fail(std::string(what) + " needs a name inside the content folder, got " + Shown(w.raw));
  return name;
}

std::string IdentifierArg(const Word& w, std::string_view what) {
  if ((w.form != Form::Plain && w.form != Form::Quoted) || !IsIdentifier(w.text)) {
    Fail(std::string(what) + " needs a name made of letters, digits and '_', got " + Shown(w.raw));
  }
  return w.text;
}

// Here, and in NonNegativeArg and WholeArg, what is the whole first half of the message, up to ",
// got". TextArg and IdentifierArg add their own "needs" to it, so the two kinds of text cannot be
// swapped. A number in quotes is refused.
double NumberArg(const Word& w, std::string_view what) {
  std::optional<double> v;
  if (w.form == Form::Plain && IsNumberSyntax(w.text, true)) v = ToNumber(w.text);
  if (!v) Fail(std::string(what) + ", got " + Shown(w.raw));
  return *v;
}

double NonNegativeArg(const Word& w, std::string_view what) {
  const double v = NumberArg(w, what);
  if (v < 0) Fail(std::string(what) + ", got " + Shown(w.raw));
  return v;
}

// Stricter than NumberArg: "+5", "5.0" and "1e3" are refused, and in return the full 64-bit range
// is kept without passing through a double.
std::uint64_t WholeArg(const Word& w, std::string_view what) {
  const std::optional<std::uint64_t> v = w.form == Form::Plain ? ToWhole(w.text) : std::nullopt;
  if (!v) Fail(std::string(what) + ", got " + Shown(w.raw));
  return *v;
}

// ---------------------------------------------------------------------------------------------
// Values

Value ParseVector(const Word& w) {
  Value v;
  v.kind = Value::Kind::Vector;
  std::string_view rest = w.text;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = rest.find(',');
    // True when one of the first two numbers has no comma after it, or when the third one has.
    // (1,2) therefore fails at k = 1 and (1,2,3,4) at k = 2.
    if ((k < 2) == (comma == std::string_view::npos)) {
      Fail("malformed vector " + Shown(w.raw) + " (write three numbers: (x,y,z))");
    }
    std::string_view part = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
    // Blanks around the number are gone by now. An empty part, as in (1,,3), has no digit and
    // fails here.
    const std::optional<double> n = IsNumberSyntax(part, true) ? ToNumber(part) : std::nullopt;
    if (!n) Fail("malformed vector " + Shown(w.raw) + ": " + Shown(part) + " is not a number");
    v.vec[k] = *n;
  }
  return v;
}

// Takes a plain word that starts with '$'. For $hp-5 the name ends at index 3, text becomes hp,
// and the offset 5 is stored as number -5. A bare '$' gives an empty name, which IsIdentifier
// refuses.
Value ParseVariable(const Word& w) {
  Value v;
  v.kind = Value::Kind::Variable;
  const std::string_view s = w.text;
  std::size_t end = 1;
  while (end < s.size() && IsIdentChar(s[end])) ++end;
  v.text = s.substr(1, end - 1);
  bool ok = IsIdentifier(v.text);
  if (ok && end < s.size()) {
    const std::string_view offset = s.substr(end + 1);
    std::optional<double> n;
    // The sign has already been read as the operator, so the offset may not carry another: $hp--5
    // is malformed.
    if ((s[end] == '+' || s[end] == '-') && IsNumberSyntax(offset, false)) n = ToNumber(offset);
    ok = n.has_value();
    if (ok) v.number = s[end] == '-' ? -*n : *n;
  }
  if (!ok) Fail("malformed variable " + Shown(w.raw) + " (write $NAME, $NAME+N or $NAME-N)");
  return v;
}

// Words with their own marks are settled by form; a plain word is then tried against each kind in
// turn. Variables and reads are only checked for shape here, since what they stand for is not
// known while parsing.
Value ParseValue(const Word& w) {
  Value v;
  switch (w.form) {
    case Form::Quoted:
      v.kind = Value::Kind::String;
      v.text = w.text;
      return v;
    case Form::ObjectQuoted:
      CheckObject(w.text, w.raw);
      v.kind = Value::Kind::Object;
      v.text = w.text;
      return v;
    case Form::Read:
      CheckObject(w.text, w.raw);
      if (!ParsePath(w.path)) {
        Fail("malformed path " + Shown(w.path) + " in " + Shown(w.raw) +
             " (write COMPONENT.FIELD, with [INDEX] on list fields)");
      }
      v.kind = Value::Kind::Read;
      v.text = w.text;
      v.path = w.path;
      return v;
    case Form::Vector:
      return ParseVector(w);
    case Form::Plain:
      break;
  }
  const std::string_view s = w.text;
  // true, false and null must be tried before IsIdentifier, which would take them as names. Words
  // such as inf and nan fail IsNumberSyntax, so they do end up as names and not as numbers.
  if (s == "true" || s == "false") {
    v.kind = Value::Kind::Bool;
    v.boolean = s == "true";
  } else if (s == "null") {
    v.kind = Value::Kind::Null;
  } else if (s[0] == '@') {
    CheckObject(s.substr(1), w.raw);
    v.kind = Value::Kind::Object;
    v.text = s.substr(1);
  } else if (s[0] == '$') {
    return ParseVariable(w);
  } else if (IsNumberSyntax(s, true)) {
    const std::optional<double> n = ToNumber(s);
    // The syntax was right, so only the size can be wrong, as with 1e999; this keeps the message
    // apart from the one for a malformed value.
    if (!n) Fail("number out of range: " + Shown(w.raw));
    v.kind = Value::Kind::Number;
    v.number = *n;
  } else if (IsIdentifier(s)) {
    v.kind = Value::Kind::Name;
    v.text = s;
  } else {
    // Addresses written without '@' end here when they are not plain identifiers: #Tag and A/B are
    // refused, and @#Tag and @A/B are the forms to write.
    Fail("malformed value " + Shown(w.raw) + " (text goes in double quotes)");
  }
  return v;
}

// A variable or a read counts as numeric because its content is unknown at this stage. Passing
// this test is therefore no proof that a number will be there when the command runs.
bool IsNumeric(const Value& v) {
  return v.kind == Value::Kind::Number || v.kind == Value::Kind::Variable ||
         v.kind == Value::Kind::Read;
}

// ---------------------------------------------------------------------------------------------
// Commands

// The words of one command after its keywords, taken in order.
class Args {
 public:
  // Keeps a reference to the words and a view of the usage text, so both must outlive this object.
  // In ParseCommand the words belong to the caller and the usage line is a string literal.
  Args(const std::vector<Word>& words, std::size_t first, std::string_view usage)
      : words_(words), next_(first), usage_(usage) {}

  bool More() const { return next_ < words_.size(); }
  bool NextIs(std::string_view keyword) const {
    return More() && words_[next_].IsKeyword(keyword);
  }
  // The word is consumed even if the caller then rejects it, and the reference stays good for as
  // long as the vector does. what names the part in the message when the line has run out.
  const Word& Next(std::string_view what) {
    if (!More()) Fail(Head() + ": missing " + std::string(what) + UsageNote());
    return words_[next_++];
  }
  void Keyword(std::string_view keyword) {
    const Word& w = Next("'" + std::string(keyword) + "'");
    if (!w.IsKeyword(keyword)) {
      Fail(Head() + ": expected '" + std::string(keyword) + "', got " + Shown(w.raw) + UsageNote());
    }
  }
  // Called once the command's rules have taken what they need; a word still left makes the line
  // fail instead of being ignored. A glued "#note" at the end of a line reaches this point because
  // Lex takes it as a tag address, hence the remark about comments.
  void End() const {
    if (!More()) return;
    const Word& w = words_[next_];
    const bool comment = w.form == Form::Plain && w.text[0] == '#';
    Fail(Head() + ": unexpected " + Shown(w.raw) +
         (comment ? " (a comment needs a space after '#')" : "") + UsageNote() + hint_);
  }
  std::string Head() const { return words_[0].text; }
  // Added to the message for extra words, where a likely misreading is known.
  void SetHint(std::string hint) { hint_ = std::move(hint); }

 private:
  std::string UsageNote() const { return " (usage: " + std::string(usage_) + ")"; }

  const std::vector<Word>& words_;
  std::size_t next_;
  std::string_view usage_;
  std::string hint_;
};

// Which values a comparison accepts beyond numbers, variables and reads. Any takes every kind with
// == and !=, and vectors with ~=. Numeric adds nothing. Count adds nothing and wants a literal
// number to be whole and not negative. Stored adds strings with == and !=.
enum class Compare { Any, Numeric, Count, Stored };

// OP VALUE, and TOL after the value for ~=.
void ParseComparison(Args& args, Command& c, Compare rule) {
  const Word& opWord = args.Next("OP");
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},      {"<=", Op::Le},
      {">", Op::Gt},  {">=", Op::Ge}, {"~=", Op::Approx},
  };
  bool found = false;
  for (const auto& [text, op] : kOps) {
    if (opWord.IsKeyword(text)) {
      c.op = op;
      found = true;
    }
  }
  if (!found) {
    Fail("unknown comparison " + Shown(opWord.raw) + " (use ==, !=, <, <=, >, >= or ~=)");
  }
  const Word& valueWord = args.Next("VALUE");
  Value v = ParseValue(valueWord);
  // The tolerance is taken before the value's kind is checked, so a line that lacks it gets that
  // message first.
  if (c.op == Op::Approx) {
    c.tolerance = NonNegativeArg(args.Next("TOL (~= takes VALUE TOL)"),
                                 "~= needs a tolerance (0 or more) after the value");
  }
  // Only numbers have an order; ~= also measures the distance between vectors. A stored value
  // is an int, a float or a string, so nothing else could ever compare equal to it.
  const bool ordered = c.op != Op::Eq && c.op != Op::Ne;
  // Starts from what each rule accepts and widens it. With Any, == "x" and ~= (1,2,3) 0.1 pass
  // while < "x" fails; with Numeric the vector fails too. wanted follows the same branches, so a
  // new rule has to set both.
  bool allowed = IsNumeric(v);
  const char* wanted = "a number";
  if (rule == Compare::Any && c.op == Op::Approx) {
    allowed = allowed || v.kind == Value::Kind::Vector;
    wanted = "a number or a vector";
  } else if (rule == Compare::Any && !ordered) {
    allowed = true;
  } else if (rule == Compare::Stored && !ordered) {
    allowed = allowed || v.kind == Value::Kind::String;
    wanted = "a number or a string";
  }
  if (!allowed) {
    Fail(Shown(FormatOp(c.op)) + " needs " + wanted + " here, got " + Shown(valueWord.raw));
  }
  // Only a literal can be judged now: 2.5 and -1 are refused here, while $n passes whatever it may
  // hold later.
  if (rule == Compare::Count && v.kind == Value::Kind::Number &&
      (v.number < 0 || v.number != std::floor(v.number))) {
    Fail("expect count needs a whole number, got " + Shown(valueWord.raw));
  }
  c.values.push_back(std::move(v));
}

Value PrefsValue(PrefsType type, const Word& w) {
  // prefs set string KEY 5 gives the text "5", and true or null are text as well. $hp is read as a
  // variable, while "$hp" in quotes is the four characters $hp.
  if (type == PrefsType::String) {
    // A plain word is taken as text, except the two forms that read a value.
    const bool reads = w.form == Form::Read || (w.form == Form::Plain && w.text[0] == '$');
    if (reads) return ParseValue(w);
    Value v;
    v.kind = Value::Kind::String;
    v.text = TextArg(w, "prefs set string", true);
    return v;
  }
  // A variable or a read is passed on without being held against the int or float type, because
  // its value is not known yet.
  if (w.form == Form::Read || (w.form == Form::Plain && w.text[0] == '$')) return ParseValue(w);
  Value v;
  v.kind = Value::Kind::Number;
  if (type == PrefsType::Int) {
    // ToInt32 takes whole digits only, so 1.0 and 1e3 are refused for an int even though they have
    // whole values. A 32-bit integer fits a double exactly, so storing it in number loses nothing.
    const std::optional<std::int32_t> n = w.form == Form::Plain ? ToInt32(w.text) : std::nullopt;
    if (!n) {
      Fail("prefs set int needs a whole number from -2147483648 to 2147483647, got " + Shown(w.raw));
    }
    v.number = *n;
  } else {
    v.number = NumberArg(w, "prefs set float needs a number");
    // 1e39 is an ordinary double, so NumberArg accepts it, but no finite float can hold it.
    if (std::fabs(v.number) > std::numeric_limits<float>::max()) {
      Fail("prefs set float needs a number within float range, got " + Shown(w.raw));
    }
  }
  return v;
}

// names supplies the word for a missing coordinate and what the start of the message for a bad
// one, so teleport Player 1 2 reports that z is missing.
std::array<double, 3> Coordinates(Args& args, std::array<std::string_view, 3> names,
                                  std::string_view what) {
  std::array<double, 3> xyz{};
  for (std::size_t k = 0; k < 3; ++k) xyz[k] = NumberArg(args.Next(names[k]), what);
  return xyz;
}

// Commands named by their first word alone.
constexpr std::pair<std::string_view, Cmd> kSimple[] = {
    {"seed", Cmd::Seed},          {"frametime", Cmd::FrameTime},   {"load", Cmd::Load},
    {"frames", Cmd::Frames},      {"seconds", Cmd::Seconds},       {"until", Cmd::Until},
    {"set", Cmd::Set},            {"let", Cmd::Let},               {"get", Cmd::Get},
    {"call", Cmd::Call},          {"send", Cmd::Send},             {"broadcast", Cmd::Broadcast},
    {"activate", Cmd::Activate},  {"deactivate", Cmd::Deactivate}, {"destroy", Cmd::Destroy},
    {"spawn", Cmd::Spawn},        {"create", Cmd::Create},         {"add", Cmd::Add},
    {"place", Cmd::Place},        {"press", Cmd::Press},           {"hold", Cmd::Hold},
    {"release", Cmd::Release},    {"axis", Cmd::Axis},             {"tap", Cmd::Tap},
    {"click", Cmd::Click},        {"choose", Cmd::Choose},         {"slide", Cmd::Slide},
    {"screenshot", Cmd::Screenshot},
};
// Commands whose second word (or third, for teleport) says which one they are.
constexpr std::string_view kCompound[] = {"teleport", "prefs", "key", "device", "expect"};

// Which command the leading keywords name, and how many words they take.
std::pair<Cmd, std::size_t> Identify(const std::vector<Word>& w) {
  // The vector must not be empty. The count returned is the index of the first word that
  // ParseCommand still has to read, so a keyword that comes later in the line is left for it.
  const Word& head = w[0];
  if (head.form != Form::Plain) Fail("unknown command " + Shown(head.raw));
  const std::string_view word = head.text;
  const auto second = [&](std::string_view what) -> const Word& {
    if (w.size() < 2) Fail(std::string(word) + " needs " + std::string(what));
    return w[1];
  };
  for (const auto& [text, cmd] : kSimple) {
    if (word == text) return {cmd, 1};
  }
  if (word == "teleport") {
    // by stands after the object, so it is only peeked at here. The count stays 1, and
    // ParseCommand reads OBJ first and then takes by itself.
    return {w.size() > 2 && w[2].IsKeyword("by") ? Cmd::TeleportBy : Cmd::Teleport, 1};
  }
  if (word == "prefs") {
    const Word& sub = second("'clear' or 'set'");
    if (sub.IsKeyword("clear")) return {Cmd::PrefsClear, 2};
    if (sub.IsKeyword("set")) return {Cmd::PrefsSet, 2};
    Fail("prefs needs 'clear' or 'set', got " + Shown(sub.raw));
  }
  if (word == "key") {
    const Word& sub = second("'down' or 'up'");
    if (sub.IsKeyword("down")) return {Cmd::KeyDown, 2};
    if (sub.IsKeyword("up")) return {Cmd::KeyUp, 2};
    Fail("key needs 'down' or 'up', got " + Shown(sub.raw));
  }
  if (word == "device") {
    const Word& sub = second("'down', 'up' or 'tap'");
    if (sub.IsKeyword("down")) return {Cmd::DeviceDown, 2};
    if (sub.IsKeyword("up")) return {Cmd::DeviceUp, 2};
    if (sub.IsKeyword("tap")) return {Cmd::DeviceTap, 2};
    Fail("device needs 'down', 'up' or 'tap', got " + Shown(sub.raw));
  }
  if (word == "expect") {
    const Word& sub = second("something to check (usage: expect OBJ PATH OP VALUE)");
    static constexpr std::pair<std::string_view, Cmd> kExpect[] = {
        {"log", Cmd::ExpectLog},          {"logcontains", Cmd::ExpectLogContains},
        {"nolog", Cmd::ExpectNoLog},      {"exists", Cmd::ExpectExists},
        {"missing", Cmd::ExpectMissing},  {"active", Cmd::ExpectActive},
        {"inactive", Cmd::ExpectInactive}, {"count", Cmd::ExpectCount},
        {"scene", Cmd::ExpectScene},      {"timescale", Cmd::ExpectTimescale},
        {"alpha", Cmd::ExpectAlpha},      {"text", Cmd::ExpectText},
    };
    for (const auto& [text, cmd] : kExpect) {
      if (sub.IsKeyword(text)) return {cmd, 2};
    }
    if (sub.IsKeyword("prefs")) {
      // absent follows the key, so it is looked at in place and left for ParseCommand to consume.
      // The count of 2 covers expect and prefs alone.
      return {w.size() > 3 && w[3].IsKeyword("absent") ? Cmd::ExpectPrefsAbsent : Cmd::ExpectPrefs, 2};
    }
    // A second word that is no known check is taken as the object. A misspelled expect exsits Door
    // is thus read as object exsits with path Door, and fails because a path needs two steps.
    return {Cmd::ExpectValue, 1};
  }
  Fail("unknown command " + Shown(head.raw));
}

// Identify picks the layout, then the case takes its words from left to right and fills just the
// fields its command uses; the others keep their defaults. Adding a command needs a case here, a
// line in Usage and an entry in Identify or its tables.
Command ParseCommand(const std::vector<Word>& words) {
  const auto [cmd, keywords] = Identify(words);
  Command c;
  c.cmd = cmd;
  Args a(words, keywords, Usage(cmd));
  // In expect active Health.hp == 5, active is taken as the check and Health.hp as its object, so
  // End stops at ==. The hint then says that an object called active has to be quoted. A count of
  // 1 means the object form was chosen, where no such mix-up exists.
  if (words[0].text == "expect" && keywords == 2) {
    a.SetHint("; an object named '" + words[1].text + "' must be quoted: expect \"" +
              words[1].text + "\" PATH OP VALUE");
  }
  switch (cmd) {
    case Cmd::Seed:
      c.integer = WholeArg(a.Next("N"), "seed needs a whole number from 0 to 18446744073709551615");
      break;
    case Cmd::FrameTime:
    {
      const Word& dt = a.Next("DT");
      c.number = NumberArg(dt, "frametime needs a number of seconds above 0");
      // Zero and negative values get their own message before the general limits are applied.
      if (c.number <= 0) Fail("frametime needs a number of seconds above 0, got " + Shown(dt.raw));
      if (c.number < kMinFrameTime || c.number > kMaxFrameTime) {
        Fail("frametime takes " + FormatNumber(kMinFrameTime) + " to " + FormatNumber(kMaxFrameTime) +
             " seconds, got " + Shown(dt.raw));
      }
      break;
    }
    case Cmd::PrefsClear:
      break;
    case Cmd::PrefsSet: {
      const Word& type = a.Next("int|float|string");
      if (type.IsKeyword("int")) {
        c.prefsType = PrefsType::Int;
      } else if (type.IsKeyword("float")) {
        c.prefsType = PrefsType::Float;
      } else if (type.IsKeyword("string")) {
        c.prefsType = PrefsType::String;
      } else {
        Fail("prefs set needs the type int, float or string, got " + Shown(type.raw));
      }
      c.name = TextArg(a.Next("KEY"), "prefs set KEY");
      c.values.push_back(PrefsValue(c.prefsType, a.Next("VALUE")));
      break;
    }
    case Cmd::Load:
      c.name = AssetArg(a.Next("SCENE"), "load");
      break;
    case Cmd::Frames: {
      const Word& n = a.Next("N");
      c.integer = WholeArg(n, "frames needs a whole number of frames");
      // A frame count can be held against the limit at once. The limits for seconds and until
      // depend on the frame time, so LineParser::Parse applies them after this function returns.
      if (c.integer > kMaxFramesPerCommand) {
        Fail("frames takes at most " + std::to_string(kMaxFramesPerCommand) + " frames, got " + Shown(n.raw));
      }
      break;
    }
    case Cmd::Seconds:
      c.number = NonNegativeArg(a.Next("T"), "seconds needs a number of seconds (0 or more)");
      break;
    case Cmd::Until:
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("PATH"), false);
      ParseComparison(a, c, Compare::Any);
      // The time limit is optional. Without it maxSeconds keeps its default, which
      // LineParser::Parse holds against the frame limit in the same way.
      if (a.NextIs("max")) {
        a.Keyword("max");
        c.maxSeconds = NonNegativeArg(a.Next("T"), "until max needs a number of seconds (0 or more)");
      }
      break;
    case Cmd::Set:
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("PATH"), false);
      c.values.push_back(ParseValue(a.Next("VALUE")));
      break;
    case Cmd::Let: {
      const Word& name = a.Next("NAME");
      // IdentifierArg would refuse the '$' too; this test comes first so the message can show the
      // corrected form of the line.
      if (name.form == Form::Plain && name.text[0] == '$') {
        Fail("let takes the name without '$': let " + name.text.substr(1) + " OBJ PATH");
      }
      c.name = IdentifierArg(name, "let");
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("PATH"), false);
      break;
    }
    case Cmd::Get:
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("PATH"), false);
      break;
    case Cmd::Call:
      // Each remaining word becomes an argument, so End finds nothing left over after a call; a
      // mistake shows up as a malformed value instead.
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("COMPONENT.METHOD"), true);
      while (a.More()) c.values.push_back(ParseValue(a.Next("ARG")));
      break;
    case Cmd::Send:
      // send is broadcast with an object in front, so it reads that and shares the rest. Head
      // supplies the right command name for the message in both cases.
      c.object = ObjectArg(a.Next("OBJ"));
      [[fallthrough]];
    case Cmd::Broadcast:
      c.name = IdentifierArg(a.Next("MESSAGE"), a.Head());
      if (a.More()) c.values.push_back(ParseValue(a.Next("ARG")));
      break;
    case Cmd::Activate:
    case Cmd::Deactivate:
    case Cmd::Destroy:
    case Cmd::Click:
    case Cmd::ExpectExists:
    case Cmd::ExpectMissing:
    case Cmd::ExpectActive:
    case Cmd::ExpectInactive:
      c.object = ObjectArg(a.Next("OBJ"));
      break;
    case Cmd::Spawn:
      c.name = AssetArg(a.Next("TEMPLATE"), "spawn");
      // An unquoted at starts the position, so spawn Crate at 0 1 0 has no name, and a new object
      // called at must be written in quotes.
      if (a.More() && !a.NextIs("at")) c.newName = ObjectNameArg(a.Next("NAME"), "spawn");
      if (a.NextIs("at")) {
        a.Keyword("at");
        // Tells a spawn at 0 0 0 from a spawn with no position.
        c.hasPosition = true;
        c.xyz = Coordinates(a, {"x", "y", "z"}, "spawn at needs numbers for x y z");
      }
      break;
    case Cmd::Create:
      c.newName = ObjectNameArg(a.Next("NAME"), "create");
      if (a.NextIs("under")) {
        a.Keyword("under");
        c.object2 = ObjectArg(a.Next("OBJ"));
      }
      break;
    case Cmd::Add:
      c.object = ObjectArg(a.Next("OBJ"));
      c.name = IdentifierArg(a.Next("TYPE"), "add");
      break;
    case Cmd::Teleport:
      c.object = ObjectArg(a.Next("OBJ"));
      c.xyz = Coordinates(a, {"x", "y", "z"}, "teleport needs numbers for x y z");
      // Whatever follows the third coordinate is tried as the yaw, so a stray word there is
      // reported as a bad number and not as an extra word.
      if (a.More()) c.yaw = NumberArg(a.Next("yaw"), "teleport needs a number of degrees for yaw");
      break;
    case Cmd::TeleportBy:
      c.object = ObjectArg(a.Next("OBJ"));
      // Identify chose this case by seeing by in this place, so the keyword is certain to match;
      // it still has to be consumed before the numbers.
      a.Keyword("by");
      c.xyz = Coordinates(a, {"dx", "dy", "dz"}, "teleport by needs numbers for dx dy dz");
      break;
    case Cmd::Place:
      c.object = ObjectArg(a.Next("OBJ"));
      c.number = NonNegativeArg(a.Next("DIST"), "place needs a distance (0 or more)");
      c.angle = NumberArg(a.Next("ANGLE"), "place needs an angle in degrees");
      a.Keyword("from");
      c.object2 = ObjectArg(a.Next("OBJ2"));
      break;
    case Cmd::Press:
    case Cmd::Hold:
    case Cmd::Release:
      // Just the form is checked. Unlike the device commands, these do not look the name up, so an
      // unknown one still parses.
      c.name = TextArg(a.Next("NAME"), a.Head());
      break;
    case Cmd::Axis:
      c.name = TextArg(a.Next("NAME"), "axis");
      c.number = NumberArg(a.Next("VALUE"), "axis needs a number");
      break;
    case Cmd::KeyDown:
    case Cmd::KeyUp:
    case Cmd::Tap:
      c.name = TextArg(a.Next("KEY"), a.Head());
      break;
    case Cmd::DeviceDown:
    case Cmd::DeviceUp:
    case Cmd::DeviceTap: {
      const Word& device = a.Next("key|mouse|pad");
      // The name is read before the kind of device is checked, because the lookups below need it.
      // code is used for validation only: the command keeps the two words, name and text, and not
      // the number.
      c.name = TextArg(a.Next("NAME"), "device");
      int code = -1;
      if (device.IsKeyword("key")) code = KeyCode(c.name);
      else if (device.IsKeyword("mouse")) code = MouseButtonCode(c.name);
      else if (device.IsKeyword("pad")) code = GamepadButtonCode(c.name);
      else Fail("device needs key, mouse or pad, got " + Shown(device.raw));
      c.text = device.text;
      if (code < 0) Fail("device " + c.text + ": unknown input " + Shown(c.name));
      break;
    }
    case Cmd::Choose:
      c.object = ObjectArg(a.Next("OBJ"));
      c.integer = WholeArg(a.Next("INDEX"), "choose needs a whole-number index");
      // The index is read as a 64-bit number, so the bound that lets it fit an int has to be set
      // here.
      if (c.integer > static_cast<std::uint64_t>(INT_MAX)) {
        Fail("choose needs an index up to " + std::to_string(INT_MAX) + ", got " +
             std::to_string(c.integer));
      }
      break;
    case Cmd::Slide:
      c.object = ObjectArg(a.Next("OBJ"));
      c.number = NumberArg(a.Next("VALUE"), "slide needs a number");
      break;
    case Cmd::ExpectLog:
    case Cmd::ExpectLogContains:
    case Cmd::ExpectNoLog:
      // An empty "" is accepted as the text. words[1] is there because Identify matched it to
      // reach these cases, and it makes the message name the right check.
      c.text = TextArg(a.Next("\"TEXT\""), "expect " + words[1].text, true);
      break;
    case Cmd::ExpectValue:
      c.object = ObjectArg(a.Next("OBJ"));
      c.path = PathArg(a.Next("PATH"), false);
      ParseComparison(a, c, Compare::Any);
      break;
    case Cmd::ExpectCount:
      c.name = IdentifierArg(a.Next("TYPE"), "expect count");
      ParseComparison(a, c, Compare::Count);
      break;
    case Cmd::ExpectScene:
      c.name = TextArg(a.Next("NAME"), "expect scene");
      break;
    case Cmd::ExpectTimescale:
      ParseComparison(a, c, Compare::Numeric);
      break;
    case Cmd::ExpectPrefs:
      c.name = TextArg(a.Next("KEY"), "expect prefs");
      ParseComparison(a, c, Compare::Stored);
      break;
    case Cmd::ExpectPrefsAbsent:
      c.name = TextArg(a.Next("KEY"), "expect prefs");
      a.Keyword("absent");
      break;
    case Cmd::ExpectAlpha:
      c.object = ObjectArg(a.Next("OBJ"));
      ParseComparison(a, c, Compare::Numeric);
      break;
    case Cmd::ExpectText:
      c.object = ObjectArg(a.Next("OBJ"));
      c.text = TextArg(a.Next("\"TEXT\""), "expect text", true);
      break;
    case Cmd::Screenshot:
      c.text = TextArg(a.Next("FILE"), "screenshot");
      break;
  }
  // Runs after every case, so no case needs its own test for extra words.
  a.End();
  return c;
}

// The reverse of ReadQuoted: it escapes exactly the two characters that function accepts after a
// backslash, so the result reads back as the same text.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  out += '"';
  return out;
}

// Quoted when it holds a character that would end or change the word.
std::string FormatAddress(std::string_view address, std::string_view specials) {
  // An empty address is quoted as well, since written plainly it would vanish. The callers choose
  // specials by context: a '}' ends a plain address inside braces but is harmless after '@'.
  const bool plain = !address.empty() && address.find_first_of(specials) == std::string_view::npos;
  return plain ? std::string(address) : QuoteText(address);
}

}  // namespace

// The spellings must match kOps in ParseComparison. With no default in the switch, a compiler can
// warn when an operator is added and left out here; "?" is returned just for a value outside the
// enum.
std::string_view FormatOp(Op op) {
  switch (op) {
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Approx: return "~=";
  }
  return "?";
}

// The results are views of string literals, so they stay good for the whole run and Args can hold
// on to them. The texts are not derived from the parsing rules, so a change to a case in
// ParseCommand needs the same change here.
std::string_view Usage(Cmd cmd) {
  switch (cmd) {
    case Cmd::Seed: return "seed N";
    case Cmd::FrameTime: return "frametime DT";
    case Cmd::PrefsClear: return "prefs clear";
    case Cmd::PrefsSet: return "prefs set int|float|string KEY VALUE";
    case Cmd::Load: return "load SCENE";
    case Cmd::Frames: return "frames N";
    case Cmd::Seconds: return "seconds T";
    case Cmd::Until: return "until OBJ PATH OP VALUE [max T]";
    case Cmd::Set: return "set OBJ PATH VALUE";
    case Cmd::Let: return "let NAME OBJ PATH";
    case Cmd::Get: return "get OBJ PATH";
    case Cmd::Call: return "call OBJ COMPONENT.METHOD [ARG ...]";
    case Cmd::Send: return "send OBJ MESSAGE [ARG]";
    case Cmd::Broadcast: return "broadcast MESSAGE [ARG]";
    case Cmd::Activate: return "activate OBJ";
    case Cmd::Deactivate: return "deactivate OBJ";
    case Cmd::Destroy: return "destroy OBJ";
    case Cmd::Spawn: return "spawn TEMPLATE [NAME] [at x y z]";
    case Cmd::Create: return "create NAME [under OBJ]";
    case Cmd::Add: return "add OBJ TYPE";
    case Cmd::Teleport: return "teleport OBJ x y z [yaw]";
    case Cmd::TeleportBy: return "teleport OBJ by dx dy dz";
    case Cmd::Place: return "place OBJ DIST ANGLE from OBJ2";
    case Cmd::Press: return "press NAME";
    case Cmd::Hold: return "hold NAME";
    case Cmd::Release: return "release NAME";
    case Cmd::Axis: return "axis NAME VALUE";
    case Cmd::KeyDown: return "key down KEY";
    case Cmd::KeyUp: return "key up KEY";
    case Cmd::Tap: return "tap KEY";
    case Cmd::DeviceDown: return "device down key|mouse|pad NAME";
    case Cmd::DeviceUp: return "device up key|mouse|pad NAME";
    case Cmd::DeviceTap: return "device tap key|mouse|pad NAME";
    case Cmd::Click: return "click OBJ";
    case Cmd::Choose: return "choose OBJ INDEX";
    case Cmd::Slide: return "slide OBJ VALUE";
    case Cmd::ExpectLog: return "expect log \"TEXT\"";
    case Cmd::ExpectLogContains: return "expect logcontains \"TEXT\"";
    case Cmd::ExpectNoLog: return "expect nolog \"TEXT\"";
    case Cmd::ExpectValue: return "expect OBJ PATH OP VALUE";
    case Cmd::ExpectExists: return "expect exists OBJ";
    case Cmd::ExpectMissing: return "expect missing OBJ";
    case Cmd::ExpectActive: return "expect active OBJ";
    case Cmd::ExpectInactive: return "expect inactive OBJ";
    case Cmd::ExpectCount: return "expect count TYPE OP N";
    case Cmd::ExpectScene: return "expect scene NAME";
    case Cmd::ExpectTimescale: return "expect timescale OP VALUE";
    case Cmd::ExpectPrefs: return "expect prefs KEY OP VALUE";
    case Cmd::ExpectPrefsAbsent: return "expect prefs KEY absent";
    case Cmd::ExpectAlpha: return "expect alpha OBJ OP VALUE";
    case Cmd::ExpectText: return "expect text OBJ \"TEXT\"";
    case Cmd::Screenshot: return "screenshot FILE";
  }
  return "?";
}

// Writes a value in the syntax that ParseValue reads, quoting where a plain word would be cut or
// misread.
std::string FormatValue(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Number: return FormatNumber(value.number);
    case Value::Kind::Bool: return value.boolean ? "true" : "false";
    case Value::Kind::String: return QuoteText(value.text);
    case Value::Kind::Vector:
      return "(" + FormatNumber(value.vec[0]) + "," + FormatNumber(value.vec[1]) + "," +
             FormatNumber(value.vec[2]) + ")";
    case Value::Kind::Object: return "@" + FormatAddress(value.text, " \t\"");
    case Value::Kind::Null: return "null";
    case Value::Kind::Name: return value.text;
    case Value::Kind::Variable:
      // The sign is written as the operator and the size after it: number -5 on hp gives $hp-5,
      // not $hp+-5, which ParseVariable would refuse. An offset of 0 is left out.
      if (value.number > 0) return "$" + value.text + "+" + FormatNumber(value.number);
      if (value.number < 0) return "$" + value.text + "-" + FormatNumber(-value.number);
      return "$" + value.text;
    case Value::Kind::Read:
      return "{" + FormatAddress(value.text, " \t\"{}") + " " + value.path + "}";
  }
  return "?";
}

// Splits NAME[INDEX].NAME[INDEX] and so on, the indexes being optional: Bag.items[2].count gives
// three segments, the second with index 2. It returns nullopt instead of throwing, so it can be
// used outside the parser's try block.
std::optional<std::vector<PathSegment>> ParsePath(std::string_view path) {
  std::vector<PathSegment> steps;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    // Covers an empty path, a doubled dot and a trailing dot, since each of them leaves no name to
    // start here.
    if (i == path.size() || !IsIdentStart(path[i])) return std::nullopt;
    while (i < path.size() && IsIdentChar(path[i])) ++i;
    PathSegment step{std::string(path.substr(start, i - start)), std::nullopt};
    if (i < path.size() && path[i] == '[') {
      const std::size_t digits = ++i;
      while (i < path.size() && IsDigit(path[i])) ++i;
      // Refuses "[]", a sign and a missing ']'. The end test stands before the read of path[i].
      if (i == digits || i == path.size() || path[i] != ']') return std::nullopt;
      int index = 0;
      const auto [ptr, ec] = std::from_chars(path.data() + digits, path.data() + i, index);
      // Only digits are left by now, so a failure means the index does not fit an int, as with
      // [99999999999].
      if (ec != std::errc{} || ptr != path.data() + i) return std::nullopt;
      step.index = index;
      ++i;
    }
    steps.push_back(std::move(step));
    if (i == path.size()) break;
    if (path[i] != '.') return std::nullopt;
    ++i;
  }
  // A path needs a component and at least one member, and the component itself takes no index:
  // Health and Health[0].hp are both refused.
  if (steps.size() < 2 || steps[0].index) return std::nullopt;
  return steps;
}

// Rounds to the nearest frame: 1.1 s at a frame time of 0.25 is 4.4, so 4 frames. Both functions
// divide by the frame time, which must not be 0.
double SecondsToFrames(double seconds, float frameTime) { return std::round(seconds / frameTime); }
// Rounds up, so the frames cover the whole limit: 1.1 s at 0.25 gives 5. The 1e-9 keeps a quotient
// that lands a hair above a whole number from costing one more frame; 1 s at 0.25 stays at 4, and
// 0 s gives 0.
double UntilFrames(double maxSeconds, float frameTime) { return std::ceil(maxSeconds / frameTime - 1e-9); }

// First words only, in table order and not sorted. A command missing from kSimple and kCompound
// does not appear here even if Identify knows it.
std::vector<std::string_view> CommandWords() {
  std::vector<std::string_view> words;
  for (const auto& entry : kSimple) words.push_back(entry.first);
  words.insert(words.end(), std::begin(kCompound), std::end(kCompound));
  return words;
}

// frameTime_ and variables_ carry over from one call to the next, so the lines of a script must go
// through one parser in their order. Both are changed only after the checks have passed, so a line
// that fails leaves them as they were.
std::variant<std::monostate, Command, ParseError> LineParser::Parse(std::string_view line, int lineNumber) {
  try {
    const std::vector<Word> words = Lex(line);
    if (words.empty()) return std::monostate{};
    Command command = ParseCommand(words);
    command.line = lineNumber;
    for (const Value& v : command.values) {
      // Variables can stand only among the values, so this loop sees each one. What counts is the
      // order of lines in the script, not whether the earlier let succeeds when it runs.
      if (v.kind == Value::Kind::Variable && !variables_.contains(v.text)) {
        Fail("$" + v.text + " is used before any 'let " + v.text + "'");
      }
    }
    // The frame limits are counted at the frame time the script has set by this line.
    const auto bound = [&](double frames, const char* what, double seconds) {
      // The comparison is made in double, so a huge time such as 1e300 s is refused without being
      // converted to an integer it would not fit.
      if (frames <= static_cast<double>(kMaxFramesPerCommand)) return;
      Fail(std::string(what) + " " + FormatNumber(seconds) + " s is " + FormatNumber(frames) +
           " frames at a frame time of " + FormatFloat(frameTime_) + " s; one command advances at most " +
           std::to_string(kMaxFramesPerCommand) + " frames");
    };
    if (command.cmd == Cmd::Seconds) bound(SecondsToFrames(command.number, frameTime_), "seconds", command.number);
    if (command.cmd == Cmd::Until) bound(UntilFrames(command.maxSeconds, frameTime_), "until max", command.maxSeconds);
    // Applies from the next line on; a seconds or until before it was already measured with the
    // old value.
    if (command.cmd == Cmd::FrameTime) frameTime_ = static_cast<float>(command.number);
    if (command.cmd == Cmd::Let) variables_.insert(command.name);
    return command;
  } catch (const Failure& failure) {
    return ParseError{file_ + ":" + std::to_string(lineNumber) + ": " + failure.message, lineNumber};
  }
}

// Stops at the first line that fails and returns that error alone, so a caller gets either a
// complete script or none of it.
std::variant<Script, ParseError> ParseScript(std::string_view text, std::string_view fileName) {
  Script script;
  script.file = fileName;
  LineParser parser(fileName);
  // Left in place, the mark would become part of the first word and make it an unknown command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark
  int lineNumber = 0;
  // begin moves one past each newline, so a final newline adds no empty line, and a last line
  // without one is still parsed.
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    // Takes off the one carriage return of a CRLF ending. Others stay in the line and Lex refuses
    // them as control characters.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested before the increment, which would otherwise overflow the int.
    if (lineNumber == INT_MAX) {
      return ParseError{std::string(fileName) + ":" + std::to_string(lineNumber) + ": too many lines", lineNumber};
    }
    ++lineNumber;
    auto parsed = parser.Parse(line, lineNumber);
    if (auto* error = std::get_if<ParseError>(&parsed)) return std::move(*error);
    if (auto* command = std::get_if<Command>(&parsed)) script.commands.push_back(std::move(*command));
  }
  return script;
}

std::variant<Script, ParseError> LoadScript(const std::filesystem::path& file) {
  const std::string name = file.string();
  const auto unreadable = [&](const std::string& why) {
    return ParseError{name + ":0: cannot read the script: " + why, 0};
  };
  std::error_code ec;
  // On some systems a folder can be opened as a stream and fails only when read, so it is ruled
  // out first. Passing ec keeps the call from throwing; a file that does not exist gives false
  // here and is reported when opening it fails.
  if (std::filesystem::is_directory(file, ec)) return unreadable("it is a folder");
  // The standard does not require a stream to set errno when opening fails. Clearing it first
  // means that a nonzero value afterwards does not come from some earlier call.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Copied at once, because building the message could change errno.
    const int err = errno;
    return unreadable(err != 0 ? std::generic_category().message(err) : "cannot open it");
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return unreadable("reading failed");
  return ParseScript(text, name);
}

}  // namespace gh::scenario
