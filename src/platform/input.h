#pragma once
// The virtual input rig: named buttons and axes that devices (or scripts) drive, and the few
// keyboard keys the game reads. Plain state; the engine advances it once per frame so that
// "down" and "up" last exactly one frame.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gh {

class InputRig {
 public:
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
  float GetAxis(Control c) const { return c ? axes_[c.index] : 0.0f; }
  bool GetKey(Control c) const { return c ? keys_[c.index].held : false; }
  bool GetKeyDown(Control c) const { return c ? keys_[c.index].down : false; }

  // Writers: device backends, the scenario runner, on-screen controls.
  void SetButton(std::string_view name, bool held);
  void PressButton(std::string_view name);  // down for one frame, then up
  void SetAxis(std::string_view name, float value);
  void SetKey(std::string_view key, bool held);
  void TapKey(std::string_view key);        // down for one frame, then up

  // Readers: game code.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;

  // Called by the engine at the start of each frame: applies the writes made since the last
  // frame and derives this frame's down/up edges.
  void BeginFrame();

 private:
  struct State {
    bool requested = false;  // what writers asked for, applied at BeginFrame
    bool tap = false;        // a press: held this frame only
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct Names {
    std::unordered_map<std::string, int> index;
    int Find(std::string_view name) const;
    int Add(std::string_view name, std::size_t next);
  };
  static void Advance(State& s);

  Names buttonNames_, keyNames_, axisNames_;
  std::vector<State> buttons_;
  std::vector<State> keys_;
  std::vector<float> axes_;
};

}  // namespace gh
