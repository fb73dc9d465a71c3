#pragma once
// The kit's small AI support types, for its state-machine enemies (the zombie): the machine's
// root-motion and cinematic requests, the animation-state behaviours that make them, a waypoint
// network and the target record a machine keeps. The clown does not use them.

#include <limits>
#include <string_view>
#include <vector>

#include "src/platform/animation.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"

namespace gh {

// The state machine of a kit enemy, as far as its animation states talk to it: counted
// root-motion requests and the cinematic flag. It hands itself to its animator's links.
class ZUL_AIStateMachine : public Component {
 public:
  int rootPositionRefCount = 0;  // states that want the clip to move the body
  int rootRotationRefCount = 0;  // states that want the clip to turn the body
  bool cinematicEnabled = false;

  void AddRootMotionRequest(int rootPosition, int rootRotation);

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_AIStateMachine>& c);
};

// Base of the animation-state behaviours that reach their enemy's state machine.
class ZUL_AIStateMachineLink : public StateBehaviour {
 public:
  void stateMachine(ZUL_AIStateMachine* machine) { _stateMachine = machine; }
  ZUL_AIStateMachine* stateMachine() const { return _stateMachine.get(); }

 protected:
  Ref<ZUL_AIStateMachine> _stateMachine;
};

// While its state plays, the state's clip moves and turns the body: the request is added on
// entering and taken back on leaving.
class ZUL_RootMotionConfigurator : public ZUL_AIStateMachineLink {
 public:
  static constexpr std::string_view kTypeName = "ZUL_RootMotionConfigurator";
  int _rootPosition = 0;
  int _rootRotation = 0;
  bool _rootMotionProcessed = false;

  void OnStateEnter(Animator&, const AnimatorStateInfo&) override;
  void OnStateExit(Animator&, const AnimatorStateInfo&) override;
  static void Reflect(StructBuilder<ZUL_RootMotionConfigurator>& s);
};

// Switches the machine's cinematic flag on entering and on leaving its state.
class ZUL_CinematicEnabler : public ZUL_AIStateMachineLink {
 public:
  static constexpr std::string_view kTypeName = "ZUL_CinematicEnabler";
  bool OnEnter = false;
  bool OnExit = false;

  void OnStateEnter(Animator&, const AnimatorStateInfo&) override;
  void OnStateExit(Animator&, const AnimatorStateInfo&) override;
  static void Reflect(StructBuilder<ZUL_CinematicEnabler>& s);
};

enum class PathDisplayMode { None = 0, Connections = 1, Paths = 2 };
template <>
struct EnumTraits<PathDisplayMode> {
  static const EnumInfo& Info();
};

// The waypoints an enemy patrols, and how the editor draws them.
class ZUL_AIWaypointNetwork : public Component {
 public:
  PathDisplayMode DisplayMode = PathDisplayMode::Connections;
  int UIStart = 0;
  int UIEnd = 0;
  std::vector<Ref<Transform>> Waypoints;

  static void Reflect(ClassBuilder<ZUL_AIWaypointNetwork>& c);
};

enum class AITargetType { None = 0, Waypoint = 1, Visual_Player = 2, Visual_Light = 3, Visual_Food = 4, Audio = 5 };
template <>
struct EnumTraits<AITargetType> {
  static const EnumInfo& Info();
};

// What an enemy is after: its kind, collider, where and how far it was, and when it was seen.
struct AITarget {
  static constexpr std::string_view kTypeName = "AITarget";
  AITargetType _type = AITargetType::None;
  Ref<Collider> _collider;
  Vector3 _position;
  float _distance = std::numeric_limits<float>::infinity();
  float _time = 0;

  AITargetType type() const { return _type; }
  Collider* collider() const { return _collider.get(); }
  Vector3 position() const { return _position; }
  float distance() const { return _distance; }
  void distance(float d) { _distance = d; }
  float time() const { return _time; }

  // Stores the four values; the time is the game time now.
  void Set(AITargetType t, Collider* c, Vector3 p, float d, const Time& clock);
  void Clear();
  static void Reflect(StructBuilder<AITarget>& s);
};

}  // namespace gh
