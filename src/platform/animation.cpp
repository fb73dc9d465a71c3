/*
 * Loads animation clips and state machines from JSON files, keeps them by name, moves the
 * registered players on once per frame, and plays clips by name with fades and wrap modes. A clip
 * player joins the service in Awake, takes its clips from the service's cache in Load and leaves
 * in OnDestroy. Playing or fading a clip only changes that clip's flags, time, weight and fade;
 * the parts move in the next Advance, which feeds the blender between Begin and Apply. Ensure
 * re-reads the clips after the player's fields change, which drops all play state and the binding
 * to the parts.
 */
#include "src/platform/animation.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace gh {

namespace {

// Names become file names below the content folder: nothing that climbs out of it.
bool SafeName(std::string_view n) {
  // A leading slash would make the joined path absolute and drop the content folder. Slashes
  // further in are allowed, so "a/b" names a file in a subfolder, while ".." is refused anywhere,
  // even in "a..b".
  return !n.empty() && n.front() != '/' && n.find("..") == std::string_view::npos &&
         n.find('\\') == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

// False only when the file cannot be opened, and `out` is then untouched. An empty file reads as
// an empty string and true.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Stems of the .json files of a folder, sorted so that checks report in a fixed order.
std::vector<std::string> JsonStems(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  // With the error code, a missing folder gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The service

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.AddService(*this);
  engine_.services().animation = this;
}

AnimationSystem::~AnimationSystem() {
  // Players may outlive the service, so each one loses its pointer here; their OnDestroy then
  // skips Remove.
  for (AnimatedComponent* p : players_)
    if (p) p->system_ = nullptr;
  engine_.RemoveService(*this);
  if (engine_.services().animation == this) engine_.services().animation = nullptr;
}

std::filesystem::path AnimationSystem::Folder(std::string_view kind) const {
  return engine_.contentDir() / "animation" / std::string(kind);
}

// Failures are cached like successes: a bad name or file is tried once, and later calls return
// null with the same error text. A file changed on disk is therefore not picked up while this
// service lives.
std::shared_ptr<const AnimationClip> AnimationSystem::Clip(std::string_view name, std::string* error) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Loaded<AnimationClip> l;
    std::filesystem::path file = Folder("clips") / (std::string(name) + ".json");
    std::string text;
    if (!SafeName(name)) l.error = "'" + std::string(name) + "' is not a clip name";
    else if (!ReadFile(file, text)) l.error = file.string() + ": no such clip";
    else l.asset = ParseClip(text, file.string(), name, &l.error);
    it = clips_.emplace(std::string(name), std::move(l)).first;
  }
  if (!it->second.asset && error) *error = it->second.error;
  return it->second.asset;
}

std::shared_ptr<const StateMachineAsset> AnimationSystem::Machine(std::string_view name, std::string* error) {
  auto it = machines_.find(name);
  if (it == machines_.end()) {
    Loaded<StateMachineAsset> l;
    std::filesystem::path file = Folder("machines") / (std::string(name) + ".json");
    std::string text;
    if (!SafeName(name)) {
      l.error = "'" + std::string(name) + "' is not a state machine name";
    } else if (!ReadFile(file, text)) {
      l.error = file.string() + ": no such state machine";
    } else {
      // The machine's clips come through the same cache, so a clip named by two states is one
      // shared object. Animator::Rebind relies on that when it compares clips by pointer.
      ClipLookup clips = [this](std::string_view n, std::string* e) { return Clip(n, e); };
      l.asset = ParseStateMachine(text, file.string(), name, clips, behaviours_, &l.error);
    }
    it = machines_.emplace(std::string(name), std::move(l)).first;
  }
  if (!it->second.asset && error) *error = it->second.error;
  return it->second.asset;
}

// Goes on after a failure, so one call reports every file that fails. The results stay cached for
// the players.
std::string AnimationSystem::LoadAll() {
  std::string errors;
  auto note = [&](const std::string& e) {
    if (e.empty()) return;
    if (!errors.empty()) errors += '\n';
    errors += e;
  };
  for (const std::string& n : JsonStems(Folder("clips"))) {
    std::string e;
    if (!Clip(n, &e)) note(e);
  }
  for (const std::string& n : JsonStems(Folder("machines"))) {
    std::string e;
    if (!Machine(n, &e)) note(e);
  }
  return errors;
}

