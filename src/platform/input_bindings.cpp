// Input bindings and devices, in order: the name tables of keys, mouse and pad inputs; the
// default bindings; dead zones; the bindings file (entry parser, reading); key codes and source
// descriptions; defaults, parsing, writing and loading of the bindings file; then InputDevices
// (attaching to the rig, rebinding, feeding device events, reading and sampling into the rig).

#include "src/platform/input_bindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "src/common/format.h"
#include "src/platform/engine.h"
#include "src/platform/json_file.h"

namespace gh {

namespace {

using json = nlohmann::json;

// Every key the rig knows, by canonical name; the code of a key is its index.
constexpr std::string_view kKeys[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "escape", "space", "return", "tab", "backspace", "delete", "insert", "home", "end",
    "page up", "page down", "up", "down", "left", "right", "left shift", "right shift",
    "left ctrl", "right ctrl", "left alt", "right alt", "caps lock",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "`", "-", "=", "[", "]", "\\", ";", "'", ",", ".", "/",
};
// A code is a position in its own table, so the same word can mean different things by kind:
// "left" is a mouse button here and an arrow key in kKeys, and "a" is both a key and a pad button.
constexpr std::string_view kMouseButtons[] = {"left", "right", "middle", "x1", "x2"};
constexpr std::string_view kPadButtons[] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
    "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};
constexpr std::string_view kPadAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// Index 0 is x and 1 is y; Read uses the same code to index the motion and wheel pairs and to
// choose a touch component.
constexpr std::string_view kXY[] = {"x", "y"};
constexpr int kLeftTrigger = 4, kRightTrigger = 5;
// Feed picks out the triggers by these two numbers, so reordering kPadAxes without changing them
// stops the build here.
static_assert(kPadAxes[kLeftTrigger] == "lefttrigger" && kPadAxes[kRightTrigger] == "righttrigger");

// Codes from these tables index the device arrays directly, so table and array sizes have to
// agree.
static_assert(std::size(kMouseButtons) == InputDevices::kMouseButtons);
static_assert(std::size(kPadButtons) == InputDevices::kPadButtons);
static_assert(std::size(kPadAxes) == InputDevices::kPadAxes);

// Linear scan returning the position, or -1 when the name is absent. It compares exactly, so
// callers fold the case first.
template <std::size_t N>
int IndexOf(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Lower case, so "Left" and "A" match the tables; over-long names match nothing.
std::string_view Lower(std::string_view name, char (&buffer)[32]) {
  if (name.size() >= sizeof buffer) return {};
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // The view points into the caller's buffer and is good only while that buffer lives.
  return {buffer, name.size()};
}

// Case-insensitive form of IndexOf. An empty or over-long name comes back from Lower as an empty
// view and gives -1.
template <std::size_t N>
int Lookup(const std::string_view (&names)[N], std::string_view name) {
  char buffer[32];
  std::string_view lower = Lower(name, buffer);
  return lower.empty() ? -1 : IndexOf(names, lower);
}

// The reverse of the code lookups. A code outside its table gives "?" rather than reading past the
// end, and since no table holds "?", a table written with such a name is refused when parsed
// again.
std::string_view NameOf(SourceKind kind, int code) {
  auto pick = [code](auto& names) -> std::string_view {
    return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : "?";
  };
  switch (kind) {
    case SourceKind::Key: return pick(kKeys);
    case SourceKind::MouseButton: return pick(kMouseButtons);
    case SourceKind::GamepadButton: return pick(kPadButtons);
    case SourceKind::GamepadAxis: return pick(kPadAxes);
    case SourceKind::MouseMotion:
    case SourceKind::MouseWheel:
    case SourceKind::Touch: return pick(kXY);
  }
  return "?";
}

// The JSON member that names each kind of input.
constexpr std::pair<std::string_view, SourceKind> kSourceFields[] = {
    {"key", SourceKind::Key},         {"mouse", SourceKind::MouseButton},
    {"mouseMotion", SourceKind::MouseMotion}, {"wheel", SourceKind::MouseWheel},
    {"padButton", SourceKind::GamepadButton}, {"padAxis", SourceKind::GamepadAxis},
    {"touch", SourceKind::Touch},
};
// "asKey" is the target form of a key, kept apart from the source field "key" so that one entry
// can hold both.
constexpr std::pair<std::string_view, TargetKind> kTargetFields[] = {
    {"button", TargetKind::Button}, {"axis", TargetKind::Axis}, {"asKey", TargetKind::Key}};
// Fields an entry may carry beside its input and target. A name missing from here is reported as
// unknown, which refuses the whole file, so a new option has to be added here as well as read in
// ParseBindings.
constexpr std::string_view kOptionFields[] = {"scale", "deadZone", "threshold", "radius", "stick", "drag"};

std::string_view SourceField(SourceKind kind) {
  for (const auto& [field, k] : kSourceFields)
    if (k == kind) return field;
  return "?";
}

std::string_view TargetField(TargetKind kind) {
  for (const auto& [field, k] : kTargetFields)
    if (k == kind) return field;
  return "?";
}

// Dead zone, threshold and radius keep the values InputBinding starts with; callers that need
// others set them on the result, as the `stick` helper does.
InputBinding Bind(BindingSource source, TargetKind target, std::string name, float scale = 1) {
  InputBinding b;
  b.source = source;
  b.target = target;
  b.name = std::move(name);
  b.scale = scale;
  return b;
}

// Builds the built-in table in code. One input may appear in several entries, as the middle mouse
// button does, and one target may have several inputs; Sample combines those.
std::vector<InputBinding> MakeDefaults() {
  using T = TargetKind;
  std::vector<InputBinding> d;
  auto key = [&](std::string_view k, T t, std::string name, float scale = 1) {
    d.push_back(Bind(BindingSource::Key(k), t, std::move(name), scale));
  };
  auto mouse = [&](std::string_view b, std::string name) {
    d.push_back(Bind(BindingSource::Mouse(b), T::Button, std::move(name)));
  };
  auto pad = [&](std::string_view b, T t, std::string name) {
    d.push_back(Bind(BindingSource::PadButton(b), t, std::move(name)));
  };
  auto stick = [&](std::string_view a, std::string name, float scale, float deadZone) {
    InputBinding b = Bind(BindingSource::PadAxis(a), T::Axis, std::move(name), scale);
    b.deadZone = deadZone;
    d.push_back(std::move(b));
  };
  // Movement and look.
  key("w", T::Axis, "Vertical", 1);
  key("s", T::Axis, "Vertical", -1);
  key("up", T::Axis, "Vertical", 1);
  key("down", T::Axis, "Vertical", -1);
  key("d", T::Axis, "Horizontal", 1);
  key("a", T::Axis, "Horizontal", -1);
  key("right", T::Axis, "Horizontal", 1);
  key("left", T::Axis, "Horizontal", -1);
  // Motion is a per-frame delta, so 40 units of mouse movement at 0.1 push the axis by 4 for that
  // frame.
  d.push_back(Bind(BindingSource::MouseMotion(0), T::Axis, "Mouse X", 0.1f));
  d.push_back(Bind(BindingSource::MouseMotion(1), T::Axis, "Mouse Y", 0.1f));
  d.push_back(Bind(BindingSource::Wheel(1), T::Axis, "Mouse ScrollWheel", 0.1f));
  // Player buttons.
  key("space", T::Button, "Jump");
  key("left shift", T::Button, "Run");
  key("right shift", T::Button, "Run");
  key("c", T::Button, "Crouch");
  key("left ctrl", T::Button, "Crouch");
  key("right ctrl", T::Button, "Crouch");
  key("e", T::Button, "Interact");
  key("q", T::Button, "View");
  key("tab", T::Button, "Inventary");
  key("v", T::Button, "DigitalCamera");
  key("n", T::Button, "NightMode");
  mouse("middle", "DigitalCameraZoom");
  mouse("middle", "EyeZoom");
  mouse("left", "Fire");
  mouse("right", "Aim");
  key("r", T::Button, "Reload");
  key("j", T::Button, "Journal");
  // Gamepad.
  stick("leftx", "Horizontal", 1, 0.2f);
  stick("lefty", "Vertical", 1, 0.2f);
  // A deflected stick pushes the look axis by its value in every sampled frame, at most 0.5 here,
  // where the mouse contributes only while it moves.
  stick("rightx", "Mouse X", 0.5f, 0.15f);
  stick("righty", "Mouse Y", 0.5f, 0.15f);
  // Leaning reads the axes "RightTrigger" and "LeftTrigger"; the d-pad holds them, so the
  // triggers themselves can fire and aim.
  pad("dpright", T::Axis, "RightTrigger");
  pad("dpleft", T::Axis, "LeftTrigger");
  // An axis bound to a button is held while value times scale reaches the threshold, so a trigger
  // needs no dead zone of its own.
  d.push_back(Bind(BindingSource::PadAxis("righttrigger"), T::Button, "Fire"));
  d.push_back(Bind(BindingSource::PadAxis("lefttrigger"), T::Button, "Aim"));
  pad("dpdown", T::Button, "Reload");
  pad("dpup", T::Button, "Journal");
  pad("a", T::Button, "Jump");
  pad("b", T::Button, "Crouch");
  pad("x", T::Button, "Interact");
  pad("y", T::Button, "View");
  pad("leftstick", T::Button, "Run");
  pad("start", T::Button, "Inventary");
  pad("rightshoulder", T::Button, "DigitalCamera");
  pad("leftshoulder", T::Button, "NightMode");
  pad("rightstick", T::Button, "DigitalCameraZoom");
  pad("rightstick", T::Button, "EyeZoom");
  // Goes through the key levels instead of a named button, so the rig sees it as the same back key
  // the keyboard's escape drives.
  pad("back", T::Key, "escape");
  // Touch: a move stick in the lower left, a look pad on the right half.
  InputBinding moveX = Bind(BindingSource::Touch({0, 0, 0.35f, 0.6f}, TouchMode::Stick, 0), T::Axis, "Horizontal");
  InputBinding moveY = Bind(BindingSource::Touch({0, 0, 0.35f, 0.6f}, TouchMode::Stick, 1), T::Axis, "Vertical");
  d.push_back(moveX);
  d.push_back(moveY);
  // Drag deltas are in fractions of the screen, hence the larger scale: a slide of 0.1 gives 4, as
  // much as 40 units of mouse motion at 0.1.
  d.push_back(Bind(BindingSource::Touch({0.5f, 0, 1, 1}, TouchMode::Drag, 0), T::Axis, "Mouse X", 40));
  d.push_back(Bind(BindingSource::Touch({0.5f, 0, 1, 1}, TouchMode::Drag, 1), T::Axis, "Mouse Y", 40));
  // Touch buttons for the rig's named buttons, and the back key.
  auto touchButton = [&](ScreenRect r, T target, std::string name) {
    d.push_back(Bind(BindingSource::Touch(r), target, std::move(name)));
  };
  // Bindings read the fingers independently. A finger that starts on a button in the right half
  // therefore also starts in the look pad, and turns the view if it slides while holding the
  // button.
  touchButton({0.88f, 0.06f, 0.98f, 0.22f}, T::Button, "Jump");
  touchButton({0.76f, 0.04f, 0.86f, 0.20f}, T::Button, "Crouch");
  touchButton({0.88f, 0.26f, 0.98f, 0.42f}, T::Button, "Interact");
  touchButton({0.76f, 0.24f, 0.86f, 0.40f}, T::Button, "View");
  touchButton({0.02f, 0.64f, 0.12f, 0.78f}, T::Button, "Run");
  touchButton({0.64f, 0.24f, 0.74f, 0.40f}, T::Button, "EyeZoom");
  touchButton({0.88f, 0.84f, 0.98f, 0.96f}, T::Button, "Inventary");
  touchButton({0.88f, 0.46f, 0.98f, 0.62f}, T::Button, "Fire");
  touchButton({0.76f, 0.44f, 0.86f, 0.60f}, T::Button, "Aim");
  touchButton({0.64f, 0.04f, 0.74f, 0.20f}, T::Button, "Reload");
  touchButton({0.02f, 0.86f, 0.10f, 0.98f}, T::Key, "escape");
  return d;
}

// Rescales what lies beyond the dead zone so the output grows from 0 instead of jumping. With a
// zone of 0.2, 0.2 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and 1 stays 1; the sign is carried
// over.
float ApplyDeadZone(float v, float deadZone) {
  float m = std::fabs(v);
  if (m <= deadZone) return 0;
  // Nothing to rescale without a zone, and a zone of 1 would divide by zero below.
  if (deadZone <= 0 || deadZone >= 1) return v;
  return std::copysign((m - deadZone) / (1 - deadZone), v);
}

// Tells levels from per-frame deltas. Sample takes the strongest push among levels but adds up
// deltas, since motion from two devices in one frame is motion to be summed.
bool Bounded(const BindingSource& s) {
  return !(s.kind == SourceKind::MouseMotion || s.kind == SourceKind::MouseWheel ||
           (s.kind == SourceKind::Touch && s.touchMode == TouchMode::Drag));
}

// --- The bindings file ---------------------------------------------------------------------------

struct EntryParser {
  // Both references belong to ParseBindings, so a parser must not outlive the loop step that made
  // it. Errors go straight into the caller's list, prefixed with `where`, and `ok` stays false
  // after the first one while later checks still run and report.
  const json& entry;
  std::string where;
  std::vector<std::string>& errors;
  bool ok = true;

  void Fail(std::string_view what) {
    errors.push_back(where + ": " + std::string(what));
    ok = false;
  }

  // An absent field counts as success and leaves `out` at its starting value, which is how
  // defaults survive. Callers can therefore range-check `out` whenever this returns true.
  bool Number(const char* field, float& out) {
    auto it = entry.find(field);
    if (it == entry.end()) return true;
    // Finite as a float too: a value past the float range would write back as "inf".
    if (!it->is_number() || !std::isfinite(it->get<float>())) {
      Fail(fmt::format("'{}' must be a finite number", field));
      return false;
    }
    out = it->get<float>();
    return true;
  }

  bool Text(const json& v, std::string_view field, std::string& out) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Fail(fmt::format("'{}' must be a non-empty string", field));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  // The field must exist in the entry, as `at` throws otherwise; Source checks with `contains`
  // before calling. An unknown axis name leaves `out` at -1.
  bool XY(std::string_view field, int& out) {
    std::string name;
    if (!Text(entry.at(std::string(field)), field, name)) return false;
    out = Lookup(kXY, name);
    if (out < 0) Fail(fmt::format("'{}' must be \"x\" or \"y\", not \"{}\"", field, CutForLog(name)));
    return out >= 0;
  }

  bool Region(const json& v, ScreenRect& r) {
    bool shape = v.is_array() && v.size() == 4 &&
                 std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number() && std::isfinite(n.get<float>()); });
    if (shape) {
      r = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
      // The ordering test rejects empty and reversed rectangles: [0.5, 0, 0.5, 1] has no width and
      // fails.
      auto unit = [](float f) { return f >= 0 && f <= 1; };
      shape = unit(r.x0) && unit(r.y0) && unit(r.x1) && unit(r.y1) && r.x0 < r.x1 && r.y0 < r.y1;
    }
    if (!shape) Fail("'touch' must be [x0, y0, x1, y1], fractions of the screen with x0 < x1 and y0 < y1");
    return shape;
  }

