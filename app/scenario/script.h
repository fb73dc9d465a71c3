#pragma once
// Scenario scripts read into checked commands. A script is parsed whole before any frame runs,
// so a typo on line 40 is reported before the first 39 lines have done anything. The runner
// switches over Command::cmd; every field a command uses is listed next to its Cmd below, and
// anything this parser lets through (paths, numbers, addresses) is already in a valid form.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace gh::scenario {

// What a script may ask of the frame clock, checked when it is parsed so that a script over a
// limit fails with status 2 before any frame runs: the frame time lies within [kMinFrameTime,
// kMaxFrameTime] seconds, and no one command advances more than kMaxFramesPerCommand frames
// (ten minutes of play at 60 frames per second; frames N, seconds T and until ... max T alike).
inline constexpr float kDefaultFrameTime = 1.0f / 60.0f;
inline constexpr double kMinFrameTime = 1e-6;
inline constexpr double kMaxFrameTime = 10;
inline constexpr std::uint64_t kMaxFramesPerCommand = 36'000;
// The frames "seconds T" advances, and the frames "until ... max T" waits at most, at a frame time.
double SecondsToFrames(double seconds, float frameTime);
double UntilFrames(double maxSeconds, float frameTime);

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Approx };  // ==  !=  <  <=  >  >=  ~=

// A value as written in the script. Literals are final; Variable and Read are looked up when the
// command runs.
struct Value {
  enum class Kind {
    Number,
    Bool,
    String,
    Vector,
    Object,    // @OBJ
    Null,      // null
    Name,      // a bare word such as an enumeration value: Hard
    Variable,  // $NAME, $NAME+2, $NAME-1.5
    Read,      // {OBJ PATH}
  };
  Kind kind = Kind::Null;
  double number = 0;              // Number; Variable: the offset (+2 -> 2, -1.5 -> -1.5, none -> 0)
  bool boolean = false;           // Bool
  std::string text;               // String: content, unescaped; Object: the address after '@';
                                  // Name: the word; Variable: NAME without '$'; Read: OBJ
  std::string path;               // Read: PATH, accepted by ParsePath
  std::array<double, 3> vec{};    // Vector: x, y, z

  friend bool operator==(const Value&, const Value&) = default;
};

enum class PrefsType { Int, Float, String };

// Fields each command fills; the others keep their defaults. OBJ addresses are kept as written
// (without quotes): Name, A/B/C, #Tag or *Type. PATHs are accepted by ParsePath.
enum class Cmd {
  Seed,               // integer = N (0 .. 2^64-1)
  FrameTime,          // number = DT (kMinFrameTime .. kMaxFrameTime)
  PrefsClear,         // -
  PrefsSet,           // prefsType; name = KEY; values[0] = VALUE: Int -> a 32-bit whole Number,
                      //   Float -> a Number within float range, String -> String; any of them
                      //   may instead be a Variable or Read, checked when it runs
  Load,               // name = SCENE
  Frames,             // integer = N (at most kMaxFramesPerCommand)
  Seconds,            // number = T (>= 0, at most kMaxFramesPerCommand frames)
  Until,              // object, path, op, values[0], tolerance; maxSeconds = T (default 60,
                      //   at most kMaxFramesPerCommand frames)
  Set,                // object, path, values[0]
  Let,                // name = NAME (without '$'), object, path
  Get,                // object, path
  Call,               // object, path = COMPONENT.METHOD (last step has no index), values = ARGs
  Send,               // object, name = MESSAGE, values = [ARG] (zero or one)
  Broadcast,          // name = MESSAGE, values = [ARG] (zero or one)
  Activate,           // object
  Deactivate,         // object
  Destroy,            // object
  Spawn,              // name = TEMPLATE; newName = NAME or empty; hasPosition, xyz = at x y z
  Create,             // newName = NAME; object2 = parent OBJ of "under OBJ", empty for a root
  Add,                // object, name = TYPE
  Teleport,           // object, xyz, yaw (degrees) if given
  TeleportBy,         // object, xyz = offset
  Place,              // object, number = DIST (>= 0), angle = ANGLE (degrees), object2 = OBJ2
  Press,              // name = button: down for the next frame, then up; each press is a down
                      //   edge of its own, also in the frame right after the last press
  Hold,               // name = button
  Release,            // name = button
  Axis,               // name = axis, number = VALUE
  KeyDown,            // name = KEY
  KeyUp,              // name = KEY
  Tap,                // name = KEY
  DeviceDown,         // text = DEVICE ("key", "mouse" or "pad"), name = an input of that device
  DeviceUp,           //   (a key, mouse button or gamepad button name the bindings know)
  DeviceTap,
  Click,              // object
  Choose,             // object, integer = INDEX (fits an int)
  Slide,              // object, number = VALUE
  ExpectLog,          // text: a line equal to it, after the lines earlier log expectations
                      //   consumed; it and every line before it are consumed, so one line
                      //   never satisfies two expectations
  ExpectLogContains,  // text
  ExpectNoLog,        // text
  ExpectValue,        // object, path, op, values[0], tolerance
  ExpectExists,       // object
  ExpectMissing,      // object
  ExpectActive,       // object
  ExpectInactive,     // object
  ExpectCount,        // name = TYPE, op, values[0] (a whole Number >= 0, a Variable or a Read)
  ExpectScene,        // name = SCENE
  ExpectTimescale,    // op, values[0] (Number, Variable or Read)
  ExpectPrefs,        // name = KEY, op, values[0] (Number, String, Variable or Read), tolerance
  ExpectPrefsAbsent,  // name = KEY
  ExpectAlpha,        // object, op, values[0] (Number, Variable or Read), tolerance
  ExpectText,         // object, text
  Screenshot,         // text = FILE (a relative FILE is under the run's data folder)
};
inline constexpr int kCommandCount = static_cast<int>(Cmd::Screenshot) + 1;  // Screenshot is last