void AnimationSystem::Add(AnimatedComponent& c) {
  // Adding a player again keeps its place in the waking order and never lists it twice, which
  // would advance it twice a frame.
  if (std::find(players_.begin(), players_.end(), &c) == players_.end()) players_.push_back(&c);
  c.system_ = this;
}

void AnimationSystem::Remove(AnimatedComponent& c) {
  c.system_ = nullptr;
  auto it = std::find(players_.begin(), players_.end(), &c);
  if (it == players_.end()) return;
  // Erasing here would shift the rest under the running index: with A, B, C and A removing itself
  // at index 0, B would slide to 0 and the pass would go on with C. A null entry keeps the places
  // until the pass ends.
  if (advancing_) {
    *it = nullptr;  // the pass is walking the list; closed up after it
    hasGaps_ = true;
  } else {
    players_.erase(it);
  }
}

void AnimationSystem::Animate(Engine& engine) {
  // Added to the engine twice by mistake, the players still move once per frame.
  if (engine.time().frameCount == lastFrame_) return;
  lastFrame_ = engine.time().frameCount;
  const float dt = engine.time().deltaTime();
  advancing_ = true;
  // Players woken by a hook during this pass move from the next frame on.
  const std::size_t n = players_.size();
  // Walks by index because a player added during the pass can reallocate the vector, which would
  // invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    AnimatedComponent* p = players_[i];
    if (p && p->isActiveAndEnabled()) p->Advance(dt);
  }
  advancing_ = false;
  if (hasGaps_) {
    players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
    hasGaps_ = false;
  }
}

// ---------------------------------------------------------------------------------------------
// The clip player

const EnumInfo& EnumTraits<WrapMode>::Info() {
  // The numbers must match the order of the enumerators in WrapMode, from Default as 0 to
  // ClampForever as 4.
  static const EnumInfo info{
      "WrapMode", {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 3}, {"ClampForever", 4}}};
  return info;
}

// Play, CrossFade, Stop and IsPlaying are overloaded, so the wrappers ending in R give the
// reflection one plain signature each.
void Animation::Reflect(ClassBuilder<Animation>& c) {
  c.field<&Animation::clip>("clip")
      .field<&Animation::clips>("clips")
      .field<&Animation::playAutomatically>("playAutomatically")
      .field<&Animation::wrapMode>("wrapMode")
      .property<&Animation::isPlaying>("isPlaying")
      .method<&Animation::PlayR>("Play")
      .method<&Animation::CrossFadeR>("CrossFade")
      .method<&Animation::StopR>("Stop")
      .method<&Animation::IsPlayingR>("IsPlaying")
      .method<&Animation::ClipLengthR>("ClipLength");
}

// Logs once per name for the life of the player. The list is keyed by the name alone, whatever the
// message, and a re-read does not clear it.
void Animation::Warn(std::string_view what, std::string_view name) const {
  for (const std::string& w : warned_)
    if (w == name) return;
  warned_.emplace_back(name);
  engine().LogWarning("Animation on '" + gameObject().name() + "': " + std::string(what) + " '" + std::string(name) + "'");
}

void Animation::Awake() {
  // Add must come before Load, which reads the clips through the `system_` pointer that Add sets.
  if (AnimationSystem* system = engine().services().animation) system->Add(*this);
  Load();
}

// A re-read rebuilds `states_`, so AnimationState pointers obtained earlier are dead once this
// returns true. Callers that keep something between frames should keep a name or an
// AnimationClipHandle.
bool Animation::Ensure() {
  if (loaded_ && clip == loadedClip_ && clips.size() == loadedCount_) return false;
  Load();
  return true;
}