  // Fills `s` from the entry's input field. A touch also looks at its sibling fields: "stick" or
  // "drag" names the axis to read, and with neither the region acts as a button. Failures are
  // reported through Fail, and ParseBindings relies on `ok` instead of the return value.
  bool Source(SourceKind kind, const json& v, BindingSource& s) {
    s.kind = kind;
    std::string field(SourceField(kind));
    if (kind == SourceKind::Touch) {
      if (!Region(v, s.region)) return false;
      bool stick = entry.contains("stick"), drag = entry.contains("drag");
      if (stick && drag) {
        Fail("a touch region is either a 'stick' or a 'drag' pad, not both");
        return false;
      }
      s.touchMode = stick ? TouchMode::Stick : drag ? TouchMode::Drag : TouchMode::Hold;
      s.code = 0;
      return s.touchMode == TouchMode::Hold || XY(stick ? "stick" : "drag", s.code);
    }
    std::string name;
    if (!Text(v, field, name)) return false;
    switch (kind) {
      // KeyCode accepts the rig's aliases, so "Esc" and "LeftShift" work in the file. The other
      // kinds match their tables apart from case.
      case SourceKind::Key: s.code = KeyCode(name); break;
      case SourceKind::MouseButton: s.code = MouseButtonCode(name); break;
      case SourceKind::GamepadButton: s.code = GamepadButtonCode(name); break;
      case SourceKind::GamepadAxis: s.code = GamepadAxisCode(name); break;
      default: s.code = Lookup(kXY, name); break;
    }
    if (s.code < 0) Fail(fmt::format("unknown {} \"{}\"", field, CutForLog(name)));
    return s.code >= 0;
  }
};

// Absent and Refused are kept apart because a missing file is normal and falls through silently,
// while a refused one is logged.
enum class FileRead : std::uint8_t { Absent, Read, Refused };

// Reads a bindings file; a file past kMaxBindingsFileBytes is refused unread (it is outside input).
FileRead ReadTable(const std::filesystem::path& file, std::vector<InputBinding>& out, std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  // A file that exists but cannot be opened also counts as absent.
  if (!in) return FileRead::Absent;
  std::string text;
  char chunk[4096];
  // The last read usually fails for being short yet still delivers bytes, so the loop tests gcount
  // and not the stream. A 5000-byte file comes in as 4096, then 904, then 0, which ends it.
  while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so at most one chunk beyond the limit is held in memory.
    if (text.size() > kMaxBindingsFileBytes) {
      errors.push_back(fmt::format("{}: larger than {} bytes", file.string(), kMaxBindingsFileBytes));
      return FileRead::Refused;
    }
  }
  return ParseBindings(text, file.string(), out, errors) ? FileRead::Read : FileRead::Refused;
}

