#pragma once
// Device input: keyboard, mouse, gamepad and touch events arrive as plain DeviceEvents (a
// window backend only translates its own events into them); a bindings table maps them onto
// the input rig's named buttons, axes and keys. Every keyboard key also reaches the rig's key
// of the same name, bound or not.
//
// Conventions of DeviceEvent: mouse motion in pixels, x right and y up; the wheel in notches,
// y away from the user; gamepad sticks -1..1 with y up, triggers 0..1; touch positions as
// fractions of the screen, (0, 0) bottom left.
//
// Bindings file (content/resources/InputBindings.json holds the defaults; a file of the same
// name in the data folder replaces the whole table for that user):
//   { "bindings": [ ENTRY, ... ] }
//   ENTRY: one input and one target, with options:
//     input   "key": "w" | "mouse": "left"|"right"|"middle"|"x1"|"x2" | "mouseMotion": "x"|"y"
//             | "wheel": "x"|"y" | "padButton": "a" ... | "padAxis": "leftx" ...
//             | "touch": [x0, y0, x1, y1] (a screen region; with "stick": "x"|"y" a move
//               stick, with "drag": "x"|"y" a look pad, otherwise held while touched)
//     target  "button": NAME | "axis": NAME | "asKey": KEY
//     options "scale" (axis units per unit of input; a held key gives `scale`), "deadZone"
//             (analog inputs), "threshold" (an analog input holds a button at value x scale
//             >= threshold), "radius" (touch stick: screen fraction of a full deflection)
// Bounded inputs on one axis combine by taking the strongest push each way (W and Up give 1,
// W and S give 0); deltas (mouse motion, wheel, touch drag) add.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/input.h"

namespace gh {

class Engine;

enum class DeviceKind : std::uint8_t {
  Key, MouseButton, MouseMotion, MouseWheel, GamepadButton, GamepadAxis, Touch,
  FocusLost,  // the window lost the keyboard and pointer: everything held is released
};
enum class TouchPhase : std::uint8_t { Began, Moved, Ended };

struct DeviceEvent {
  DeviceKind kind = DeviceKind::Key;
  std::string_view name;  // key, mouse button, gamepad button or gamepad axis name
  float value = 0;        // buttons and keys: 1 down, 0 up; gamepad axes: the position
  float x = 0, y = 0;     // motion and wheel deltas; touch position
  int touch = 0;          // finger id
  TouchPhase phase = TouchPhase::Began;