void Animation::Load() {
  // Recorded before any clip is read, because State and Play below come back through Ensure and
  // would otherwise start Load again without end. It also means a failed read is logged once, not
  // every frame.
  loaded_ = true;
  loadedClip_ = clip;
  loadedCount_ = clips.size();
  states_.clear();
  pose_ = PoseBlender{};
  if (clips.empty() && clip.empty()) return;
  if (!system_) {
    engine().LogError("Animation on '" + gameObject().name() + "': no animation service, so its clips never play");
    return;
  }
  auto add = [&](const std::string& name) {
    // A repeated name is skipped, so names in `states_` are unique and the default clip is not
    // added twice.
    if (name.empty() || State(name)) return;
    std::string error;
    std::shared_ptr<const AnimationClip> c = system_->Clip(name, &error);
    if (!c) {
      engine().LogError("Animation on '" + gameObject().name() + "': clip '" + name + "' cannot be used: " + error);
      return;
    }
    AnimationState st;
    st.name = name;
    st.clip = std::move(c);
    st.length = st.clip->length;
    // The slot equals the index in `states_`; Bind lists the clips in that order, so Advance can
    // hand the slot straight to the blender.
    st.slot = states_.size();
    states_.push_back(std::move(st));
  };
  states_.reserve(clips.size() + 1);
  for (const std::string& name : clips) add(name);
  add(clip);  // the default clip belongs to the player even when the list leaves it out
  // Clips given after the player was enabled (a player added by code) play as if it had just been.
  if (playAutomatically && isActiveAndEnabled() && State(clip)) Play(clip);
}

void Animation::Start() {
  Ensure();
  if (!pose_.bound()) Bind();
}

void Animation::OnEnable() {
  Ensure();
  // Load may have started the default clip already, and a player disabled in mid-clip still has it
  // enabled; in both cases it goes on rather than starting over.
  if (playAutomatically && !clip.empty() && !isPlaying() && State(clip)) Play(clip);
}

void Animation::OnDestroy() {
  if (system_) system_->Remove(*this);
}

void Animation::Bind() {
  std::vector<const AnimationClip*> list;
  list.reserve(states_.size());
  for (const AnimationState& s : states_) list.push_back(s.clip.get());
  std::vector<std::string> missing;
  pose_.Bind(transform(), list, &missing);
  for (const std::string& m : missing)
    engine().LogWarning("Animation on '" + gameObject().name() + "': clip " + m + " names no part of the object");
}