void LogRefused(Engine& engine, const std::filesystem::path& file, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) engine.LogError(e);
  engine.LogError(fmt::format("{}: key bindings not used", file.string()));
}

}  // namespace

// Goes through the rig's own canonical form, so a spelling the rig treats as one key maps to one
// code. Empty, over-long and unlisted names give -1.
int KeyCode(std::string_view name) {
  char buffer[32];
  std::string_view canonical = CanonicalKeyName(name, buffer);
  return canonical.empty() ? -1 : IndexOf(kKeys, canonical);
}
std::string_view KeyName(int code) { return NameOf(SourceKind::Key, code); }
int KeyCount() { return static_cast<int>(std::size(kKeys)); }
int MouseButtonCode(std::string_view name) { return Lookup(kMouseButtons, name); }
int GamepadButtonCode(std::string_view name) { return Lookup(kPadButtons, name); }
int GamepadAxisCode(std::string_view name) { return Lookup(kPadAxes, name); }

// The gate before a source's code is used as an index: Resolve, Rebind and Capture all ask it,
// while Read indexes without checking. A touch needs a region with some width and height, and its
// code matters only for stick and drag.
bool BindingSource::valid() const {
  switch (kind) {
    case SourceKind::Key: return code >= 0 && code < KeyCount();
    case SourceKind::MouseButton: return code >= 0 && code < InputDevices::kMouseButtons;
    case SourceKind::GamepadButton: return code >= 0 && code < InputDevices::kPadButtons;
    case SourceKind::GamepadAxis: return code >= 0 && code < InputDevices::kPadAxes;
    case SourceKind::MouseMotion:
    case SourceKind::MouseWheel: return code == 0 || code == 1;
    case SourceKind::Touch:
      return (touchMode == TouchMode::Hold || code == 0 || code == 1) && region.x0 < region.x1 &&
             region.y0 < region.y1;
  }
  return false;
}

