// The state-machine player.
//
// Each frame: the current state's time moves on by the frame's game time times `speed` times
// the state's speed; a running transition blends towards its target and, when its duration
// has passed, the target becomes the current state (the source's exit hooks run then). With no
// transition running, the any-state transitions are tried first, then the current state's, in
// file order; the first whose conditions hold (and whose exit time has come) starts, consuming
// the triggers it tested, and the target's enter hooks run. One transition starts per frame.
//
// Exit time: a looping state with an exit time below 1 can leave each time a loop passes that
// point; otherwise it can leave once its normalized time has reached the exit time.

#include <cmath>

#include "src/platform/animation.h"

namespace gh {

void Animator::Reflect(ClassBuilder<Animator>& c) {
  c.field<&Animator::controller>("controller")
      .field<&Animator::speed>("speed")
      .property<&Animator::currentStateName>("currentState")
      .method<&Animator::SetFloatR>("SetFloat")
      .method<&Animator::SetIntR>("SetInt")
      .method<&Animator::SetBoolR>("SetBool")
      .method<&Animator::SetTriggerR>("SetTrigger")
      .method<&Animator::ResetTriggerR>("ResetTrigger")
      .method<&Animator::GetFloatR>("GetFloat")
      .method<&Animator::GetIntR>("GetInt")
      .method<&Animator::GetBoolR>("GetBool")
      .method<&Animator::PlayR>("Play")
      .method<&Animator::CrossFadeR>("CrossFade")
      .method<&Animator::IsInTransitionR>("IsInTransition");
}

void Animator::Awake() {
  // Add sets `system_`, which Load needs to read the machine, so it must come first.
  if (AnimationSystem* system = engine().services().animation) system->Add(*this);
  Load();
}

// Clears everything before the first early return, so a failed load leaves `machine_` null, which
// the other methods test before they use any state. Parameter values, the current state and the
// behaviour instances all start afresh.
void Animator::Load() {
  // Set even when the load fails, so Ensure does not try again, and log again, every frame until
  // `controller` changes.
  loadedFor_ = controller;
  machine_.reset();
  params_.clear();
  behaviours_.clear();
  stateClip_.clear();
  pose_ = PoseBlender{};
  current_ = next_ = -1;
  time_ = nextTime_ = elapsed_ = duration_ = 0;
  ++changes_;
  if (controller.empty()) return;  // nothing to play: an animator waiting for content
  if (!system_) {
    engine().LogError("Animator on '" + gameObject().name() + "': no animation service, so machine '" + controller +
                      "' never runs");
    return;
  }
  std::string error;
  std::shared_ptr<const StateMachineAsset> machine = system_->Machine(controller, &error);
  if (!machine) {
    engine().LogError("Animator on '" + gameObject().name() + "': " + error);
    return;
  }
  machine_ = std::move(machine);
  params_.resize(machine_->parameters.size());
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const AnimatorParameter& p = machine_->parameters[i];
    // Index i here is index i in the machine's parameter list; ids and transition conditions index
    // both.
    params_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  behaviours_.resize(machine_->states.size());
  // The largest index stands for "no clip" until Rebind fills in the real ones. States without a
  // clip keep it, and Pose skips those.
  stateClip_.assign(machine_->states.size(), static_cast<std::size_t>(-1));
  for (std::size_t s = 0; s < machine_->states.size(); ++s)
    for (const BehaviourSetup& b : machine_->states[s].behaviours) behaviours_[s].push_back(MakeBehaviour(b));
}

void Animator::Start() {
  Ensure();
  if (machine_ && !pose_.bound()) Rebind();
}

void Animator::OnDestroy() {
  if (system_) system_->Remove(*this);
}

// Rebuilds the clip list in state order: states with clips A, B, A give the list A, B and the
// slots 0, 1, 0. Play state and parameters are untouched, so it can be called in the middle of a
// state.
void Animator::Rebind() {
  Ensure();
  if (!machine_) return;
  // One blender entry per distinct clip; states that share a clip share it.
  std::vector<const AnimationClip*> clips;
  for (std::size_t s = 0; s < machine_->states.size(); ++s) {
    const AnimationClip* c = machine_->states[s].clip.get();
    if (!c) continue;
    std::size_t slot = 0;
    while (slot < clips.size() && clips[slot] != c) ++slot;
    if (slot == clips.size()) clips.push_back(c);
    stateClip_[s] = slot;
  }
  std::vector<std::string> missing;
  pose_.Bind(transform(), clips, &missing);
  for (const std::string& m : missing)
    engine().LogWarning("Animator on '" + gameObject().name() + "': clip " + m + " names no part of the object");
}

// --- Parameters --------------------------------------------------------------------------------

void Animator::Warn(std::string_view what, std::string_view name) const {
  for (const std::string& w : warned_)
    if (w == name) return;
  warned_.emplace_back(name);
  engine().LogWarning("Animator on '" + gameObject().name() + "' (machine '" + controller + "'): " + std::string(what) +
                      " '" + std::string(name) + "'");
}

// The id is an index into the current machine's parameters, or -1. It must be looked up again
// after `controller` changes, since the same number may then mean another parameter. The type is
// not checked here but when the id is used.
int Animator::ParameterId(std::string_view name) {
  Ensure();
  if (!machine_) return -1;
  int id = machine_->FindParameter(name);
  if (id < 0) Warn("no parameter named", name);
  return id;
}

namespace {
// A trigger also passes as a bool, since both live in the `b` field; so GetBool can read a trigger
// and SetBool can write one. The reverse does not hold: SetTrigger on a bool is refused.
bool Fits(ParameterType have, ParameterType want) {
  return have == want || (want == ParameterType::Bool && have == ParameterType::Trigger);
}
const char* Article(ParameterType t) {
  switch (t) {
    case ParameterType::Float: return "a float";
    case ParameterType::Int: return "an int";
    case ParameterType::Bool: return "a bool";
    case ParameterType::Trigger: return "a trigger";
  }
  return "?";
}
}  // namespace

// Gives -1 for a missing or mismatched parameter, which At turns into null: setters then do
// nothing and getters return 0 or false. Being const, it does not load a changed machine, so the
// setters call Ensure first.
int Animator::Id(std::string_view name, ParameterType type) const {
  if (!machine_) return -1;
  int id = machine_->FindParameter(name);
  if (id < 0) {
    Warn("no parameter named", name);
    return -1;
  }
  ParameterType have = machine_->parameters[static_cast<std::size_t>(id)].type;
  if (!Fits(have, type)) {
    Warn(std::string("not ") + Article(type) + " parameter:", name);
    return -1;
  }
  return id;
}

void Animator::SetFloat(std::string_view name, float value) {
  Ensure();
  SetFloat(Id(name, ParameterType::Float), value);
}
void Animator::SetInt(std::string_view name, int value) {
  Ensure();
  SetInt(Id(name, ParameterType::Int), value);
}
void Animator::SetBool(std::string_view name, bool value) {
  Ensure();
  SetBool(Id(name, ParameterType::Bool), value);
}
void Animator::SetTrigger(std::string_view name) {
  Ensure();
  SetTrigger(Id(name, ParameterType::Trigger));
}
void Animator::ResetTrigger(std::string_view name) {
  Ensure();
  ResetTrigger(Id(name, ParameterType::Trigger));
}

// The int forms take ids from ParameterId; a wrong id or type is ignored.
const Animator::Param* Animator::At(int id, ParameterType type) const {
  if (!machine_ || id < 0 || static_cast<std::size_t>(id) >= params_.size()) return nullptr;
  if (!Fits(machine_->parameters[static_cast<std::size_t>(id)].type, type)) return nullptr;
  return &params_[static_cast<std::size_t>(id)];
}

Animator::Param* Animator::At(int id, ParameterType type) {
  // Shares the checks of the const form; dropping const is allowed because this object is not
  // const here.
  return const_cast<Param*>(static_cast<const Animator*>(this)->At(id, type));
}

void Animator::SetFloat(int id, float value) {
  if (Param* p = At(id, ParameterType::Float)) p->f = value;
}
void Animator::SetInt(int id, int value) {
  if (Param* p = At(id, ParameterType::Int)) p->i = value;
}
void Animator::SetBool(int id, bool value) {
  if (Param* p = At(id, ParameterType::Bool)) p->b = value;
}
void Animator::SetTrigger(int id) {
  // The flag stays set over any number of frames until a transition that tests it starts, or until
  // it is reset.
  if (Param* p = At(id, ParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(int id) {
  if (Param* p = At(id, ParameterType::Trigger)) p->b = false;
}
float Animator::GetFloat(int id) const {
  const Param* p = At(id, ParameterType::Float);
  return p ? p->f : 0.0f;
}
int Animator::GetInt(int id) const {
  const Param* p = At(id, ParameterType::Int);
  return p ? p->i : 0;
}
bool Animator::GetBool(int id) const {
  const Param* p = At(id, ParameterType::Bool);
  return p && p->b;
}

// --- States ------------------------------------------------------------------------------------

AnimatorStateInfo Animator::Info(int state, float time) const {
  AnimatorStateInfo info;
  if (!machine_ || state < 0) return info;
  const MachineState& s = machine_->states[static_cast<std::size_t>(state)];
  info.name = s.name;
  info.index = state;
  info.length = s.length();
  info.speed = s.speed;
  info.loop = s.loop();
  // Not wrapped for looping states: 3 s into a state of 2 s gives 1.5, the whole part counting
  // finished loops. `time` already includes the state's speed.
  info.normalizedTime = time / info.length;
  return info;
}

AnimatorStateInfo Animator::currentState() const {
  if (!machine_) return {};
  if (current_ < 0) return Info(machine_->defaultState, 0);  // not entered yet: the one it will enter
  return Info(current_, time_);
}

AnimatorStateInfo Animator::nextState() const { return next_ >= 0 ? Info(next_, nextTime_) : AnimatorStateInfo{}; }

float Animator::transitionWeight() const {
  if (next_ < 0) return 0;
  // A transition without a duration counts as fully blended, which also avoids dividing by zero.
  if (!(duration_ > 0)) return 1;
  return mathf::Clamp01(elapsed_ / duration_);
}

void Animator::CallEnter(int state) {
  // When a state blends into itself, `state` equals both `current_` and `next_`; testing `next_`
  // first gives the hook the time of the new run.
  AnimatorStateInfo info = Info(state, state == next_ ? nextTime_ : time_);
  // While the depth is above zero, Ensure does not load. A hook may therefore set `controller`,
  // but the new machine is read only after the hooks return, so the list walked here stays alive.
  ++hookDepth_;
  for (const auto& b : behaviours_[static_cast<std::size_t>(state)]) b->OnStateEnter(*this, info);
  --hookDepth_;
}

// Takes the time as an argument because the callers have already overwritten `time_` with that of
// the new state.
void Animator::CallExit(int state, float time) {
  AnimatorStateInfo info = Info(state, time);
  ++hookDepth_;
  for (const auto& b : behaviours_[static_cast<std::size_t>(state)]) b->OnStateExit(*this, info);
  --hookDepth_;
}

// The state is set before the hooks run, so a hook that asks for the current state, or calls Play,
// finds the machine already in it.
void Animator::EnterDefault() {
  current_ = machine_->defaultState;
  time_ = 0;
  next_ = -1;
  ++changes_;
  CallEnter(current_);
}

void Animator::Begin(int target, float duration) {
  next_ = target;
  nextTime_ = 0;
  elapsed_ = 0;
  duration_ = duration;
  // Remembers the count after this change. If an enter hook calls Play, the count moves on and the
  // rest of this call is dropped, so it cannot finish a transition that is no longer running.
  const std::uint32_t mark = ++changes_;
  CallEnter(target);
  if (changes_ != mark) return;  // a hook sent the machine elsewhere
  // With no duration the switch completes within this call, so the target's enter hooks run before
  // the source's exit hooks, as they do in a timed transition.
  if (!(duration > 0)) Finish();
}

void Animator::Finish() {
  const int from = current_;
  const float fromTime = time_;
  current_ = next_;
  // The target keeps the time it gathered during the blend, so its motion does not jump when it
  // becomes the current state.
  time_ = nextTime_;
  next_ = -1;
  elapsed_ = duration_ = 0;
  ++changes_;
  CallExit(from, fromTime);
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  Ensure();
  if (!machine_) return false;
  const int target = machine_->FindState(state);
  if (target < 0) {
    Warn("no state named", state);
    return false;
  }
  // Turns the normalized time into seconds: 0.5 in a state of 2 s starts at 1 s. Infinity and NaN
  // count as 0, since they would stay in `time_` for good.
  const float time = (std::isfinite(normalizedTime) ? normalizedTime : 0) * machine_->states[static_cast<std::size_t>(target)].length();
  // No hooks run in this case. During a transition even a call for the current state takes the
  // full path below, which ends the blend and runs the exit and enter hooks.
  if (target == current_ && next_ < 0) {
    time_ = time;  // already there: only the time moves
    return true;
  }
  // Saved because the new state is put in place before the exit hooks run. Unlike a transition,
  // Play runs exits first, the incoming state's before the current one's, and then the enter.
  const int oldCurrent = current_, oldNext = next_;
  const float oldTime = time_, oldNextTime = nextTime_;
  current_ = target;
  time_ = time;
  next_ = -1;
  elapsed_ = duration_ = 0;
  const std::uint32_t mark = ++changes_;
  if (oldNext >= 0) CallExit(oldNext, oldNextTime);
  // Before the first Advance there is no current state, so nothing exits and the default state is
  // never entered.
  if (oldCurrent >= 0) CallExit(oldCurrent, oldTime);
  // An exit hook that changed the state has already chosen where the machine goes, so the enter
  // hooks of this target are left out.
  if (changes_ == mark) CallEnter(target);
  return true;
}

bool Animator::CrossFade(std::string_view state, float duration) {
  Ensure();
  if (!machine_) return false;
  const int target = machine_->FindState(state);
  if (target < 0) {
    Warn("no state named", state);
    return false;
  }
  // Before any state is entered there is nothing to blend from, so the target starts at once.
  if (!(duration > 0) || current_ < 0) return Play(state);
  // Only one transition can be held at a time, so the running one is completed first and its
  // target becomes the source of the new blend.
  if (next_ >= 0) Finish();
  Begin(target, duration);
  return true;
}

// All conditions must hold, and an empty list holds. It only reads: triggers are cleared in
// Advance once a transition is chosen, so one that fails on a later condition uses up nothing.
bool Animator::Holds(const StateTransition& t, float before, float now) const {
  for (const TransitionCondition& c : t.conditions) {
    const Param& p = params_[static_cast<std::size_t>(c.parameter)];
    const bool isInt = machine_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Int;
    const float number = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = p.b; break;
      case ConditionMode::IfNot: ok = !p.b; break;
      case ConditionMode::Greater: ok = number > c.threshold; break;
      case ConditionMode::Less: ok = number < c.threshold; break;
      // Equality works on the int value, with the threshold cut to a whole number, while Greater
      // and Less compare as floats.
      case ConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEqual: ok = p.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  if (!t.hasExitTime) return true;
  // With an exit time of 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) =
  // 0, so it holds. The step to 1.9 gives 1 against 1, and the next chance comes at 2.75.
  if (machine_->states[static_cast<std::size_t>(current_)].loop() && t.exitTime < 1)
    return std::floor(now - t.exitTime) > std::floor(before - t.exitTime);  // passed the point this frame
  return now >= t.exitTime;
}

void Animator::Advance(float seconds) {
  Ensure();
  if (!machine_) return;
  if (!pose_.bound()) Rebind();
  if (current_ < 0) EnterDefault();
  const float step = seconds * speed;
  const MachineState& state = machine_->states[static_cast<std::size_t>(current_)];
  // Taken before the time moves, because Holds needs both ends of the step to tell whether an exit
  // point was passed.
  const float before = time_ / state.length();
  time_ += step * state.speed;
  if (next_ >= 0) {
    nextTime_ += step * machine_->states[static_cast<std::size_t>(next_)].speed;
    elapsed_ += step;
    // Time beyond the duration is not lost, as `nextTime_` has already moved by the whole step. No
    // new transition is looked for in the frame that finishes one.
    if (elapsed_ >= duration_) Finish();
  } else {
    const float now = time_ / state.length();
    const StateTransition* fire = nullptr;
    // An any-state transition into the current state is skipped unless it allows that; otherwise a
    // bool left true would restart the state again and again.
    for (const StateTransition& t : machine_->anyState)
      if ((t.target != current_ || t.canTransitionToSelf) && Holds(t, before, now)) {
        fire = &t;
        break;
      }
    if (!fire)
      for (const StateTransition& t : state.transitions)
        if (Holds(t, before, now)) {
          fire = &t;
          break;
        }
    if (fire) {
      // Cleared before Begin runs the enter hooks, so a trigger set by a hook survives for a later
      // frame. Triggers this transition did not test stay set.
      for (const TransitionCondition& c : fire->conditions)
        if (machine_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
          params_[static_cast<std::size_t>(c.parameter)].b = false;  // a trigger is used up by the transition it fires
      Begin(fire->target, fire->duration);
    }
  }
  // Comes after the state changes, so a switch made in this frame, by a transition or by a hook,
  // is already in the pose.
  Pose();
}

void Animator::Pose() {
  if (current_ < 0) return;
  auto layer = [&](int s, float time, float weight) {
    const MachineState& st = machine_->states[static_cast<std::size_t>(s)];
    if (!st.clip) return;
    const float len = st.clip->length;
    const float t = st.clip->loop ? mathf::Repeat(time, len) : mathf::Clamp(time, 0.0f, len);
    pose_.Add(stateClip_[static_cast<std::size_t>(s)], t, weight);
  };
  pose_.Begin();
  const float w = transitionWeight();
  // The two weights add up to 1: after 0.1 s of a 0.4 s transition the current state has 0.75 and
  // the next 0.25.
  layer(current_, time_, next_ >= 0 ? 1 - w : 1);
  if (next_ >= 0) layer(next_, nextTime_, w);
  pose_.Apply();
}

}  // namespace gh