AnimationState* Animation::State(std::string_view name) {
  Ensure();
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

// Being const, this cannot re-read: it sees the clips as last read, even if the fields have
// changed since.
const AnimationState* Animation::State(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

AnimationState* Animation::Known(std::string_view name) {
  Ensure();
  AnimationState* s = State(name);
  if (!s) Warn("no clip named", name);
  return s;
}

// The clip at the handle's remembered place when it still has the name, else found by name
// (and remembered). The clips never move while they are kept, so this is one comparison
// until they are re-read.
template <class Self>
auto* Animation::Resolve(Self& self, const AnimationClipHandle& handle) {
  auto& states = self.states_;
  using StatePtr = decltype(&states[0]);
  // The index is checked against the size first, since a handle may come from a player with more
  // clips. For example, index 4 used on a player with three clips falls through to the search.
  if (handle.index_ < states.size() && states[handle.index_].name == handle.name_) return &states[handle.index_];
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == handle.name_) {
      handle.index_ = i;
      return &states[i];
    }
  return static_cast<StatePtr>(nullptr);
}

AnimationState* Animation::State(const AnimationClipHandle& handle) {
  Ensure();
  return Resolve(*this, handle);
}

const AnimationState* Animation::State(const AnimationClipHandle& handle) const { return Resolve(*this, handle); }

AnimationState* Animation::Known(const AnimationClipHandle& handle) {
  AnimationState* s = State(handle);
  if (!s) Warn("no clip named", handle.name());
  return s;
}

float Animation::ClipLength(std::string_view name) const {
  if (const AnimationState* s = State(name)) return s->length;
  Warn("no clip named", name);
  return 0;
}

void Animation::SetWrapMode(WrapMode mode) {
  Ensure();
  wrapMode = mode;
  // This overwrites modes set on single clips, so a clip that needs its own mode must get it after
  // this call.
  for (AnimationState& s : states_) s.wrapMode = WrapMode::Default;  // they follow the player's mode
}

// Resets time, weight and fade but leaves the clip's speed and wrap mode, which hold for its next
// run.
void Animation::Halt(AnimationState& s) {
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeTarget = 0;
  s.fadeRate = 0;
}

bool Animation::Play() {
  if (clip.empty()) {
    Warn("no default clip to play", gameObject().name());
    return false;
  }
  return Play(clip);
}

bool Animation::Play(std::string_view name) {
  AnimationState* s = Known(name);
  return s && PlayState(*s);
}

bool Animation::Play(const AnimationClipHandle& handle) {
  AnimationState* s = Known(handle);
  return s && PlayState(*s);
}

// Also ends any fade: the others halt at once, and this clip jumps to full weight from wherever
// its fade had got to.
bool Animation::PlayState(AnimationState& s) {
  for (AnimationState& o : states_)
    if (&o != &s && o.enabled) Halt(o);
  if (!s.enabled) {
    s.enabled = true;
    s.time = 0;
  }
  s.weight = 1;
  s.fadeTarget = 1;
  s.fadeRate = 0;
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* s = Known(name);
  return s && FadeInState(*s, fadeLength);
}

bool Animation::CrossFade(const AnimationClipHandle& handle, float fadeLength) {
  AnimationState* s = Known(handle);
  return s && FadeInState(*s, fadeLength);
}

bool Animation::FadeInState(AnimationState& s, float fadeLength) {
  // Written as a negation so that a NaN length, like zero or less, switches at once instead of
  // giving a useless rate.
  if (!(fadeLength > 0)) return PlayState(s);
  // A fixed rate, so that asking again every frame neither restarts nor stalls the fade.
  const float rate = 1.0f / fadeLength;
  for (AnimationState& o : states_) {
    if (&o == &s || !o.enabled) continue;
    o.fadeTarget = 0;
    o.fadeRate = rate;
  }
  // A clip still fading out is enabled, so it turns round from its present time and weight. With a
  // fade of 0.25 s the rate is 4 per second, and a clip caught at weight 0.6 is back at 1 after
  // 0.1 s.
  if (!s.enabled) {
    s.enabled = true;
    s.time = 0;
    s.weight = 0;
  }
  s.fadeTarget = 1;
  s.fadeRate = rate;
  return true;
}

void Animation::Stop() {
  Ensure();
  for (AnimationState& s : states_) Halt(s);
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = Known(name)) Halt(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = State(name);
  if (!s) Warn("no clip named", name);
  return s && s->enabled;
}

bool Animation::IsPlaying(const AnimationClipHandle& handle) const {
  const AnimationState* s = State(handle);
  if (!s) Warn("no clip named", handle.name());
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

void Animation::Advance(float seconds) {
  Ensure();
  // A re-read replaces the blender with an unbound one, so the parts are found again here and not
  // only in Start.
  if (!pose_.bound()) Bind();
  pose_.Begin();
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += seconds * s.speed;
    if (s.weight != s.fadeTarget) {
      s.weight = mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeRate * seconds);
      // Only a clip that was fading out stops here; one fading in has a target of 1. It adds
      // nothing to this frame's pose.
      if (s.weight <= 0 && s.fadeTarget <= 0) {
        Halt(s);
        continue;
      }
    }
    // The clip's own mode comes first, then the player's, and last the loop flag stored in the
    // clip.
    WrapMode wrap = s.wrapMode != WrapMode::Default ? s.wrapMode : wrapMode;
    if (wrap == WrapMode::Default) wrap = s.clip->loop ? WrapMode::Loop : WrapMode::Once;
    float t = mathf::Clamp(s.time, 0.0f, s.length);
    bool finished = false;
    switch (wrap) {
      case WrapMode::Loop: t = mathf::Repeat(s.time, s.length); break;
      case WrapMode::PingPong: t = mathf::PingPong(s.time, s.length); break;
      case WrapMode::ClampForever: break;
      // For a clip of 2 s at time 2.1, `t` is clamped to 2 and `finished` becomes true. At
      // negative speed the end is time 0 instead.
      default: finished = s.speed >= 0 ? s.time >= s.length : s.time <= 0; break;
    }
    // Must come before Halt, which zeroes the weight, or the last frame of a finished clip would
    // never be posed.
    pose_.Add(s.slot, t, s.weight);
    if (finished) Halt(s);  // its last pose stays on the parts
  }
  pose_.Apply();
}

void RegisterAnimationComponents(ClassRegistry& registry) {
  registry.Register<Animator>("Animator");
  registry.Register<Animation>("Animation");
}

}  // namespace gh
