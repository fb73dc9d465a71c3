#pragma once
// Animation: the state-machine player (Animator), the clip player (Animation) and the service
// that loads their content and advances them by game time in the frame's animation pass.
//
// Set-up in the application (the service must be destroyed before its engine):
//   AnimationSystem animation(engine);   // installs itself: services().animation, frame hook
//   animation.behaviours().Register<MyBehaviour>("MyBehaviour");
//   std::string errors = animation.LoadAll();   // every clip and machine, checked up front
// Components find the service when they wake; without one they stay still and say so.
//
// Each frame the service advances every enabled player on an active object, in the order they
// woke, by the frame's game time (so the time scale slows them) times the player's speed, and
// writes the blended pose to the parts' local transforms. Parts are found when a player starts.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/animation_assets.h"
#include "src/platform/animation_pose.h"
#include "src/platform/engine.h"

namespace gh {

class AnimationSystem;

// What the service advances.
class AnimatedComponent : public Component {
 public:
  // Moves the player on by `seconds` of game time and poses its parts.
  virtual void Advance(float seconds) = 0;

 protected:
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;  // cleared by the service when it goes first
};

// ---------------------------------------------------------------------------------------------

class AnimationSystem final : public EngineService {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  StateBehaviourRegistry& behaviours() { return behaviours_; }

  // Read from content/animation/clips/NAME.json and .../machines/NAME.json once and kept. Null
  // with *error naming the file and the entry when missing or malformed.
  std::shared_ptr<const AnimationClip> Clip(std::string_view name, std::string* error);
  std::shared_ptr<const StateMachineAsset> Machine(std::string_view name, std::string* error);
  // Reads every clip and machine in the content folder; the errors, one per line, or "".
  std::string LoadAll();

  void Animate(Engine& engine) override;

  // Used by the players.
  Engine& engine() const { return engine_; }
  void Add(AnimatedComponent& c);
  void Remove(AnimatedComponent& c);

 private:
  template <class T>
  struct Loaded {
    std::shared_ptr<const T> asset;
    std::string error;
  };
  std::filesystem::path Folder(std::string_view kind) const;

  Engine& engine_;
  StateBehaviourRegistry behaviours_;
  std::map<std::string, Loaded<AnimationClip>, std::less<>> clips_;
  std::map<std::string, Loaded<StateMachineAsset>, std::less<>> machines_;
  std::vector<AnimatedComponent*> players_;  // in waking order; null while removed mid-pass
  bool advancing_ = false;
  bool hasGaps_ = false;
  std::int64_t lastFrame_ = -1;
};

// ---------------------------------------------------------------------------------------------
// The state-machine player. Parameters, states and transitions come from the machine named by
// `controller`, read when the animator wakes and again whenever the field has changed (a new
// machine starts afresh). Unknown parameter or state names are ignored with one log line each.

class Animator final : public AnimatedComponent {
 public:
  std::string controller;  // the machine's name in content/animation/machines/
  float speed = 1;         // playback speed of the whole machine

  // Parameters. The id form skips the name lookup for per-frame callers.
  int ParameterId(std::string_view name);
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const { return GetFloat(Id(name, ParameterType::Float)); }
  int GetInt(std::string_view name) const { return GetInt(Id(name, ParameterType::Int)); }
  bool GetBool(std::string_view name) const { return GetBool(Id(name, ParameterType::Bool)); }
  void SetFloat(int id, float value);
  void SetInt(int id, int value);
  void SetBool(int id, bool value);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  float GetFloat(int id) const;
  int GetInt(int id) const;
  bool GetBool(int id) const;  // a bool, or whether a trigger is set

  // States. Play switches at once; CrossFade blends into the state over `duration` seconds
  // (finishing a running transition first). Both return false for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0);
  bool CrossFade(std::string_view state, float duration);
  AnimatorStateInfo currentState() const;
  AnimatorStateInfo nextState() const;  // the state a running transition goes to
  bool IsInTransition() const { return next_ >= 0; }
  float transitionWeight() const;       // 0 to 1: how far the running transition has blended
  const StateMachineAsset* machine() const { return machine_.get(); }

  // Behaviour instances of this animator, in state order.
  template <class T>
  T* GetBehaviour() const;
  template <class T>
  void GetBehaviours(std::vector<T*>& out) const;

  // Finds the parts again (after parts were added to the tree).
  void Rebind();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Advance(float seconds) override;

  static void Reflect(ClassBuilder<Animator>& c);

 private:
  struct Param {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  void Load();
  // Not while hooks run: a reload would free the behaviours whose hook is running.
  void Ensure() {
    if (hookDepth_ == 0 && controller != loadedFor_) Load();
  }
  int Id(std::string_view name, ParameterType type) const;
  const Param* At(int id, ParameterType type) const;
  Param* At(int id, ParameterType type);
  void Warn(std::string_view what, std::string_view name) const;
  AnimatorStateInfo Info(int state, float time) const;
  bool Holds(const StateTransition& t, float before, float now) const;
  void EnterDefault();
  void Begin(int target, float duration);
  void Finish();
  void CallEnter(int state);
  void CallExit(int state, float time);
  void Pose();

