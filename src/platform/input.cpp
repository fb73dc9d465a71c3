#include "src/platform/input.h"

namespace gh {

int InputRig::Names::Find(std::string_view name) const {
  auto it = index.find(std::string(name));
  return it == index.end() ? -1 : it->second;
}

int InputRig::Names::Add(std::string_view name, std::size_t next) {
  auto [it, added] = index.emplace(std::string(name), static_cast<int>(next));
  return it->second;
}

InputRig::Control InputRig::Button(std::string_view name) {
  int i = buttonNames_.Add(name, buttons_.size());
  if (static_cast<std::size_t>(i) == buttons_.size()) buttons_.emplace_back();
  return {i};
}

InputRig::Control InputRig::Key(std::string_view key) {
  int i = keyNames_.Add(key, keys_.size());
  if (static_cast<std::size_t>(i) == keys_.size()) keys_.emplace_back();
  return {i};
}

InputRig::Control InputRig::Axis(std::string_view name) {
  int i = axisNames_.Add(name, axes_.size());
  if (static_cast<std::size_t>(i) == axes_.size()) axes_.push_back(0);
  return {i};
}

void InputRig::SetButton(std::string_view name, bool held) { buttons_[Button(name).index].requested = held; }
void InputRig::PressButton(std::string_view name) { buttons_[Button(name).index].tap = true; }
void InputRig::SetAxis(std::string_view name, float value) { axes_[Axis(name).index] = value; }
void InputRig::SetKey(std::string_view key, bool held) { keys_[Key(key).index].requested = held; }
void InputRig::TapKey(std::string_view key) { keys_[Key(key).index].tap = true; }

bool InputRig::GetButton(std::string_view name) const { return GetButton(Control{buttonNames_.Find(name)}); }
bool InputRig::GetButtonDown(std::string_view name) const { return GetButtonDown(Control{buttonNames_.Find(name)}); }
bool InputRig::GetButtonUp(std::string_view name) const { return GetButtonUp(Control{buttonNames_.Find(name)}); }
float InputRig::GetAxis(std::string_view name) const { return GetAxis(Control{axisNames_.Find(name)}); }
bool InputRig::GetKey(std::string_view key) const { return GetKey(Control{keyNames_.Find(key)}); }
bool InputRig::GetKeyDown(std::string_view key) const { return GetKeyDown(Control{keyNames_.Find(key)}); }
bool InputRig::GetKeyUp(std::string_view key) const {
  int i = keyNames_.Find(key);
  return i >= 0 && keys_[static_cast<std::size_t>(i)].up;
}

void InputRig::Advance(State& s) {
  // A tap holds for exactly one frame; a requested hold lasts until released.
  bool now = s.requested || s.tap;
  s.tap = false;
  s.down = now && !s.held;
  s.up = !now && s.held;
  s.held = now;
}

void InputRig::BeginFrame() {
  for (State& s : buttons_) Advance(s);
  for (State& s : keys_) Advance(s);
}

}  // namespace gh