// Digital inputs read as 0 or 1, and Sample then ignores scale and threshold when they drive a
// button or key.
bool BindingSource::digital() const {
  return kind == SourceKind::Key || kind == SourceKind::MouseButton || kind == SourceKind::GamepadButton ||
         (kind == SourceKind::Touch && touchMode == TouchMode::Hold);
}

// Uses the words of the bindings file, giving for example "key space", "padAxis leftx" or "touch
// [0, 0, 0.35, 0.6] stick x". A hold region ends after the rectangle, having no axis to name.
std::string DescribeSource(const BindingSource& s) {
  std::string out(SourceField(s.kind));
  if (s.kind == SourceKind::Touch) {
    out += fmt::format(" [{}, {}, {}, {}]", s.region.x0, s.region.y0, s.region.x1, s.region.y1);
    if (s.touchMode == TouchMode::Hold) return out;
    out += s.touchMode == TouchMode::Stick ? " stick " : " drag ";
  } else {
    out += ' ';
  }
  out += NameOf(s.kind, s.code);
  return out;
}

// Built on first call and kept for the rest of the run, so the reference stays usable.
const std::vector<InputBinding>& DefaultBindings() {
  static const std::vector<InputBinding> defaults = MakeDefaults();
  return defaults;
}

// All or nothing: entries gather in a local table, and `out` is replaced only when the whole text
// raised no error. Parsing carries on past a bad entry so that one pass reports the problems of
// the others too.
bool ParseBindings(std::string_view text, std::string_view file, std::vector<InputBinding>& out,
                   std::vector<std::string>& errors) {
  // The caller's list may already hold errors, so success is judged by whether it grew.
  const std::size_t errorsBefore = errors.size();
  json j;
  std::string error;
  if (!ParseJsonFile(text, file, j, &error)) {
    errors.push_back(error);
    return false;
  }
  if (!j.is_object() || !j.contains("bindings") || !j["bindings"].is_array()) {
    errors.push_back(fmt::format("{}: expected an object with a \"bindings\" array", file));
    return false;
  }
  for (const auto& [key, value] : j.items())
    if (key != "bindings") errors.push_back(fmt::format("{}: unknown field '{}'", file, CutForLog(key)));

  std::vector<InputBinding> table;
  const json& list = j["bindings"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    EntryParser p{entry, fmt::format("{}: bindings[{}]", file, i), errors};
    if (!entry.is_object()) {
      p.Fail("expected an object");
      continue;
    }
    // Starts from InputBinding's own defaults; fields absent from the entry keep them.
    InputBinding b;
    int sources = 0, targets = 0;
    // Inputs and targets are counted while walking the members, so an entry with both "key" and
    // "mouse" is caught by the count below, even though each of them parsed.
    for (const auto& [key, value] : entry.items()) {
      bool known = std::find(std::begin(kOptionFields), std::end(kOptionFields), key) != std::end(kOptionFields);
      for (const auto& [field, kind] : kSourceFields)
        if (key == field) {
          known = true;
          ++sources;
          p.Source(kind, value, b.source);
        }
      for (const auto& [field, kind] : kTargetFields)
        if (key == field) {
          known = true;
          ++targets;
          b.target = kind;
          if (p.Text(value, field, b.name) && kind == TargetKind::Key) {
            // Stored under the canonical name, so "Esc" is kept as "escape". Keys outside kKeys
            // are refused because Resolve turns this name back into a code.
            int code = KeyCode(b.name);
            if (code < 0) p.Fail(fmt::format("unknown key \"{}\" for 'asKey'", CutForLog(b.name)));
            else b.name = std::string(KeyName(code));
          }
        }
      if (!known) p.Fail(fmt::format("unknown field '{}'", CutForLog(key)));
    }
    if (sources != 1) p.Fail("needs exactly one input: key, mouse, mouseMotion, wheel, padButton, padAxis or touch");
    if (targets != 1) p.Fail("needs exactly one target: button, axis or asKey");
    if ((entry.contains("stick") || entry.contains("drag")) && !entry.contains("touch"))
      p.Fail("'stick' and 'drag' belong to a touch region");
    p.Number("scale", b.scale);
    p.Number("threshold", b.threshold);
    // Number already reported a bad type, so the range is checked only when it succeeded, which
    // avoids a second message for one mistake. 1 is excluded because the rescaling divides by 1
    // minus the zone.
    if (p.Number("deadZone", b.deadZone) && (b.deadZone < 0 || b.deadZone >= 1)) p.Fail("'deadZone' must be in [0, 1)");
    // Read divides the finger's offset by the radius, so zero must not get through.
    if (p.Number("radius", b.radius) && !(b.radius > 0)) p.Fail("'radius' must be above 0");
    // Waits for `ok`, since a source that failed to parse may hold a half-filled kind and mode.
    if (p.ok && b.source.kind == SourceKind::Touch && b.source.touchMode != TouchMode::Hold &&
        b.target != TargetKind::Axis)
      p.Fail("a touch stick or drag pad drives an axis");
    if (p.ok) table.push_back(std::move(b));
  }
  if (errors.size() != errorsBefore) return false;
  out = std::move(table);
  return true;
}