  // Reflected entry points (names as the game calls them).
  void SetFloatR(std::string name, float v) { SetFloat(name, v); }
  void SetIntR(std::string name, int v) { SetInt(name, v); }
  void SetBoolR(std::string name, bool v) { SetBool(name, v); }
  void SetTriggerR(std::string name) { SetTrigger(name); }
  void ResetTriggerR(std::string name) { ResetTrigger(name); }
  float GetFloatR(std::string name) const { return GetFloat(name); }
  int GetIntR(std::string name) const { return GetInt(name); }
  bool GetBoolR(std::string name) const { return GetBool(name); }
  bool PlayR(std::string name) { return Play(name); }
  void CrossFadeR(std::string name, float duration) { CrossFade(name, duration); }
  bool IsInTransitionR() const { return IsInTransition(); }
  std::string currentStateName() const { return std::string(currentState().name); }

  std::string loadedFor_;  // the controller name the machine was read for
  std::shared_ptr<const StateMachineAsset> machine_;
  std::vector<Param> params_;
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
  std::vector<std::size_t> stateClip_;   // per state: its clip's index in the blender
  PoseBlender pose_;
  int current_ = -1;  // -1 until the default state is entered
  int next_ = -1;
  float time_ = 0;      // seconds into the current state, at the state's speed
  float nextTime_ = 0;
  float elapsed_ = 0;   // seconds of the running transition
  float duration_ = 0;
  std::uint32_t changes_ = 0;  // bumped by every state change, so hooks that change state win
  int hookDepth_ = 0;
  mutable std::vector<std::string> warned_;
};

// ---------------------------------------------------------------------------------------------
// The clip player: clips by name, each with its own time, speed, weight and wrap mode. The
// clips are read when the player wakes, and again when the default clip or the number of clips
// has changed since (then every clip starts stopped).

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
template <>
struct EnumTraits<WrapMode> {
  static const EnumInfo& Info();
};

struct AnimationState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float length = 0;  // seconds of the clip
  float speed = 1;
  float time = 0;
  float weight = 0;
  bool enabled = false;  // playing
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own loop flag
  float normalizedTime() const { return length > 0 ? time / length : 0; }

 private:
  friend class Animation;
  float fadeTarget = 0;
  float fadeRate = 0;  // weight per second
  std::size_t slot = 0;
};

// A clip of a clip player, named once (when the caller starts) for callers that play it every
// frame. It remembers where its clip was found and checks that the clip there still has its
// name, so it stays right when the player re-reads its clips or is used with another player;
// only then is the clip looked for again. Not shared between threads.
class AnimationClipHandle {
 public:
  AnimationClipHandle() = default;
  explicit AnimationClipHandle(std::string_view name) : name_(name) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }

 private:
  friend class Animation;
  std::string name_;
  mutable std::size_t index_ = 0;  // where the clip was last found
};

class Animation final : public AnimatedComponent {
 public:
  std::string clip;                // the default clip
  std::vector<std::string> clips;  // every clip the player knows
  bool playAutomatically = true;   // plays the default clip when enabled
  WrapMode wrapMode = WrapMode::Default;  // for clips without their own; Default: the clip's flag

  // Sets the mode of every clip.
  void SetWrapMode(WrapMode mode);

  // Plays the clip at full weight and stops the others. A clip that is playing goes on from
  // where it is; a stopped one starts from the beginning. False for an unknown clip.
  bool Play();
  bool Play(std::string_view name);
  // Fades the clip in and every other clip out over `fadeLength` seconds; faded-out clips stop.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  // The same by handle: for callers that play a clip every frame.
  bool Play(const AnimationClipHandle& handle);
  bool CrossFade(const AnimationClipHandle& handle, float fadeLength = 0.3f);
  bool IsPlaying(const AnimationClipHandle& handle) const;
  AnimationState* State(const AnimationClipHandle& handle);
  const AnimationState* State(const AnimationClipHandle& handle) const;
  AnimationState* operator[](std::string_view name) { return State(name); }
  // The clip's length in seconds; 0 with a log line when there is no such clip.
  float ClipLength(std::string_view name) const;
  std::span<AnimationState> states() { return states_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Advance(float seconds) override;

  static void Reflect(ClassBuilder<Animation>& c);

 private:
  bool Ensure();  // true when it (re)read the clips
  void Load();
  AnimationState* Known(std::string_view name);
  AnimationState* Known(const AnimationClipHandle& handle);
  template <class Self>
  static auto* Resolve(Self& self, const AnimationClipHandle& handle);
  bool PlayState(AnimationState& s);
  bool FadeInState(AnimationState& s, float fadeLength);
  void Warn(std::string_view what, std::string_view name) const;
  void Halt(AnimationState& s);
  void Bind();

  bool PlayR(std::string name) { return Play(name); }
  void CrossFadeR(std::string name, float fadeLength) { CrossFade(name, fadeLength); }
  bool IsPlayingR(std::string name) const { return IsPlaying(name); }
  void StopR() { Stop(); }
  float ClipLengthR(std::string name) const { return ClipLength(name); }

  std::vector<AnimationState> states_;  // made when the clips are read, never resized after
  std::string loadedClip_;
  std::size_t loadedCount_ = 0;
  bool loaded_ = false;
  PoseBlender pose_;
  mutable std::vector<std::string> warned_;
};

// Registers Animator and Animation.
void RegisterAnimationComponents(ClassRegistry& registry);

// ---------------------------------------------------------------------------------------------

template <class T>
T* Animator::GetBehaviour() const {
  for (const auto& list : behaviours_)
    for (const auto& b : list)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

template <class T>
void Animator::GetBehaviours(std::vector<T*>& out) const {
  for (const auto& list : behaviours_)
    for (const auto& b : list)
      if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
}

}  // namespace gh