// The first words of every command ("set", "prefs", "expect" ...), for completion.
std::vector<std::string_view> CommandWords();

// Comparisons (Until, ExpectValue, ExpectCount, ExpectTimescale, ExpectPrefs, ExpectAlpha):
// <, <=, >, >= always take a Number, Variable or Read; so does ~=, which in Until and ExpectValue
// may also take a Vector. == and != take any value unless the Cmd above narrows it.
struct Command {
  Cmd cmd = Cmd::Frames;
  int line = 0;  // 1-based line in the script
  std::string object;
  std::string object2;
  std::string path;
  std::string name;
  std::string newName;
  std::string text;
  std::vector<Value> values;
  Op op = Op::Eq;
  double tolerance = 1e-4;  // ~=: as written; other ops keep the float tolerance of ==
  std::uint64_t integer = 0;
  double number = 0;
  double angle = 0;
  double maxSeconds = 60;
  std::array<double, 3> xyz{};
  bool hasPosition = false;
  std::optional<double> yaw;
  PrefsType prefsType = PrefsType::Int;

  friend bool operator==(const Command&, const Command&) = default;
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

struct ParseError {
  std::string message;  // "FILE:LINE: what is wrong"
  int line = 0;         // 0 when the file itself could not be read
};

// Parses line by line and keeps what earlier lines said: the names given by let (a $NAME used
// before any "let NAME" is refused, as it would fail on every run) and the frame time that the
// frame limits are measured in. Scripts and the developer console share it.
class LineParser {
 public:
  explicit LineParser(std::string_view fileName) : file_(fileName) {}
  // A command, nothing (a blank or comment line), or "FILE:LINE: what is wrong".
  std::variant<std::monostate, Command, ParseError> Parse(std::string_view line, int lineNumber);

 private:
  std::string file_;
  std::unordered_set<std::string> variables_;
  float frameTime_ = kDefaultFrameTime;
};

// Stops at the first line that cannot be parsed.
std::variant<Script, ParseError> ParseScript(std::string_view text, std::string_view fileName);
// The file's path as given is the FILE of messages; an unreadable file is "FILE:0: ...".
std::variant<Script, ParseError> LoadScript(const std::filesystem::path& file);

// Prints a value the way a script writes it; parsing the result gives the same value back.
std::string FormatValue(const Value& value);
std::string_view FormatOp(Op op);
// The command's form as documented, e.g. "until OBJ PATH OP VALUE [max T]".
std::string_view Usage(Cmd cmd);

// COMPONENT.FIELD[.FIELD...]: the first step is the component class and has no index; each
// later step may carry one non-negative index: ZUL_InventoryManager.lootSlots[1].itemQuantity.
struct PathSegment {
  std::string name;
  std::optional<int> index;

  friend bool operator==(const PathSegment&, const PathSegment&) = default;
};
std::optional<std::vector<PathSegment>> ParsePath(std::string_view path);

}  // namespace gh::scenario
