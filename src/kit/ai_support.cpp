/*
 * Ties an enemy's animation states to its state machine, and describes these types to reflection.
 * At start the machine hands itself to the link behaviours its animator returns. From then on,
 * entering or leaving a state changes the machine's root-motion counts or cinematic flag through
 * that link; a behaviour with no machine does nothing. The target record stands apart and is
 * filled or emptied as a whole.
 */
#include "src/kit/ai_support.h"

#include "src/kit/components.h"

namespace gh {

const EnumInfo& EnumTraits<PathDisplayMode>::Info() {
  // Built on the first call and kept, so the returned reference stays valid. The names and numbers
  // repeat the enum by hand and must change with it.
  static const EnumInfo info{"PathDisplayMode", {{"None", 0}, {"Connections", 1}, {"Paths", 2}}};
  return info;
}

const EnumInfo& EnumTraits<AITargetType>::Info() {
  static const EnumInfo info{"AITargetType",
                             {{"None", 0}, {"Waypoint", 1}, {"Visual_Player", 2}, {"Visual_Light", 3},
                              {"Visual_Food", 4}, {"Audio", 5}}};
  return info;
}

// --- The machine ----------------------------------------------------------------------------

void ZUL_AIStateMachine::Reflect(ClassBuilder<ZUL_AIStateMachine>& c) {
  c.field<&ZUL_AIStateMachine::rootPositionRefCount>("rootPositionRefCount")
      .field<&ZUL_AIStateMachine::rootRotationRefCount>("rootRotationRefCount")
      .field<&ZUL_AIStateMachine::cinematicEnabled>("cinematicEnabled")
      .method<&ZUL_AIStateMachine::AddRootMotionRequest>("AddRootMotionRequest");
}

// The arguments are changes, not new values. Counting lets overlapping states share the machine:
// two states asking for 1 each take the count through 1, 2, 1, 0, so the request lasts until the
// second one leaves.
void ZUL_AIStateMachine::AddRootMotionRequest(int rootPosition, int rootRotation) {
  rootPositionRefCount += rootPosition;
  rootRotationRefCount += rootRotation;
}

void ZUL_AIStateMachine::Start() {
  Animator* animator = gameObject().GetComponent<Animator>();
  if (!animator) return;
  std::vector<ZUL_AIStateMachineLink*> links;  // once, at start
  animator->GetBehaviours(links);
  for (ZUL_AIStateMachineLink* link : links) link->stateMachine(this);
}

// --- State behaviours -----------------------------------------------------------------------

void ZUL_RootMotionConfigurator::Reflect(StructBuilder<ZUL_RootMotionConfigurator>& s) {
  s.field<&ZUL_RootMotionConfigurator::_rootPosition>("_rootPosition")
      .field<&ZUL_RootMotionConfigurator::_rootRotation>("_rootRotation")
      .field<&ZUL_RootMotionConfigurator::_rootMotionProcessed>("_rootMotionProcessed");
}

void ZUL_RootMotionConfigurator::OnStateEnter(Animator&, const AnimatorStateInfo&) {
  ZUL_AIStateMachine* machine = stateMachine();
  if (!machine) return;
  machine->AddRootMotionRequest(_rootPosition, _rootRotation);
  // Remembers that the request reached the machine. Without it, a state entered before the link
  // was set and left after it would take back a request it never added.
  _rootMotionProcessed = true;
}

void ZUL_RootMotionConfigurator::OnStateExit(Animator&, const AnimatorStateInfo&) {
  ZUL_AIStateMachine* machine = stateMachine();
  if (!machine || !_rootMotionProcessed) return;
  // Subtracts the fields as they are now, so they must not change while the state plays: in with 1
  // and out with 2 would leave the count at -1.
  machine->AddRootMotionRequest(-_rootPosition, -_rootRotation);
  _rootMotionProcessed = false;
}

void ZUL_CinematicEnabler::Reflect(StructBuilder<ZUL_CinematicEnabler>& s) {
  s.field<&ZUL_CinematicEnabler::OnEnter>("OnEnter").field<&ZUL_CinematicEnabler::OnExit>("OnExit");
}

void ZUL_CinematicEnabler::OnStateEnter(Animator&, const AnimatorStateInfo&) {
  // A plain overwrite, not a count: when states overlap, the last one to write decides the flag.
  if (ZUL_AIStateMachine* machine = stateMachine()) machine->cinematicEnabled = OnEnter;
}

void ZUL_CinematicEnabler::OnStateExit(Animator&, const AnimatorStateInfo&) {
  if (ZUL_AIStateMachine* machine = stateMachine()) machine->cinematicEnabled = OnExit;
}

void RegisterKitStateBehaviours(StateBehaviourRegistry& registry) {
  registry.Register<ZUL_RootMotionConfigurator>("ZUL_RootMotionConfigurator");
  registry.Register<ZUL_CinematicEnabler>("ZUL_CinematicEnabler");
}

// --- Waypoints and targets ------------------------------------------------------------------

void ZUL_AIWaypointNetwork::Reflect(ClassBuilder<ZUL_AIWaypointNetwork>& c) {
  c.field<&ZUL_AIWaypointNetwork::DisplayMode>("DisplayMode")
      .field<&ZUL_AIWaypointNetwork::UIStart>("UIStart")
      .field<&ZUL_AIWaypointNetwork::UIEnd>("UIEnd")
      .field<&ZUL_AIWaypointNetwork::Waypoints>("Waypoints");
}

void AITarget::Reflect(StructBuilder<AITarget>& s) {
  s.field<&AITarget::_type>("_type")
      .field<&AITarget::_collider>("_collider")
      .field<&AITarget::_position>("_position")
      .field<&AITarget::_distance>("_distance")
      .field<&AITarget::_time>("_time");
}

void AITarget::Set(AITargetType t, Collider* c, Vector3 p, float d, const Time& clock) {
  _type = t;
  _collider = c;
  _position = p;
  _distance = d;
  _time = static_cast<float>(clock.time);
}

void AITarget::Clear() {
  _type = AITargetType::None;
  _collider = {};
  _position = Vector3::zero();
  // Infinity, so that any finite distance compares as nearer than an empty target; 0 would make it
  // the nearest of all.
  _distance = std::numeric_limits<float>::infinity();
  _time = 0;
}

}  // namespace gh