  static DeviceEvent Make(DeviceKind kind, std::string_view name = {}, float value = 0, float x = 0, float y = 0) {
    DeviceEvent e;
    e.kind = kind;
    e.name = name;
    e.value = value;
    e.x = x;
    e.y = y;
    return e;
  }
  static DeviceEvent KeyDown(std::string_view key) { return Make(DeviceKind::Key, key, 1); }
  static DeviceEvent KeyUp(std::string_view key) { return Make(DeviceKind::Key, key, 0); }
  static DeviceEvent MouseDown(std::string_view b) { return Make(DeviceKind::MouseButton, b, 1); }
  static DeviceEvent MouseUp(std::string_view b) { return Make(DeviceKind::MouseButton, b, 0); }
  static DeviceEvent MouseMove(float dx, float dy) { return Make(DeviceKind::MouseMotion, {}, 0, dx, dy); }
  static DeviceEvent Wheel(float dy, float dx = 0) { return Make(DeviceKind::MouseWheel, {}, 0, dx, dy); }
  static DeviceEvent PadDown(std::string_view b) { return Make(DeviceKind::GamepadButton, b, 1); }
  static DeviceEvent PadUp(std::string_view b) { return Make(DeviceKind::GamepadButton, b, 0); }
  static DeviceEvent PadAxis(std::string_view a, float v) { return Make(DeviceKind::GamepadAxis, a, v); }
  static DeviceEvent Touch(int finger, TouchPhase phase, float x, float y) {
    DeviceEvent e = Make(DeviceKind::Touch, {}, 0, x, y);
    e.touch = finger;
    e.phase = phase;
    return e;
  }
  static DeviceEvent FocusLost() { return Make(DeviceKind::FocusLost); }
};

// Device input names, as codes; -1 when unknown. Key names are canonical (see input.h).
int KeyCode(std::string_view name);
std::string_view KeyName(int code);
int KeyCount();
int MouseButtonCode(std::string_view name);
int GamepadButtonCode(std::string_view name);
int GamepadAxisCode(std::string_view name);

enum class SourceKind : std::uint8_t { Key, MouseButton, MouseMotion, MouseWheel, GamepadButton, GamepadAxis, Touch };
enum class TouchMode : std::uint8_t { Hold, Drag, Stick };
enum class TargetKind : std::uint8_t { Button, Axis, Key };

struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct BindingSource {
  SourceKind kind = SourceKind::Key;
  int code = -1;  // key, mouse button, gamepad button or axis; motion, wheel, drag and stick: 0 x, 1 y
  ScreenRect region;                    // touch
  TouchMode touchMode = TouchMode::Hold;

  static BindingSource Of(SourceKind kind, int code) {
    BindingSource s;
    s.kind = kind;
    s.code = code;
    return s;
  }
  static BindingSource Key(std::string_view key) { return Of(SourceKind::Key, KeyCode(key)); }
  static BindingSource Mouse(std::string_view b) { return Of(SourceKind::MouseButton, MouseButtonCode(b)); }
  static BindingSource PadButton(std::string_view b) { return Of(SourceKind::GamepadButton, GamepadButtonCode(b)); }
  static BindingSource PadAxis(std::string_view a) { return Of(SourceKind::GamepadAxis, GamepadAxisCode(a)); }
  static BindingSource MouseMotion(int axis) { return Of(SourceKind::MouseMotion, axis); }  // 0 x, 1 y
  static BindingSource Wheel(int axis) { return Of(SourceKind::MouseWheel, axis); }
  static BindingSource Touch(ScreenRect region, TouchMode mode = TouchMode::Hold, int axis = 0) {
    BindingSource s = Of(SourceKind::Touch, axis);
    s.region = region;
    s.touchMode = mode;
    return s;
  }
  bool valid() const;
  // Keys, buttons and touch holds are on or off; the rest give values.
  bool digital() const;
  friend bool operator==(const BindingSource&, const BindingSource&) = default;
};

struct InputBinding {
  BindingSource source;
  TargetKind target = TargetKind::Button;
  std::string name;         // the rig's button, axis or key
  float scale = 1;
  float deadZone = 0;
  float threshold = 0.5f;
  float radius = 0.1f;
  friend bool operator==(const InputBinding&, const InputBinding&) = default;
};

// "key space", "mouse left", "padAxis leftx", "touch [0, 0, 0.5, 1] drag x": for menus and errors.
std::string DescribeSource(const BindingSource& source);

inline constexpr std::string_view kBindingsFile = "InputBindings.json";

// The built-in table, the same as the shipped content file; used when that file is bad.
const std::vector<InputBinding>& DefaultBindings();
// Reads a bindings table. A table with any bad entry is refused whole (half a table leaves
// controls unbound): false, with one line per bad entry naming `file` and the entry.
bool ParseBindings(std::string_view text, std::string_view file, std::vector<InputBinding>& out,
                   std::vector<std::string>& errors);
std::string WriteBindings(std::span<const InputBinding> bindings);

// The table the game starts with: the user's file in `dataDir` when present and good, else the
// content file, else the built-in table. Every refused file is logged as an error.
std::vector<InputBinding> LoadBindings(Engine& engine, const std::filesystem::path& dataDir);
// The shipped table: the content file when good (a bad one is logged), else the built-in table.
std::vector<InputBinding> LoadShippedBindings(Engine& engine);

// The user's file in `dataDir` on its own: absent, read into `out`, or refused (a bad entry, not
// JSON, or larger than kMaxBindingsFileBytes) with one line per fault in `errors`.
enum class UserBindings : std::uint8_t { Absent, Read, Refused };
inline constexpr std::size_t kMaxBindingsFileBytes = 1 << 20;
UserBindings ReadUserBindings(const std::filesystem::path& dataDir, std::vector<InputBinding>& out,
                              std::vector<std::string>& errors);
// Writes the user's table into `dataDir` (through a temporary file, so a crash never leaves
// half a file); false with *error when it cannot.
bool SaveUserBindings(const std::filesystem::path& dataDir, std::span<const InputBinding> bindings,
                      std::string* error);
// Removes the user's file, so the shipped table applies from the next start; false with *error
// when a file is left.
bool RemoveUserBindings(const std::filesystem::path& dataDir, std::string* error);

// The device state between frames and the bindings that turn it into the rig's device share.
// Attach it to the engine's rig after the engine exists and let it go before the engine does.
class InputDevices final : public InputSource {
 public:
  explicit InputDevices(std::vector<InputBinding> bindings = DefaultBindings());
  ~InputDevices() override { Detach(); }
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  // Resolves the bindings' names on the rig and becomes its source.
  void Attach(InputRig& rig);
  void Detach();