std::string WriteBindings(std::span<const InputBinding> bindings) {
  // One entry per line, input first, so the file reads as a table.
  auto text = [](std::string_view v) { return json(std::string(v)).dump(); };
  std::string out = "{\n  \"bindings\": [\n";
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const InputBinding& b = bindings[i];
    const BindingSource& s = b.source;
    out += "    {";
    if (s.kind == SourceKind::Touch) {
      out += fmt::format("\"touch\": [{}, {}, {}, {}]", s.region.x0, s.region.y0, s.region.x1, s.region.y1);
      if (s.touchMode != TouchMode::Hold)
        out += fmt::format(", \"{}\": {}", s.touchMode == TouchMode::Stick ? "stick" : "drag", text(NameOf(s.kind, s.code)));
    } else {
      out += fmt::format("\"{}\": {}", SourceField(s.kind), text(NameOf(s.kind, s.code)));
    }
    out += fmt::format(", \"{}\": {}", TargetField(b.target), text(b.name));
    // Options at their default are left out, and ParseBindings leaves omitted fields untouched.
    // These four numbers must therefore equal InputBinding's initial values, or a saved table
    // would read back changed.
    if (b.scale != 1) out += fmt::format(", \"scale\": {}", b.scale);
    if (b.deadZone != 0) out += fmt::format(", \"deadZone\": {}", b.deadZone);
    if (b.threshold != 0.5f) out += fmt::format(", \"threshold\": {}", b.threshold);
    if (b.radius != 0.1f) out += fmt::format(", \"radius\": {}", b.radius);
    out += i + 1 < bindings.size() ? "},\n" : "}\n";
  }
  out += "  ]\n}\n";
  return out;
}

// Falls back in steps: the user's file, the shipped file, the built-in table. A valid user file
// with an empty list counts as read, so it returns a table without bindings and does not fall
// through.
std::vector<InputBinding> LoadBindings(Engine& engine, const std::filesystem::path& dataDir) {
  // The user's table first, then the shipped one.
  if (!dataDir.empty()) {
    std::vector<InputBinding> table;
    std::vector<std::string> errors;
    switch (ReadUserBindings(dataDir, table, errors)) {
      case UserBindings::Read: return table;
      // The refusal is logged, not fatal; the break leads on to the shipped table, and the user's
      // file is left on disk as it is.
      case UserBindings::Refused: LogRefused(engine, dataDir / kBindingsFile, errors); break;
      case UserBindings::Absent: break;
    }
  }
  return LoadShippedBindings(engine);
}

std::vector<InputBinding> LoadShippedBindings(Engine& engine) {
  const std::filesystem::path file = engine.contentDir() / "resources" / kBindingsFile;
  std::vector<InputBinding> table;
  std::vector<std::string> errors;
  switch (ReadTable(file, table, errors)) {
    case FileRead::Read: return table;
    case FileRead::Refused: LogRefused(engine, file, errors); break;
    case FileRead::Absent: break;
  }
  // Reached when the shipped file is absent or refused; the caller gets its own copy of the static
  // table.
  return DefaultBindings();
}

UserBindings ReadUserBindings(const std::filesystem::path& dataDir, std::vector<InputBinding>& out,
                              std::vector<std::string>& errors) {
  switch (ReadTable(dataDir / kBindingsFile, out, errors)) {
    case FileRead::Read: return UserBindings::Read;
    case FileRead::Refused: return UserBindings::Refused;
    case FileRead::Absent: break;
  }
  return UserBindings::Absent;
}

