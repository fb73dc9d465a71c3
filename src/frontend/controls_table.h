#pragma once
// The controls as the player sees them: the bindings table as a list of actions, each with the
// inputs that work it on the keyboard and mouse and on the gamepad, and the rebinding of one
// action on one device.
//
// An action is a button of the table ("Jump"), one direction of an axis that keys or buttons
// drive ("Vertical+" forward, "Vertical-" back; a stick on that axis shows in both and stays),
// or an axis that only analog inputs drive ("Mouse X": shown, never rebound). Actions that share
// a label term are one row (the eye zoom and the camera zoom share their inputs). Rows follow the
// order of the labels; actions without a label come after, in table order, named by themselves.
// Entries that write keys ("asKey") and touch regions belong to no row and are kept as they are.
//
// Rebinding a row on a device replaces that device's inputs of each of the row's actions by the
// one new input. It is refused when the input drives another row, writes a key, or is a key the
// game reads by itself (reserved keys), unless that key is reserved for this row's own term.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/input_bindings.h"
#include "src/platform/reflection.h"

namespace gh {

class Localization;

enum class ControlDevice : std::uint8_t { KeyboardMouse, Gamepad };

// The term that names an action on screen ("Vertical+" is "Move forward").
struct ControlsLabel {
  static constexpr std::string_view kTypeName = "ControlsLabel";
  std::string action;
  std::string term;
  static void Reflect(StructBuilder<ControlsLabel>& s) {
    s.field<&ControlsLabel::action>("action").field<&ControlsLabel::term>("term");
  }
};

// A key the game reads by itself, outside the bindings ("f" is the flashlight's), and the term
// of what it does.
struct ReservedKey {
  static constexpr std::string_view kTypeName = "ReservedKey";
  std::string key;
  std::string term;
  static void Reflect(StructBuilder<ReservedKey>& s) {
    s.field<&ReservedKey::key>("key").field<&ReservedKey::term>("term");
  }
};

class ControlsTable {
 public:
  struct Row {
    std::string term;
    std::vector<std::string> actions;  // "Jump", "Vertical+", "Mouse X"
    bool rebindable = false;           // false: analog axes alone
  };
  enum class Outcome : std::uint8_t {
    Rebound,      // the table changed
    Unchanged,    // the row already had exactly that input
    Conflict,     // the input is another's: conflictTerm says whose
    WrongDevice,  // the input is of the other device
    Fixed,        // the row cannot be rebound
  };
  struct Result {
    Outcome outcome = Outcome::Fixed;
    std::string conflictTerm;
  };

  // Takes a copy of the table and lists its rows.
  void Build(std::span<const InputBinding> bindings, std::span<const ControlsLabel> labels);

  const std::vector<InputBinding>& bindings() const { return bindings_; }
  const std::vector<Row>& rows() const { return rows_; }
  // The row showing `action` ("Interact", "Vertical+"); -1 when none does.
  int RowOf(std::string_view action) const;
  // The distinct inputs that row `row` shows for `device`, in table order, keys and buttons
  // before sticks.
  void Inputs(int row, ControlDevice device, std::vector<BindingSource>& out) const;

  Result Rebind(int row, ControlDevice device, const BindingSource& source,
                std::span<const ReservedKey> reserved);

  static ControlDevice DeviceOf(const BindingSource& source);
  // Keys, mouse buttons, gamepad buttons and triggers, for the devices that can take new inputs.
  static bool Bindable(const BindingSource& source);

 private:
  // The action an entry works ("" for none: asKey, touch, or analog on a directional axis).
  std::string ActionOf(const InputBinding& b) const;
  // The row an entry shows in; analog entries of a directional axis show in each of its rows.
  bool Shows(int row, const InputBinding& b) const;
  bool Directional(std::string_view axis) const;

  std::vector<InputBinding> bindings_;
  std::vector<Row> rows_;
  std::vector<std::string> directionalAxes_;
};

// How an input is named on screen, in the current language when `loc` has its term: "W",
// "Space", "Left mouse", "Right trigger", "D-pad up".
std::string InputName(const BindingSource& source, Localization* loc);
// The inputs' names joined with ", ", each once; `none` when there are none.
std::string InputNames(std::span<const BindingSource> sources, Localization* loc, std::string_view none);

}  // namespace gh