  void Feed(const DeviceEvent& event);
  void Sample(InputRig& rig) override;

  const std::vector<InputBinding>& bindings() const { return bindings_; }
  void SetBindings(std::vector<InputBinding> bindings);
  // Gives entry `index` another input; false when the index or the input is not valid.
  bool Rebind(std::size_t index, const BindingSource& source);

  // Capturing the input for a new binding. While capturing, the devices drive nothing in the
  // rig (the press meant for the binding reaches no action and no key), and the first key,
  // mouse button or gamepad button to go down, or trigger to pass half way, is kept as
  // captured(). Whatever is held when the capture ends stays silent until it is let go.
  void BeginCapture();
  void EndCapture();
  bool capturing() const { return capturing_; }
  const BindingSource& captured() const { return captured_; }  // not valid() until one went down

  static constexpr int kMaxTouches = 10;
  static constexpr int kMouseButtons = 5;
  static constexpr int kPadButtons = 15;
  static constexpr int kPadAxes = 6;

 private:
  struct Level {
    bool held = false;
    bool pressed = false;  // went down since the last sample: a tap shorter than a frame counts
    bool muted = false;    // held through the end of a capture: silent until let go
    void Set(bool down) {
      if (down && !held) pressed = true;
      held = down;
      if (!down) muted = false;
    }
    bool value() const { return !muted && (held || pressed); }
  };
  struct Finger {
    bool active = false;
    bool ended = false;  // lifted; kept until the next sample so a quick tap counts
    int id = 0;
    float x = 0, y = 0, startX = 0, startY = 0, dx = 0, dy = 0;
  };
  struct AxisSum {
    InputRig::Control control;
    float up = 0, down = 0, delta = 0;
  };
  struct Resolved {
    int slot = -1;  // into buttons_ or axes_, or the key code
  };

  float Read(const InputBinding& b) const;
  void Resolve();
  void ReleaseAll();
  // While capturing: the first input of this kind and code to go down is the one captured.
  void Capture(SourceKind kind, int code, bool wentDown);

  std::vector<InputBinding> bindings_;
  InputRig* rig_ = nullptr;
  std::vector<Resolved> resolved_;
  std::vector<InputRig::Control> buttonControls_;
  std::vector<bool> buttonLevels_;
  std::vector<AxisSum> axes_;
  std::vector<InputRig::Control> keyControls_;  // per key code
  std::vector<bool> keyLevels_;                 // per key code, bound inputs included
  std::array<InputRig::Control, std::size(InputRig::kPadMenuKeys)> padMenuKeys_{};

  std::vector<Level> keys_;  // per key code
  std::array<Level, kMouseButtons> mouse_{};
  std::array<Level, kPadButtons> padButtons_{};
  std::array<float, kPadAxes> padAxes_{};
  std::array<bool, kPadAxes> padAxesMuted_{};  // past half way at the end of a capture
  float motion_[2] = {0, 0};
  float wheel_[2] = {0, 0};
  std::array<Finger, kMaxTouches> fingers_{};
  bool capturing_ = false;
  BindingSource captured_;
};

}  // namespace gh
