/*
 * Turns the flat bindings table into rows of actions, lists the inputs each row shows per device,
 * and replaces one device's inputs of a row. Build has to run first: it copies the bindings, works
 * out which axes are directional, and groups actions into rows, and both Shows and Rebind rest on
 * those three members. ActionOf is the link between an entry and a row, so listing, conflict
 * checks and replacement all agree on what an entry belongs to. Rebind edits a copy and stores it
 * only on success, leaving the table untouched on refusal. The free functions at the end turn
 * inputs into on-screen text.
 */
#include "src/frontend/controls_table.h"

#include <algorithm>

#include "src/platform/localization.h"

namespace gh {

namespace {

bool Analog(const BindingSource& s) {
  return s.kind == SourceKind::MouseMotion || s.kind == SourceKind::MouseWheel || s.kind == SourceKind::GamepadAxis;
}

// Compares only the physical input; scale, thresholds and target belong to the binding and play no
// part.
bool SameInput(const BindingSource& a, const BindingSource& b) { return a.kind == b.kind && a.code == b.code; }

// The on-screen terms of the inputs that are not simply their key's label.
struct NamedInput {
  SourceKind kind;
  std::string_view name;  // as the bindings name it
  std::string_view term;
};
// Both axes of a stick carry the same term on purpose: InputNames merges equal names, so a stick
// bound on two axes reads as one input.
constexpr NamedInput kNamedInputs[] = {
    {SourceKind::Key, "escape", "Escape"},
    {SourceKind::Key, "space", "Space"},
    {SourceKind::Key, "return", "Enter"},
    {SourceKind::Key, "tab", "Tab"},
    {SourceKind::Key, "backspace", "Backspace"},
    {SourceKind::Key, "delete", "Delete"},
    {SourceKind::Key, "insert", "Insert"},
    {SourceKind::Key, "home", "Home"},
    {SourceKind::Key, "end", "End"},
    {SourceKind::Key, "page up", "Page Up"},
    {SourceKind::Key, "page down", "Page Down"},
    {SourceKind::Key, "up", "Up arrow"},
    {SourceKind::Key, "down", "Down arrow"},
    {SourceKind::Key, "left", "Left arrow"},
    {SourceKind::Key, "right", "Right arrow"},
    {SourceKind::Key, "left shift", "Left Shift"},
    {SourceKind::Key, "right shift", "Right Shift"},
    {SourceKind::Key, "left ctrl", "Left Ctrl"},
    {SourceKind::Key, "right ctrl", "Right Ctrl"},
    {SourceKind::Key, "left alt", "Left Alt"},
    {SourceKind::Key, "right alt", "Right Alt"},
    {SourceKind::Key, "caps lock", "Caps Lock"},
    {SourceKind::MouseButton, "left", "Left mouse"},
    {SourceKind::MouseButton, "right", "Right mouse"},
    {SourceKind::MouseButton, "middle", "Middle mouse"},
    {SourceKind::MouseButton, "x1", "Mouse 4"},
    {SourceKind::MouseButton, "x2", "Mouse 5"},
    {SourceKind::GamepadButton, "back", "Back"},
    {SourceKind::GamepadButton, "guide", "Guide"},
    {SourceKind::GamepadButton, "start", "Start"},
    {SourceKind::GamepadButton, "leftstick", "Left stick press"},
    {SourceKind::GamepadButton, "rightstick", "Right stick press"},
    {SourceKind::GamepadButton, "leftshoulder", "Left shoulder"},
    {SourceKind::GamepadButton, "rightshoulder", "Right shoulder"},
    {SourceKind::GamepadButton, "dpup", "D-pad up"},
    {SourceKind::GamepadButton, "dpdown", "D-pad down"},
    {SourceKind::GamepadButton, "dpleft", "D-pad left"},
    {SourceKind::GamepadButton, "dpright", "D-pad right"},
    {SourceKind::GamepadAxis, "leftx", "Left stick"},
    {SourceKind::GamepadAxis, "lefty", "Left stick"},
    {SourceKind::GamepadAxis, "rightx", "Right stick"},
    {SourceKind::GamepadAxis, "righty", "Right stick"},
    {SourceKind::GamepadAxis, "lefttrigger", "Left trigger"},
    {SourceKind::GamepadAxis, "righttrigger", "Right trigger"},
};

// Kinds without a name lookup give -1.
int CodeOf(SourceKind kind, std::string_view name) {
  switch (kind) {
    case SourceKind::Key: return KeyCode(name);
    case SourceKind::MouseButton: return MouseButtonCode(name);
    case SourceKind::GamepadButton: return GamepadButtonCode(name);
    case SourceKind::GamepadAxis: return GamepadAxisCode(name);
    default: return -1;
  }
}

std::string_view TermOf(const BindingSource& s) {
  if (s.kind == SourceKind::MouseMotion) return "Mouse";
  if (s.kind == SourceKind::MouseWheel) return "Mouse wheel";
  // Names are resolved to codes here, so the list needs no key codes of its own. An empty result
  // tells InputName to fall back on the source's description.
  for (const NamedInput& n : kNamedInputs)
    if (n.kind == s.kind && CodeOf(n.kind, n.name) == s.code) return n.term;
  return {};
}

}  // namespace

ControlDevice ControlsTable::DeviceOf(const BindingSource& s) {
  return s.kind == SourceKind::GamepadButton || s.kind == SourceKind::GamepadAxis ? ControlDevice::Gamepad
                                                                                  : ControlDevice::KeyboardMouse;
}

bool ControlsTable::Bindable(const BindingSource& s) {
  if (!s.valid()) return false;
  switch (s.kind) {
    case SourceKind::Key:
    case SourceKind::MouseButton:
    case SourceKind::GamepadButton: return true;
    // Of the gamepad axes only the two triggers pass; a stick axis is refused even though it
    // belongs to the gamepad.
    case SourceKind::GamepadAxis: return s.code == GamepadAxisCode("lefttrigger") || s.code == GamepadAxisCode("righttrigger");
    default: return false;
  }
}

bool ControlsTable::Directional(std::string_view axis) const {
  return std::find(directionalAxes_.begin(), directionalAxes_.end(), axis) != directionalAxes_.end();
}

std::string ControlsTable::ActionOf(const InputBinding& b) const {
  // The order of these tests matters: a button entry is named before its source is looked at, so a
  // trigger that works a button still yields that button's action.
  if (b.target == TargetKind::Key || b.source.kind == SourceKind::Touch) return {};
  if (b.target == TargetKind::Button) return b.name;
  // The sign of the scale picks the direction: "Vertical" at -1 gives "Vertical-", while 1 or 0
  // gives "Vertical+".
  if (!Analog(b.source)) return b.name + (b.scale < 0 ? "-" : "+");
  return Directional(b.name) ? std::string() : b.name;
}

bool ControlsTable::Shows(int row, const InputBinding& b) const {
  // The row is not range-checked here; callers pass an index already known to lie within rows_.
  const std::vector<std::string>& actions = rows_[static_cast<std::size_t>(row)].actions;
  auto has = [&](const std::string& a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
  if (std::string a = ActionOf(b); !a.empty()) return has(a);
  // A stick on a directional axis shows in each of its directions.
  return b.target == TargetKind::Axis && b.source.kind != SourceKind::Touch && Directional(b.name) &&
         (has(b.name + "+") || has(b.name + "-"));
}

int ControlsTable::RowOf(std::string_view action) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    for (const std::string& a : rows_[r].actions)
      if (a == action) return static_cast<int>(r);
  return -1;
}

void ControlsTable::Build(std::span<const InputBinding> bindings, std::span<const ControlsLabel> labels) {
  bindings_.assign(bindings.begin(), bindings.end());
  // This list must be complete before the first ActionOf call below, because ActionOf names analog
  // entries differently on directional axes. One key or button entry is enough to make an axis
  // directional, wherever it stands in the table.
  directionalAxes_.clear();
  for (const InputBinding& b : bindings_)
    if (b.target == TargetKind::Axis && b.source.kind != SourceKind::Touch && !Analog(b.source) && !Directional(b.name))
      directionalAxes_.push_back(b.name);

  // Every action of the table, in table order, and whether it can take new inputs.
  std::vector<std::pair<std::string, bool>> actions;
  for (const InputBinding& b : bindings_) {
    std::string a = ActionOf(b);
    if (a.empty()) continue;
    // Only the first entry of an action is recorded. That settles the flag too: an axis action
    // without a sign comes from analog sources alone, and a signed one never does.
    if (std::none_of(actions.begin(), actions.end(), [&](const auto& x) { return x.first == a; }))
      actions.emplace_back(std::move(a), b.target == TargetKind::Button || !Analog(b.source));
  }
  rows_.clear();
  // Finds the row by its term or appends one, which is how two actions with the same term end up
  // sharing a row. One rebindable action makes the whole row rebindable.
  auto add = [&](const std::pair<std::string, bool>& action, const std::string& term) {
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.term == term; });
    if (row == rows_.end()) row = rows_.insert(rows_.end(), Row{term, {}, false});
    row->actions.push_back(action.first);
    row->rebindable = row->rebindable || action.second;
  };
  // Marks actions already given a row, so a second label for the same action is ignored and the
  // last loop adds just the unlabelled ones.
  std::vector<bool> placed(actions.size(), false);
  for (const ControlsLabel& label : labels)
    for (std::size_t i = 0; i < actions.size(); ++i)
      if (!placed[i] && actions[i].first == label.action) {
        add(actions[i], label.term);
        placed[i] = true;
      }
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (!placed[i]) add(actions[i], actions[i].first);
}

