/*
 * Turns writes from scripts, on-screen controls and a device source into per-frame held, down and
 * up states. Names resolve to indices into parallel vectors, created on first use by Button, Key
 * and Axis, while lookups by name for reading create nothing. Button and key writes wait in a
 * State until BeginFrame samples the source and runs Advance over them; axis values are stored
 * directly. VirtualButton sits on top and keeps at most one counted hold in its rig, which must
 * outlive that hold.
 */
#include "src/platform/input.h"

#include <array>
#include <utility>

namespace gh {

namespace {

// Other spellings of keys (engine key codes, short forms, the phone's back button).
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kKeyAliases{{
    {"esc", "escape"},           {"ac back", "escape"},
    {"enter", "return"},         {"spacebar", "space"},        {"leftshift", "left shift"},
    {"lshift", "left shift"},    {"rightshift", "right shift"}, {"rshift", "right shift"},
    {"leftcontrol", "left ctrl"}, {"left control", "left ctrl"}, {"leftctrl", "left ctrl"},
    {"lctrl", "left ctrl"},      {"rightcontrol", "right ctrl"}, {"right control", "right ctrl"},
    {"rightctrl", "right ctrl"}, {"rctrl", "right ctrl"},      {"leftalt", "left alt"},
    {"rightalt", "right alt"},   {"uparrow", "up"},            {"downarrow", "down"},
    {"leftarrow", "left"},       {"rightarrow", "right"},      {"pageup", "page up"},
    {"pagedown", "page down"},   {"capslock", "caps lock"},    {"del", "delete"},
    {"ins", "insert"},
}};

}  // namespace

// The result may point into `buffer`, so the buffer must live as long as the view is used; an
// alias match points into the static table instead. Lower-casing comes first, so "Alpha1" gives
// "1" and "LeftShift" gives "left shift". Names of 32 characters or more give an empty view.
std::string_view CanonicalKeyName(std::string_view name, char (&buffer)[32]) {
  if (name.empty() || name.size() >= sizeof buffer) return {};
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view lower(buffer, name.size());
  // "alpha1" is the digit key 1.
  if (lower.size() == 6 && lower.starts_with("alpha") && lower[5] >= '0' && lower[5] <= '9') return lower.substr(5);
  for (const auto& [alias, canonical] : kKeyAliases)
    if (lower == alias) return canonical;
  return lower;
}

int InputRig::Names::Find(std::string_view name) const {
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// `next` must be the size of the caller's parallel vector. A known name returns its old index; a
// new one returns `next`, which the caller recognises as equal to that size and answers by
// appending a slot, keeping names and slots in step.
int InputRig::Names::Add(std::string_view name, std::size_t next) {
  if (auto it = index.find(name); it != index.end()) return it->second;
  auto added = index.emplace(std::string(name), static_cast<int>(next)).first;
  names.push_back(added->first);
  return static_cast<int>(next);
}

InputRig::InputRig() { backKey_ = Key(kBackKey); }

InputRig::Control InputRig::Button(std::string_view name) {
  int i = buttonNames_.Add(name, buttons_.size());
  if (static_cast<std::size_t>(i) == buttons_.size()) buttons_.emplace_back();
  return {i};
}

InputRig::Control InputRig::Key(std::string_view key) {
  char buffer[32];
  std::string_view canonical = CanonicalKeyName(key, buffer);
  if (canonical.empty()) canonical = key;  // an over-long name stays as written
  int i = keyNames_.Add(canonical, keys_.size());
  if (static_cast<std::size_t>(i) == keys_.size()) keys_.emplace_back();
  return {i};
}

InputRig::Control InputRig::Axis(std::string_view name) {
  int i = axisNames_.Add(name, axes_.size());
  if (static_cast<std::size_t>(i) == axes_.size()) {
    axes_.push_back(0);
    deviceAxes_.push_back(0);
  }
  return {i};
}

// Falls back to the raw name just as Key does, so an over-long key is found under the spelling it
// was registered with. An unknown key gives -1, which the getters read as not held.
int InputRig::FindKey(std::string_view key) const {
  char buffer[32];
  std::string_view canonical = CanonicalKeyName(key, buffer);
  return keyNames_.Find(canonical.empty() ? key : canonical);
}

void InputRig::SetButton(std::string_view name, bool held) { buttons_[Button(name).index].requested = held; }
void InputRig::PressButton(std::string_view name) { buttons_[Button(name).index].tap = true; }
void InputRig::SetAxis(std::string_view name, float value) { axes_[Axis(name).index] = value; }
void InputRig::SetKey(std::string_view key, bool held) { keys_[Key(key).index].requested = held; }
void InputRig::TapKey(std::string_view key) { keys_[Key(key).index].tap = true; }

void InputRig::HoldButton(Control c) {
  if (c) ++buttons_[c.index].holds;
}

void InputRig::ReleaseButton(Control c) {
  // The check for a positive count keeps an unmatched release from cancelling a later hold.
  if (c && buttons_[c.index].holds > 0) --buttons_[c.index].holds;
}

bool InputRig::GetButton(std::string_view name) const { return GetButton(Control{buttonNames_.Find(name)}); }
bool InputRig::GetButtonDown(std::string_view name) const { return GetButtonDown(Control{buttonNames_.Find(name)}); }
bool InputRig::GetButtonUp(std::string_view name) const { return GetButtonUp(Control{buttonNames_.Find(name)}); }
float InputRig::GetAxis(std::string_view name) const { return GetAxis(Control{axisNames_.Find(name)}); }
bool InputRig::GetKey(std::string_view key) const { return GetKey(Control{FindKey(key)}); }
bool InputRig::GetKeyDown(std::string_view key) const { return GetKeyDown(Control{FindKey(key)}); }
bool InputRig::GetKeyUp(std::string_view key) const { return GetKeyUp(Control{FindKey(key)}); }

void InputRig::Advance(State& s) {
  // A tap holds for exactly one frame; a requested hold lasts until released. A tap on a control
  // that the last frame's tap alone held is a new press, with its own down edge.
  const bool others = s.requested || s.device || s.holds > 0;
  const bool now = others || s.tap;
  // Tap in frame 1: down, held, `tapped` set. Tap again in frame 2: `held` is still true, so
  // `repressed` is what gives the second down edge, with no up between. No tap in frame 2 gives
  // the up edge instead. A tap on a control that another writer was already holding adds no edge.
  const bool repressed = s.tap && s.tapped;
  s.down = now && (!s.held || repressed);
  s.up = !now && s.held;
  s.held = now;
  s.tapped = s.tap && !others;
  s.tap = false;
}

void InputRig::BeginFrame() {
  // Sampling must precede the Advance loops, or device input would reach the edges one frame late.
  if (source_) source_->Sample(*this);
  for (State& s : buttons_) Advance(s);
  for (State& s : keys_) Advance(s);
}

// ---------------------------------------------------------------------------------------------

VirtualButton::VirtualButton(VirtualButton&& other) noexcept
    : rig_(std::exchange(other.rig_, nullptr)), control_(other.control_), pressed_(std::exchange(other.pressed_, false)) {}

VirtualButton& VirtualButton::operator=(VirtualButton&& other) noexcept {
  if (this != &other) {
    // The hold this object already has must go back to its own rig before the pointer is
    // overwritten. The source then loses its rig and its pressed flag, so its destructor does not
    // release the hold that moved here.
    Release();
    rig_ = std::exchange(other.rig_, nullptr);
    control_ = other.control_;
    pressed_ = std::exchange(other.pressed_, false);
  }
  return *this;
}

void VirtualButton::Bind(InputRig& rig, std::string_view name) {
  Release();
  rig_ = &rig;
  control_ = rig.Button(name);
}

void VirtualButton::Press() {
  // The `pressed_` flag makes repeated presses count once, matching the single release that
  // follows.
  if (!rig_ || pressed_) return;
  rig_->HoldButton(control_);
  pressed_ = true;
}

void VirtualButton::Release() {
  if (!rig_ || !pressed_) return;
  rig_->ReleaseButton(control_);
  pressed_ = false;
}

}  // namespace gh
