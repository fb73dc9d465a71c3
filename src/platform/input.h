#pragma once
// The virtual input rig: named buttons and axes that devices (or scripts) drive, and the few
// keyboard keys the game reads. Plain state; the engine advances it once per frame so that
// "down" and "up" last exactly one frame.
//
// A button or key is held when any of its writers holds it: a script or on-screen control
// (SetButton / PressButton), a virtual button (VirtualButton, counted, so two on-screen
// buttons of one name combine) and the device layer (SetDeviceButton, rewritten every frame
// by the input source). An axis reads the written value plus the device layer's share.
//
// Key names are canonical: lower case, as the keyboard labels them ("a", "1", "escape",
// "space", "left shift", "up", "f1"); "Escape", "E", "Alpha1" or "LeftShift" name the same keys.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gh {

class InputRig;

// Fills the rig's device share at the start of every frame, before edges are derived
// (the device layer, see input_bindings.h).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Sample(InputRig& rig) = 0;
};

class InputRig {
 public:
  // The phone's back button and the desktop's Escape key are one key.
  static constexpr std::string_view kBackKey = "escape";
  // The gamepad's menu buttons (the d-pad, A and B) also reach the rig as these keys, whatever
  // the bindings make of them, so the interface can move its focus with them (ui.h).
  static constexpr std::string_view kPadMenuKeys[] = {"pad up", "pad down", "pad left", "pad right", "pad accept",
                                                      "pad back"};

  InputRig();
  // Its names are read through views into its own tables: not to be copied.
  InputRig(const InputRig&) = delete;
  InputRig& operator=(const InputRig&) = delete;

  // Names resolve to stable handles once; per-frame readers keep the handle.
  struct Control {
    int index = -1;
    explicit operator bool() const { return index >= 0; }
  };
  Control Button(std::string_view name);
  Control Axis(std::string_view name);
  Control Key(std::string_view key);
  bool GetButton(Control c) const { return c ? buttons_[c.index].held : false; }
  bool GetButtonDown(Control c) const { return c ? buttons_[c.index].down : false; }
  bool GetButtonUp(Control c) const { return c ? buttons_[c.index].up : false; }
  float GetAxis(Control c) const { return c ? axes_[c.index] + deviceAxes_[c.index] : 0.0f; }
  bool GetKey(Control c) const { return c ? keys_[c.index].held : false; }
  bool GetKeyDown(Control c) const { return c ? keys_[c.index].down : false; }
  bool GetKeyUp(Control c) const { return c ? keys_[c.index].up : false; }
  bool GetBackKeyDown() const { return GetKeyDown(backKey_); }

  // Writers: device backends, the scenario runner, on-screen controls.
  void SetButton(std::string_view name, bool held);
  void PressButton(std::string_view name);  // down for one frame, then up; each press a down edge
  void SetAxis(std::string_view name, float value);
  void SetAxis(Control c, float value) { if (c) axes_[c.index] = value; }  // by handle, for per-frame writers
  void SetKey(std::string_view key, bool held);
  void TapKey(std::string_view key);        // down for one frame, then up; each tap a down edge

  // Counted holds, for virtual buttons: held while at least one hold remains.
  void HoldButton(Control c);
  void ReleaseButton(Control c);

  // The device layer's share, rewritten by the input source every frame.
  void SetDeviceButton(Control c, bool held) { if (c) buttons_[c.index].device = held; }
  void SetDeviceKey(Control c, bool held) { if (c) keys_[c.index].device = held; }
  void SetDeviceAxis(Control c, float value) { if (c) deviceAxes_[c.index] = value; }
  // Non-owning; null detaches. Sampled at the start of every BeginFrame.
  void SetSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }

  // The device share by index, for recording and replaying it; indices run from 0 to the count.
  int buttonCount() const { return static_cast<int>(buttons_.size()); }
  int keyCount() const { return static_cast<int>(keys_.size()); }
  int axisCount() const { return static_cast<int>(axes_.size()); }
  bool deviceButton(int i) const { return buttons_[i].device; }
  bool deviceKey(int i) const { return keys_[i].device; }
  float deviceAxis(int i) const { return deviceAxes_[i]; }
  std::string_view buttonName(int i) const { return buttonNames_.names[i]; }
  std::string_view keyName(int i) const { return keyNames_.names[i]; }
  std::string_view axisName(int i) const { return axisNames_.names[i]; }

  // Readers: game code.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;

  // Called by the engine at the start of each frame: samples the input source, applies the
  // writes made since the last frame and derives this frame's down/up edges.
  void BeginFrame();

 private:
  struct State {
    bool requested = false;  // what writers asked for, applied at BeginFrame
    bool tap = false;        // a press: held this frame only
    bool tapped = false;     // held in the last frame by a tap alone
    bool device = false;     // the device layer's share
    int holds = 0;           // virtual buttons holding it
    bool held = false;
    bool down = false;
    bool up = false;
  };
  // Heterogeneous lookup: finding a name never builds a string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Names {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> index;
    std::vector<std::string_view> names;  // by index, into the map's keys (nodes never move)
    int Find(std::string_view name) const;
    int Add(std::string_view name, std::size_t next);
  };
  static void Advance(State& s);
  int FindKey(std::string_view key) const;

  Names buttonNames_, keyNames_, axisNames_;
  std::vector<State> buttons_;
  std::vector<State> keys_;
  std::vector<float> axes_;        // written values
  std::vector<float> deviceAxes_;  // the device layer's share
  InputSource* source_ = nullptr;
  Control backKey_;
};

// The canonical form of a key name (see above), written into `buffer`; empty when the name
// is empty or longer than the buffer.
std::string_view CanonicalKeyName(std::string_view name, char (&buffer)[32]);

// Holds one named button of a rig down and releases it: the handler behind on-screen
// buttons. Releases its hold when it goes away, so a removed control never leaves its button
// stuck down. Holds of several handlers of one name combine.
class VirtualButton {
 public:
  VirtualButton() = default;
  VirtualButton(InputRig& rig, std::string_view name) { Bind(rig, name); }
  ~VirtualButton() { Release(); }
  VirtualButton(const VirtualButton&) = delete;
  VirtualButton& operator=(const VirtualButton&) = delete;
  VirtualButton(VirtualButton&& other) noexcept;
  VirtualButton& operator=(VirtualButton&& other) noexcept;

  // Releases any hold on the previous button first.
  void Bind(InputRig& rig, std::string_view name);
  void Press();    // holds the button down until Release (repeated presses hold once)
  void Release();
  bool pressed() const { return pressed_; }
  explicit operator bool() const { return rig_ != nullptr; }

 private:
  InputRig* rig_ = nullptr;
  InputRig::Control control_;
  bool pressed_ = false;
};

}  // namespace gh