// Writes beside the real file and renames over it, so a write that fails partway leaves the
// previous bindings in place.
bool SaveUserBindings(const std::filesystem::path& dataDir, std::span<const InputBinding> bindings,
                      std::string* error) {
  std::error_code ec;
  // The result is not examined here: if the folder could not be made, opening the temporary file
  // fails and is reported below.
  std::filesystem::create_directories(dataDir, ec);
  const std::filesystem::path file = dataDir / kBindingsFile;
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << WriteBindings(bindings);
    // Pushes buffered bytes out so that a full disk shows in the stream state before the rename,
    // not when the stream closes.
    out.flush();
    if (!out) {
      *error = temp.string() + ": cannot write";
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    *error = file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool RemoveUserBindings(const std::filesystem::path& dataDir, std::string* error) {
  const std::filesystem::path file = dataDir / kBindingsFile;
  std::error_code ec;
  // Removing a file that does not exist sets no error code, so asking twice still succeeds.
  std::filesystem::remove(file, ec);
  if (ec) {
    *error = file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// --- Devices ---------------------------------------------------------------------------------

InputDevices::InputDevices(std::vector<InputBinding> bindings)
    : bindings_(std::move(bindings)), keys_(static_cast<std::size_t>(KeyCount())) {}

// Detaches from the previous rig first, clearing what was held there. `rig_` has to be set before
// Resolve, which stops early without one, and the rig starts sampling only once the tables are
// ready.
void InputDevices::Attach(InputRig& rig) {
  Detach();
  rig_ = &rig;
  keyControls_.clear();
  // Registers the keys in table order, so a key's code is also its index in `keyControls_` and
  // `keyLevels_`; Resolve uses the code as a slot on the strength of this.
  for (int k = 0; k < KeyCount(); ++k) keyControls_.push_back(rig.Key(KeyName(k)));
  keyLevels_.assign(keyControls_.size(), false);
  for (std::size_t i = 0; i < padMenuKeys_.size(); ++i) padMenuKeys_[i] = rig.Key(InputRig::kPadMenuKeys[i]);
  Resolve();
  rig.SetSource(this);
}

void InputDevices::Detach() {
  // Makes a repeated call harmless. While attached, the rig must still be alive here, as its
  // device share is written below.
  if (!rig_) return;
  // Leave nothing held in the rig's device share.
  for (auto c : buttonControls_) rig_->SetDeviceButton(c, false);
  // Axes need clearing too: the rig adds the device share to the written value until someone
  // changes it.
  for (auto& a : axes_) rig_->SetDeviceAxis(a.control, 0);
  for (auto c : keyControls_) rig_->SetDeviceKey(c, false);
  for (auto c : padMenuKeys_) rig_->SetDeviceKey(c, false);
  rig_->SetSource(nullptr);
  rig_ = nullptr;
}

void InputDevices::SetBindings(std::vector<InputBinding> bindings) {
  // Clears the old controls while their list still exists. One that the new table no longer names
  // would not be written by Sample again and would stay held. Keys need no such step, since Sample
  // rewrites them from the full key list.
  if (rig_) {
    for (auto c : buttonControls_) rig_->SetDeviceButton(c, false);
    for (auto& a : axes_) rig_->SetDeviceAxis(a.control, 0);
  }
  bindings_ = std::move(bindings);
  Resolve();
}

// Swaps the input and keeps the target, name, scale and other options. It works on a copy and goes
// through SetBindings so that old controls are released and slots recomputed. A bad index or
// source returns false and changes nothing.
bool InputDevices::Rebind(std::size_t index, const BindingSource& source) {
  if (index >= bindings_.size() || !source.valid()) return false;
  std::vector<InputBinding> table = bindings_;
  table[index].source = source;
  SetBindings(std::move(table));
  return true;
}

// Gives each usable binding a slot in the level arrays, so Sample works by index and not by name.
// Bindings with the same target share a slot: left shift and right shift both point at the one for
// "Run". Must run again whenever the bindings or the rig change.
void InputDevices::Resolve() {
  resolved_.assign(bindings_.size(), {});
  buttonControls_.clear();
  axes_.clear();
  if (!rig_) return;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const InputBinding& b = bindings_[i];
    // An invalid source registers no control in the rig.
    if (!b.source.valid()) continue;
    switch (b.target) {
      case TargetKind::Button: {
        InputRig::Control c = rig_->Button(b.name);
        auto it = std::find_if(buttonControls_.begin(), buttonControls_.end(), [&](auto x) { return x.index == c.index; });
        // Taken before the push_back, which may invalidate the iterator. When nothing was found
        // the difference equals the current size, exactly where the new control is about to land.
        resolved_[i].slot = static_cast<int>(it - buttonControls_.begin());
        if (it == buttonControls_.end()) buttonControls_.push_back(c);
        break;
      }
      case TargetKind::Axis: {
        InputRig::Control c = rig_->Axis(b.name);
        auto it = std::find_if(axes_.begin(), axes_.end(), [&](auto& x) { return x.control.index == c.index; });
        resolved_[i].slot = static_cast<int>(it - axes_.begin());
        if (it == axes_.end()) axes_.push_back({c});
        break;
      }
      case TargetKind::Key: resolved_[i].slot = KeyCode(b.name); break;
    }
  }
  buttonLevels_.assign(buttonControls_.size(), false);
}

// Clears the previous result. From here until EndCapture, Feed goes on tracking the devices while
// Sample reports them to the rig as released.
void InputDevices::BeginCapture() {
  capturing_ = true;
  captured_ = {};
}

void InputDevices::EndCapture() {
  // Without this, a stray call would mute keys the player is holding in the game.
  if (!capturing_) return;
  capturing_ = false;
  // What is still down was meant for the capture: the game hears it only once let go. A tap
  // that came and went during the capture is spent.
  auto mute = [](Level& l) {
    l.muted = l.held;
    l.pressed = false;
  };
  std::for_each(keys_.begin(), keys_.end(), mute);
  std::for_each(mouse_.begin(), mouse_.end(), mute);
  std::for_each(padButtons_.begin(), padButtons_.end(), mute);
  // Axes use the same 0.5 line as Feed: a trigger at 0.7 is muted here and comes back with the
  // first event below 0.5.
  for (std::size_t a = 0; a < padAxes_.size(); ++a) padAxesMuted_[a] = std::fabs(padAxes_[a]) >= 0.5f;
}

// The first usable press wins; once `captured_` is valid, later ones are ignored until
// BeginCapture clears it.
void InputDevices::Capture(SourceKind kind, int code, bool wentDown) {
  if (capturing_ && wentDown && !captured_.valid()) captured_ = BindingSource::Of(kind, code);
}

// Run when focus is lost, as releases that happen elsewhere may not be reported and keys would
// stay down. The rig learns of it at the next Sample, which finds the levels empty. Capture mode
// is not ended.
void InputDevices::ReleaseAll() {
  for (Level& l : keys_) l = {};
  mouse_.fill({});
  padButtons_.fill({});
  padAxes_.fill(0);
  padAxesMuted_.fill(false);
  motion_[0] = motion_[1] = wheel_[0] = wheel_[1] = 0;
  fingers_.fill({});
}

// Records device state between frames; the rig is not touched until Sample. Names missing from the
// tables are ignored.
void InputDevices::Feed(const DeviceEvent& e) {
  bool down = e.value != 0;
  switch (e.kind) {
    case DeviceKind::Key:
      if (int k = KeyCode(e.name); k >= 0) {
        Level& l = keys_[static_cast<std::size_t>(k)];
        // Capture must run before Set, while `held` still shows the state before this event. A
        // repeated down event for a held key then does not count as a new press.
        Capture(SourceKind::Key, k, down && !l.held);
        l.Set(down);
      }
      break;
    case DeviceKind::MouseButton:
      if (int b = MouseButtonCode(e.name); b >= 0) {
        Level& l = mouse_[static_cast<std::size_t>(b)];
        Capture(SourceKind::MouseButton, b, down && !l.held);
        l.Set(down);
      }
      break;
    case DeviceKind::GamepadButton:
      if (int b = GamepadButtonCode(e.name); b >= 0) {
        Level& l = padButtons_[static_cast<std::size_t>(b)];
        Capture(SourceKind::GamepadButton, b, down && !l.held);
        l.Set(down);
      }
      break;
    case DeviceKind::GamepadAxis:
      if (int a = GamepadAxisCode(e.name); a >= 0 && std::isfinite(e.value)) {
        const auto i = static_cast<std::size_t>(a);
        const float v = std::clamp(e.value, -1.0f, 1.0f);
        // Only the triggers are captured: a stick at rest drifts, a trigger is pulled.
        const bool trigger = a == kLeftTrigger || a == kRightTrigger;
        // `padAxes_` still holds the previous value, so this detects crossing the line: 0.3 to 0.6
        // is captured, 0.6 to 0.9 is not.
        Capture(SourceKind::GamepadAxis, a, trigger && padAxes_[i] < 0.5f && v >= 0.5f);
        if (std::fabs(v) < 0.5f) padAxesMuted_[i] = false;
        padAxes_[i] = v;
      }
      break;
    case DeviceKind::MouseMotion:
      // Accumulates, as several motion events can arrive within one frame. One non-finite value
      // added here would spoil the whole sum, so such events are dropped.
      if (std::isfinite(e.x) && std::isfinite(e.y)) motion_[0] += e.x, motion_[1] += e.y;
      break;
    case DeviceKind::MouseWheel:
      if (std::isfinite(e.x) && std::isfinite(e.y)) wheel_[0] += e.x, wheel_[1] += e.y;
      break;
    case DeviceKind::Touch: {
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) break;
      Finger* f = nullptr;
      for (Finger& g : fingers_)
        if (g.active && !g.ended && g.id == e.touch) f = &g;
      if (!f) {
        if (e.phase == TouchPhase::Ended) break;
        // A new finger (a move of an unknown one starts it where it is).
        for (Finger& g : fingers_)
          if (!g.active) {
            f = &g;
            *f = {true, false, e.touch, e.x, e.y, e.x, e.y, 0, 0};
            break;
          }
        if (!f) break;  // more fingers than we track
      }
      // The delta has to be taken before the position is overwritten. For a new finger both
      // positions are equal, so it begins with no movement.
      f->dx += e.x - f->x;
      f->dy += e.y - f->y;
      f->x = e.x;
      f->y = e.y;
      // Only marked, not freed, so that a touch that began and ended between two frames is still
      // seen once by Sample.
      if (e.phase == TouchPhase::Ended) f->ended = true;
      break;
    }
    case DeviceKind::FocusLost: ReleaseAll(); break;
  }
}

// Gives a binding's raw value before scale: 0 or 1 for digital inputs, a dead-zoned level for pad
// axes and sticks, the accumulated delta for motion, wheel and drag. The code is used as an index
// unchecked, so the source must be valid.
float InputDevices::Read(const InputBinding& b) const {
  const BindingSource& s = b.source;
  auto at = [](auto& array, int i) { return array[static_cast<std::size_t>(i)]; };
  switch (s.kind) {
    case SourceKind::Key: return at(keys_, s.code).value() ? 1.0f : 0.0f;
    case SourceKind::MouseButton: return at(mouse_, s.code).value() ? 1.0f : 0.0f;
    case SourceKind::GamepadButton: return at(padButtons_, s.code).value() ? 1.0f : 0.0f;
    case SourceKind::GamepadAxis:
      return at(padAxesMuted_, s.code) ? 0.0f : ApplyDeadZone(at(padAxes_, s.code), b.deadZone);
    case SourceKind::MouseMotion: return motion_[s.code];
    case SourceKind::MouseWheel: return wheel_[s.code];
    case SourceKind::Touch: {
      float sum = 0;
      for (const Finger& f : fingers_) {
        if (!f.active) continue;
        switch (s.touchMode) {
          case TouchMode::Hold:
            // Tests where the finger is now, so sliding onto the region presses it and sliding off
            // lets go.
            if (s.region.Contains(f.x, f.y)) return 1;
            break;
          case TouchMode::Drag:
            // Judged by the starting point, so a drag keeps working after it leaves the region.
            // Several fingers add up, and one that has just ended still delivers its last
            // movement.
            if (s.region.Contains(f.startX, f.startY)) sum += s.code == 0 ? f.dx : f.dy;
            break;
          case TouchMode::Stick:
            if (s.region.Contains(f.startX, f.startY) && !f.ended) {
              // The stick is centred where the finger landed, and `radius` is the travel for full
              // deflection. With a radius of 0.1, an offset of (0.12, 0.16) gives (1.2, 1.6),
              // length 2, and is cut to (0.6, 0.8), keeping its direction.
              float ox = (f.x - f.startX) / b.radius, oy = (f.y - f.startY) / b.radius;
              float len = std::sqrt(ox * ox + oy * oy);
              if (len > 1) ox /= len, oy /= len;
              // The first live finger that started in the region decides; later ones are not
              // added.
              return ApplyDeadZone(s.code == 0 ? ox : oy, b.deadZone);
            }
            break;
        }
      }
      return sum;
    }
  }
  return 0;
}

// Called by the rig at the start of its frame. It gathers levels from the devices, merges in the
// bindings, writes the whole device share, and last clears what belongs to this frame alone.
void InputDevices::Sample(InputRig& rig) {
  // Controls are indices into the attached rig's tables and would name other things in a different
  // one.
  if (&rig != rig_) return;
  std::fill(buttonLevels_.begin(), buttonLevels_.end(), false);
  for (AxisSum& a : axes_) a.up = a.down = a.delta = 0;
  // While capturing, the devices are heard by the capture alone.
  for (int k = 0; k < KeyCount(); ++k)
    keyLevels_[static_cast<std::size_t>(k)] = !capturing_ && keys_[static_cast<std::size_t>(k)].value();

  // The bindings are skipped entirely during a capture, yet the writes below still happen with
  // cleared levels, which releases whatever the game was holding.
  for (std::size_t i = 0; i < (capturing_ ? 0 : bindings_.size()); ++i) {
    int slot = resolved_[i].slot;
    if (slot < 0) continue;
    const InputBinding& b = bindings_[i];
    float v = Read(b);
    bool digital = b.source.digital();
    if (b.target == TargetKind::Axis) {
      AxisSum& a = axes_[static_cast<std::size_t>(slot)];
      float push = v * b.scale;
      // Levels keep the strongest push each way and deltas add up. With "w" and "up" both held,
      // Vertical is 1 and not 2; "w" against a stick at -0.5 gives 1 - 0.5 = 0.5.
      if (!Bounded(b.source)) a.delta += push;
      else if (push > a.up) a.up = push;
      else if (push < a.down) a.down = push;
      continue;
    }
    // Scale is applied before the comparison, so a negative one makes a button answer the other
    // half of an axis: -0.7 at scale -1 gives 0.7 and passes a threshold of 0.5.
    bool held = digital ? v != 0 : v * b.scale >= b.threshold;
    // Or-ed into the slot, so a binding that is not held cannot release one that is. Key targets
    // start from the keyboard's own level set above.
    if (b.target == TargetKind::Button) buttonLevels_[static_cast<std::size_t>(slot)] = buttonLevels_[static_cast<std::size_t>(slot)] || held;
    else keyLevels_[static_cast<std::size_t>(slot)] = keyLevels_[static_cast<std::size_t>(slot)] || held;
  }

  // Every control is written, held or not, because the rig keeps the last device value until it is
  // overwritten.
  for (std::size_t i = 0; i < buttonControls_.size(); ++i) rig.SetDeviceButton(buttonControls_[i], buttonLevels_[i]);
  for (const AxisSum& a : axes_) rig.SetDeviceAxis(a.control, a.up + a.down + a.delta);
  for (std::size_t k = 0; k < keyControls_.size(); ++k) rig.SetDeviceKey(keyControls_[k], keyLevels_[k]);
  // The menu's pad keys, in the order of kPadMenuKeys.
  static const int kMenuButtons[] = {GamepadButtonCode("dpup"),   GamepadButtonCode("dpdown"), GamepadButtonCode("dpleft"),
                                     GamepadButtonCode("dpright"), GamepadButtonCode("a"),      GamepadButtonCode("b")};
  for (std::size_t i = 0; i < padMenuKeys_.size(); ++i)
    rig.SetDeviceKey(padMenuKeys_[i], !capturing_ && padButtons_[static_cast<std::size_t>(kMenuButtons[i])].value());

  // This frame's deltas and short taps are spent.
  for (Level& l : keys_) l.pressed = false;
  for (Level& l : mouse_) l.pressed = false;
  for (Level& l : padButtons_) l.pressed = false;
  // Also runs during a capture, so movement made then does not arrive as one jump afterwards.
  motion_[0] = motion_[1] = wheel_[0] = wheel_[1] = 0;
  for (Finger& f : fingers_) {
    f.dx = f.dy = 0;
    // Frees the place for a new finger, now that the ended one has been read once.
    if (f.ended) f = {};
  }
}

}  // namespace gh
