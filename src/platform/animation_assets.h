#pragma once
// Animation content: clips and state machines, read from JSON files below content/animation/.
//
// A clip (content/animation/clips/NAME.json) moves the local position, rotation (Euler
// degrees) and scale of parts of the animated object's tree:
//   { "length": 1.5, "loop": true,
//     "curves": [ { "path": "Arm/Hand", "property": "rotation",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1.5, "value": [0, 90, 0] } ] } ] }
// "path" is relative to the animated object ("" is the object itself); "property" is
// "position", "rotation" or "scale". Keys are in increasing time within [0, length]; values in
// between are interpolated linearly, and outside the keys the nearest key holds.
//
// A state machine (content/animation/machines/NAME.json):
//   { "parameters": [ { "name": "Speed", "type": "float", "default": 0 },       float int bool trigger
//                     { "name": "Attack", "type": "trigger" } ],
//     "defaultState": "Idle",                                                   default: the first state
//     "states": [ { "name": "Idle", "clip": "ClownIdle", "speed": 1,            clip optional
//                   "behaviours": [ { "type": "RegisteredName", "fields": { "field": 1 } } ],
//                   "transitions": [ TRANSITION, ... ] } ],
//     "anyState": [ TRANSITION, ... ] }                                         from whatever state plays
//   TRANSITION = { "to": "Walk",
//                  "conditions": [ { "parameter": "Speed", "mode": "Greater", "threshold": 0.1 } ],
//                  "exitTime": 0.9,       optional: normalized time the source state must reach
//                  "duration": 0.25,      seconds of cross-fade (0: a cut)
//                  "canTransitionToSelf": false }   any-state transitions only
//   Modes: If, IfNot (bool; If also trigger), Greater, Less (float, int), Equals, NotEqual (int).
// A state without a clip lasts one second and moves nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/common/math.h"
#include "src/platform/reflection.h"

namespace gh {

class Animator;

// ---------------------------------------------------------------------------------------------
// Clips

enum class ClipProperty { Position, Rotation, Scale };

struct Keyframe {
  float time = 0;
  Vector3 value;
};

struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::vector<Keyframe> keys;  // at least one, strictly increasing times
  Vector3 Sample(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds, above 0
  bool loop = false;
  std::vector<ClipCurve> curves;
};

// Null with *error naming the file and the entry when the text is not a good clip.
std::shared_ptr<const AnimationClip> ParseClip(std::string_view text, std::string_view file, std::string_view name,
                                               std::string* error);

// ---------------------------------------------------------------------------------------------
// State behaviours: C++ classes attached to states by name, with hooks when the state is entered
// and left. Each animator gets its own instances; the animator reaches its owner object.

struct AnimatorStateInfo {
  std::string_view name;      // empty when there is no such state (no machine, no transition)
  int index = -1;
  float normalizedTime = 0;   // whole loops done plus the fraction of the current one
  float length = 0;           // seconds of one pass of the state's clip
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return index >= 0 && name == n; }
};

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  // When a transition into the state starts (or Play enters it).
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  // When the state is left: a transition out of it completes, or Play replaces it.
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

class StateBehaviourRegistry {
 public:
  struct Entry {
    std::string name;
    std::unique_ptr<StateBehaviour> (*create)() = nullptr;
    const StructInfo* fields = nullptr;            // fields that machines may set, if any
    void* (*instance)(StateBehaviour*) = nullptr;  // to the registered class, for those fields
  };

  // T derives from StateBehaviour; fields that machines set come from an optional
  // `static void Reflect(StructBuilder<T>&)` with `static constexpr std::string_view kTypeName`.
  // A second registration of a name replaces the first.
  template <class T>
  void Register(std::string_view name);
  const Entry* Find(std::string_view name) const;

 private:
  Entry& Slot(std::string_view name);
  std::vector<std::unique_ptr<Entry>> entries_;  // stable: parsed machines keep Entry pointers
};

template <class T>
void StateBehaviourRegistry::Register(std::string_view name) {
  static_assert(std::is_base_of_v<StateBehaviour, T>, "state behaviours derive from StateBehaviour");
  Entry& e = Slot(name);
  e.create = []() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); };
  e.instance = [](StateBehaviour* b) -> void* { return static_cast<T*>(b); };
  if constexpr (detail::HasReflect<T>::value) e.fields = TypeOf<T>()->structInfo;
  else e.fields = nullptr;
}

// ---------------------------------------------------------------------------------------------
// State machines

enum class ParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct StateTransition {
  int target = -1;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  bool canTransitionToSelf = false;
};

struct BehaviourSetup {
  const StateBehaviourRegistry::Entry* type = nullptr;
  std::vector<std::pair<const FieldInfo*, Value>> fields;
};

struct MachineState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be null
  float speed = 1;
  std::vector<StateTransition> transitions;
  std::vector<BehaviourSetup> behaviours;
  float length() const { return clip ? clip->length : 1.0f; }
  bool loop() const { return clip && clip->loop; }
};

struct StateMachineAsset {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<MachineState> states;  // at least one
  std::vector<StateTransition> anyState;
  int defaultState = 0;
  int FindParameter(std::string_view n) const;
  int FindState(std::string_view n) const;
};

// Finds a clip by name for a machine being parsed; null with *error when it cannot.
using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view name, std::string* error)>;

// Null with *error naming the file and the entry when the text is not a good machine: unknown
// clips, states, parameters or behaviour classes, wrong condition modes, bad field values.
std::shared_ptr<const StateMachineAsset> ParseStateMachine(std::string_view text, std::string_view file,
                                                           std::string_view name, const ClipLookup& clips,
                                                           const StateBehaviourRegistry& behaviours,
                                                           std::string* error);

// Makes a state's behaviours with their configured field values.
std::unique_ptr<StateBehaviour> MakeBehaviour(const BehaviourSetup& setup);

}  // namespace gh