void ControlsTable::Inputs(int row, ControlDevice device, std::vector<BindingSource>& out) const {
  // Cleared before the range check, so a bad row gives an empty list and not the caller's previous
  // contents.
  out.clear();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Two passes over the table put keys and buttons ahead of analog inputs while keeping table
  // order within each group.
  for (bool analog : {false, true})
    for (const InputBinding& b : bindings_) {
      if (Analog(b.source) != analog || DeviceOf(b.source) != device || !Shows(row, b)) continue;
      if (std::none_of(out.begin(), out.end(), [&](const BindingSource& s) { return SameInput(s, b.source); }))
        out.push_back(b.source);
    }
}

ControlsTable::Result ControlsTable::Rebind(int row, ControlDevice device, const BindingSource& source,
                                            std::span<const ReservedKey> reserved) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<std::size_t>(row)].rebindable)
    return {Outcome::Fixed, {}};
  if (!Bindable(source) || DeviceOf(source) != device) return {Outcome::WrongDevice, {}};
  const Row& target = rows_[static_cast<std::size_t>(row)];

  // An input works one row only, and never a key the game reads by itself.
  auto reservedTerm = [&](std::string_view key) -> std::string {
    for (const ReservedKey& r : reserved)
      if (KeyCode(r.key) == KeyCode(key)) return r.term;
    return std::string(key);
  };
  for (const InputBinding& b : bindings_) {
    // Entries of this same row are no conflict, so an input may be chosen again or shared among
    // the row's actions.
    if (!SameInput(b.source, source) || Shows(row, b)) continue;
    // Entries that write keys show in no row, so they need this test of their own; the row search
    // below would miss them.
    if (b.target == TargetKind::Key) return {Outcome::Conflict, reservedTerm(b.name)};
    for (std::size_t r = 0; r < rows_.size(); ++r)
      if (Shows(static_cast<int>(r), b)) return {Outcome::Conflict, rows_[r].term};
  }
  // Reserved keys need not appear in the bindings at all, hence a separate check. A key reserved
  // under this row's own term is let through.
  if (source.kind == SourceKind::Key)
    for (const ReservedKey& r : reserved)
      if (KeyCode(r.key) == source.code && r.term != target.term) return {Outcome::Conflict, r.term};

  // Each action of the row keeps one input on this device: the new one, where its first was.
  std::vector<InputBinding> table = bindings_;
  for (const std::string& action : target.actions) {
    // Buttons are looked up first, so a button whose name happens to end in "+" or "-" is not
    // mistaken for an axis direction.
    const bool button = std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
      return b.target == TargetKind::Button && b.name == action;
    });
    const bool axis = !button && (action.back() == '+' || action.back() == '-');
    if (!button && !axis) continue;  // an axis that analog inputs alone drive
    // Used as it stands when the action has no input on this device yet: "Vertical-" becomes axis
    // "Vertical" with scale -1.
    InputBinding entry;
    entry.target = axis ? TargetKind::Axis : TargetKind::Button;
    entry.name = axis ? action.substr(0, action.size() - 1) : action;
    entry.scale = action.back() == '-' ? -1.0f : 1.0f;
    std::ptrdiff_t at = -1, last = -1;
    for (std::size_t i = 0; i < table.size();) {
      if (ActionOf(table[i]) != action) {
        ++i;
        continue;
      }
      if (DeviceOf(table[i].source) != device) {
        last = static_cast<std::ptrdiff_t>(i++);
        continue;
      }
      if (at < 0) {
        at = static_cast<std::ptrdiff_t>(i);
        entry = table[i];  // its scale and thresholds stay
      }
      // The index stays put after an erase, since the next entry has moved into this place.
      table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
    }
    entry.source = source;
    // Without an earlier input on this device, the new entry goes right after the action's last
    // one on the other device, or to the end of the table.
    if (at < 0) at = last < 0 ? static_cast<std::ptrdiff_t>(table.size()) : last + 1;
    table.insert(table.begin() + at, std::move(entry));
  }
  // Compared as whole tables, so choosing the only input a row already has reports no change.
  if (table == bindings_) return {Outcome::Unchanged, {}};
  bindings_ = std::move(table);
  return {Outcome::Rebound, {}};
}

std::string InputName(const BindingSource& source, Localization* loc) {
  if (std::string_view term = TermOf(source); !term.empty()) {
    if (loc && loc->HasTerm(term)) return loc->Term(term);
    return std::string(term);
  }
  // Letters, digits, function keys and signs show as the key's label; gamepad faces as A, B ...
  std::string name = DescribeSource(source);
  // Drops the first word and its space, so a description "key w" would end up as "W". Without a
  // space, find gives npos, npos + 1 wraps to 0, and nothing is erased.
  name.erase(0, name.find(' ') + 1);
  // Only ASCII letters are raised; other bytes, such as those of UTF-8 characters, pass unchanged.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string InputNames(std::span<const BindingSource> sources, Localization* loc, std::string_view none) {
  // The two axes of one stick or of the mouse name one input.
  std::vector<std::string> names;
  // Duplicates are judged by the displayed name, not by code, so "leftx" and "lefty" give a single
  // "Left stick".
  for (const BindingSource& s : sources)
    if (std::string name = InputName(s, loc); std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return names.empty() ? std::string(none) : out;
}

}  // namespace gh
