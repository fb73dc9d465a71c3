/*
 * Keeps the playing state of sources in real time and mirrors it to a backend that makes the
 * sound. A source attaches itself to the service on first use while enabled, resolves its clip
 * name through the service's cache and starts voices. Render then advances those voices once per
 * frame, ends or wraps them, and sends fresh gain, pitch and direction to the backend. A voice
 * whose backend id is 0 goes through the same steps without backend calls. Detaching ends a
 * source's voices and drops its cached clip pointer.
 */
#include "src/platform/audio.h"

#include <algorithm>
#include <cmath>

namespace gh {

// --- Null backend ---------------------------------------------------------------------------

namespace {
// A voice id holds the slot number plus one in its low 16 bits and the slot's generation above
// them. The plus one keeps 0 free to mean no voice: slot 0 at generation 1 gives 65536 + 1 =
// 65537.
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
}  // namespace

// Takes the first slot that is not live and grows the list only when there is none. The two
// vectors grow together, so one index serves both.
VoiceId NullAudioBackend::Start(const AudioClip& clip, const VoiceParams& params, float offsetSeconds) {
  std::size_t i = 0;
  while (i < voices_.size() && voices_[i].live) ++i;
  // With 65535 live voices the next slot number plus one would be 65536, which does not fit in the
  // low 16 bits.
  if (i == kIndexMask) return 0;
  if (i == voices_.size()) {
    voices_.emplace_back();
    generations_.push_back(1);
  }
  voices_[i] = Voice{&clip, params, offsetSeconds, false, true};
  return VoiceId{generations_[i]} << kIndexBits | static_cast<VoiceId>(i + 1);
}

// Turns an id back into its slot, or null for 0, an unknown slot, a stopped voice or an id from
// the slot's earlier use. Update, Seek, SetPaused and Stop therefore ignore stale ids. The pointer
// is into voices_, so a later Start that grows the vector can invalidate it.
NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
  std::size_t i = (id & kIndexMask);
  if (i == 0 || i > voices_.size()) return nullptr;
  --i;
  if (!voices_[i].live || generations_[i] != id >> kIndexBits) return nullptr;
  return &voices_[i];
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
  return const_cast<NullAudioBackend*>(this)->Find(id);
}

const NullAudioBackend::Voice* NullAudioBackend::LiveVoice(std::size_t n) const {
  // The short circuit lets n count down on live slots alone: with slots 0 and 2 live, n = 1 skips
  // slot 0 and returns slot 2.
  for (const Voice& v : voices_)
    if (v.live && n-- == 0) return &v;
  return nullptr;
}

std::size_t NullAudioBackend::liveVoices() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.live; }));
}

void NullAudioBackend::Update(VoiceId id, const VoiceParams& params) {
  if (Voice* v = Find(id)) v->params = params;
}

void NullAudioBackend::Seek(VoiceId id, float offsetSeconds) {
  if (Voice* v = Find(id)) v->offset = offsetSeconds;
}

void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
  if (Voice* v = Find(id)) v->paused = paused;
}

// Raising the generation keeps the stopped id from matching the slot's next voice: after 65537 is
// stopped, slot 0 next hands out 2 * 65536 + 1 = 131073.
void NullAudioBackend::Stop(VoiceId id) {
  if (Voice* v = Find(id)) {
    v->live = false;
    std::size_t i = (id & kIndexMask) - 1;
    generations_[i] = static_cast<std::uint16_t>(generations_[i] + 1 == 0 ? 1 : generations_[i] + 1);
  }
}

// --- Service --------------------------------------------------------------------------------

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend) : engine_(engine), backend_(std::move(backend)) {
  // Starting capacities, not limits.
  sources_.reserve(256);
  listeners_.reserve(8);
  backend_->SetListenerGain(listenerVolume_);
  engine_.AddService(*this);
  engine_.services().audio = this;
}

// Detach removes the entry it is given, so both loops end. It also stops the voices while the
// backend still exists and clears the back pointers, so components that outlive the service do not
// reach into it.
Audio::~Audio() {
  while (!sources_.empty()) Detach(*sources_.back());
  while (!listeners_.empty()) Detach(*listeners_.back());
  engine_.RemoveService(*this);
  if (engine_.services().audio == this) engine_.services().audio = nullptr;
}

std::unique_ptr<Audio> MakeNullAudio(Engine& engine) {
  return std::make_unique<Audio>(engine, std::make_unique<NullAudioBackend>());
}

// Failures are cached as null entries, which is what limits the log to one line per name; a file
// added later is not picked up by this service. Clips sit behind unique_ptr, so their addresses
// survive later insertions.
const AudioClip* Audio::Clip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  auto clip = std::make_unique<AudioClip>();
  bool found = false;
  std::string error;
  if (LoadAudioClip(engine_.contentDir(), name, *clip, &found, &error, &cache_)) {
    backend_->Prepare(*clip);
  } else {
    if (!found)
      engine_.LogWarning("Audio: no sound named '" + std::string(name) + "' in content/audio (" + std::string(name) +
                         ".wav or .json); it stays silent");
    else
      engine_.LogError("Audio: " + error + "; the sound stays silent");
    clip.reset();
  }
  return clips_.emplace(std::string(name), std::move(clip)).first->second.get();
}

float Audio::ClipLength(std::string_view name) {
  const AudioClip* c = name.empty() ? nullptr : Clip(name);
  return c ? c->length : 0;
}

int Audio::Preload() {
  std::filesystem::path dir = engine_.contentDir() / "audio";
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const auto& p = it->path();
    if (!it->is_regular_file(ec) || (p.extension() != ".json" && p.extension() != ".wav")) continue;
    std::filesystem::path rel = std::filesystem::relative(p, dir, ec);
    // The name is the path below content/audio without its extension: ui/click.wav becomes
    // "ui/click".
    names.push_back((rel.parent_path() / rel.stem()).generic_string());
  }
  std::sort(names.begin(), names.end());
  // A .wav and a .json with the same stem give the same name, which must count once. unique
  // removes only neighbours, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  int loaded = 0;
  for (const std::string& n : names) loaded += Clip(n) != nullptr;
  return loaded;
}

void Audio::SetListenerVolume(float volume) {
  // A NaN would pass through clamp unchanged, so non-finite values become silence first.
  listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  backend_->SetListenerGain(listenerVolume_);
}

double Audio::now() const { return engine_.time().unscaledTime; }

void Audio::Attach(AudioSource& source) {
  source.audio_ = this;
  sources_.push_back(&source);
}

// Voices must end before audio_ is cleared, because EndVoice reaches the backend through it.
// Forgetting the resolved name forces a new lookup after the next attach, since the clip pointer
// belongs to this service's cache.
void Audio::Detach(AudioSource& source) {
  source.EndVoice(source.main_);
  for (auto& v : source.shots_) source.EndVoice(v);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
  source.audio_ = nullptr;
  source.resolved_ = nullptr;
  source.resolvedName_.clear();
}

void Audio::Attach(AudioListener& listener) {
  listener.audio_ = this;
  listeners_.push_back(&listener);
}

void Audio::Detach(AudioListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
  listener.audio_ = nullptr;
}

Audio::Ear Audio::CurrentEar() const {
  if (const AudioListener* l = listener())
    return {l->transform().position(), Quaternion::Inverse(l->transform().rotation())};
  return {Vector3::zero(), Quaternion::identity()};
}

// Used both at a voice's start and at each update, so the limits on the source's public fields are
// applied in one place. The fields themselves are not changed.
VoiceParams Audio::ParamsFor(const AudioSource& s, float volumeScale, bool loop, const Ear& ear) const {
  VoiceParams p;
  p.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, 0.0f) : 1.0f;
  p.loop = loop;
  float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
  float gain = s.mute ? 0.0f : volume * std::max(volumeScale, 0.0f);
  float blend = std::isfinite(s.spatialBlend) ? std::clamp(s.spatialBlend, 0.0f, 1.0f) : 0.0f;
  if (blend > 0) {
    // Logarithmic rolloff: full volume within minDistance, minDistance / distance beyond,
    // constant past maxDistance.
    Vector3 rel = ear.inverseRotation * (s.transform().position() - ear.position);
    float distance = rel.magnitude();
    // The lower bound avoids dividing by zero, and maxD is raised to minD because clamp requires
    // ordered limits.
    float minD = std::max(s.minDistance, 0.01f);
    float maxD = std::max(s.maxDistance, minD);
    float attenuation = minD / std::clamp(distance, minD, maxD);
    // Blend moves the factor from 1 to the full attenuation. With minDistance 1 and distance 4 the
    // attenuation is 0.25; at blend 0.5 the gain is multiplied by 1 - 0.75 * 0.5 = 0.625.
    gain *= 1 + (attenuation - 1) * blend;
    // Too close to the ear there is no usable direction, so straight ahead stands in.
    Vector3 from = distance > 1e-4f ? rel / distance : Vector3::forward();
    Vector3 mixed = Vector3::Lerp(Vector3::forward(), from, blend).normalized();
    // A sound directly behind at blend 0.5 cancels against straight ahead and leaves no length;
    // its true direction is used then.
    p.direction = mixed.sqrMagnitude() > 0 ? mixed : from;
  }
  p.gain = gain;
  return p;
}

void Audio::Render(Engine&) {
  const double t = now();
  const Ear ear = CurrentEar();
  for (AudioSource* s : sources_) {
    // The same pitch rule as in ParamsFor and Pause; if they differed, the kept position would
    // drift from what the backend plays. At pitch 0 a voice stays active without moving.
    const double rate = std::isfinite(s->pitch) ? std::max(s->pitch, 0.0f) : 1.0;
    auto advance = [&](AudioSource::Voice& v, bool loop, float volumeScale) {
      if (!v.active) return;
      if (!v.paused) {
        // Time is measured from the voice's own `last`, so a voice started, sought or resumed this
        // frame gains nothing for time before that. `last` stands still during a pause, and
        // UnPause resets it.
        v.position += (t - v.last) * rate;
        v.last = t;
      }
      const double length = v.clip->length;
      if (v.position >= length) {
        // The remainder keeps the overshoot: position 2.5 in a 2 second loop goes to 0.5. A zero
        // length cannot wrap, so such a voice ends even when looping.
        if (loop && length > 0) v.position = std::fmod(v.position, length);
        else return s->EndVoice(v);
      }
      if (v.id) backend_->Update(v.id, ParamsFor(*s, volumeScale, loop, ear));
    };
    advance(s->main_, s->loop, 1);
    for (auto& v : s->shots_) advance(v, false, v.volumeScale);
  }
}

// --- AudioSource ----------------------------------------------------------------------------

Audio* AudioSource::service() {
  if (audio_) return audio_;
  Audio* a = engine().services().audio;
  if (a && isActiveAndEnabled()) a->Attach(*this);
  return audio_;
}

// Requires audio_ to be set; callers go through service() first. The name is stored even when the
// lookup fails, so a missing clip is not looked up again on each Play.
const AudioClip* AudioSource::Resolve() {
  // Game code assigns `clip` freely; the lookup runs only when the name changed.
  if (clip.name != resolvedName_) {
    resolvedName_ = clip.name;
    resolved_ = clip ? audio_->Clip(clip.name) : nullptr;
  }
  return resolved_;
}

// Overwrites `v` without stopping its old backend voice, so callers run EndVoice first. Gain and
// direction are computed from the current ear, so the sound does not wait for the next Render to
// be placed. Only the main voice can loop.
void AudioSource::StartVoice(Voice& v, const AudioClip& c, float volumeScale, float offset) {
  v.clip = &c;
  v.position = offset;
  v.last = audio_->now();
  v.volumeScale = volumeScale;
  v.active = true;
  v.paused = false;
  bool isMain = &v == &main_;
  v.id = audio_->backend_->Start(c, audio_->ParamsFor(*this, volumeScale, isMain && loop, audio_->CurrentEar()), offset);
  audio_->NoteStart(*this, c, isMain && loop);
}

// The reset clears the id, so a repeated call sends nothing to the backend.
void AudioSource::EndVoice(Voice& v) {
  if (v.active && v.id && audio_) audio_->backend_->Stop(v.id);
  v = Voice{};
}

void AudioSource::Play() {
  Audio* a = service();
  if (!a) return;
  const AudioClip* c = Resolve();
  EndVoice(main_);
  // The main voice is already gone, so this resumes only paused one-shots.
  UnPause();
  float offset = startOffset_;
  // The offset is used up even when no clip can be played, so it does not leak into a later Play.
  startOffset_ = 0;
  if (!c || c->frames() == 0) return;
  StartVoice(main_, *c, 1, std::clamp(offset, 0.0f, c->length));
}

void AudioSource::Stop() {
  EndVoice(main_);
  for (auto& v : shots_) EndVoice(v);
  startOffset_ = 0;
}

void AudioSource::Pause() {
  if (!audio_) return;
  const double t = audio_->now();
  const double rate = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0;
  auto hold = [&](Voice& v) {
    if (!v.active || v.paused) return;
    // Brings the position up to now before freezing it; otherwise the time since the last Render
    // would be lost when UnPause moves `last` forward.
    v.position += (t - v.last) * rate;
    v.last = t;
    v.paused = true;
    if (v.id) audio_->backend_->SetPaused(v.id, true);
  };
  hold(main_);
  for (auto& v : shots_) hold(v);
}

void AudioSource::UnPause() {
  if (!audio_) return;
  const double t = audio_->now();
  auto resume = [&](Voice& v) {
    if (!v.active || !v.paused) return;
    v.last = t;
    v.paused = false;
    if (v.id) audio_->backend_->SetPaused(v.id, false);
  };
  resume(main_);
  for (auto& v : shots_) resume(v);
}

void AudioSource::PlayOneShot(const ResourceRef& oneShot, float volumeScale) {
  Audio* a = service();
  if (!a || !oneShot) return;
  PlayOneShot(a->Clip(oneShot.name), volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot || oneShot->frames() == 0 || !service()) return;
  // Takes the first free slot. With all eight in use, the voice furthest into its clip is cut; the
  // strict comparison keeps the lower slot on a tie.
  Voice* slot = &shots_[0];
  for (auto& v : shots_) {
    if (!v.active) {
      slot = &v;
      break;
    }
    if (v.position > slot->position) slot = &v;  // the oldest, when all are taken
  }
  EndVoice(*slot);
  StartVoice(*slot, *oneShot, std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f, 0);
}

bool AudioSource::isPlaying() const {
  if (main_.active && !main_.paused) return true;
  return std::any_of(shots_.begin(), shots_.end(), [](const Voice& v) { return v.active && !v.paused; });
}

// While playing, this is the position at the last Render, Pause or seek, and it does not move
// within a frame.
float AudioSource::time() const { return main_.active ? static_cast<float>(main_.position) : startOffset_; }

void AudioSource::SetTime(float seconds) {
  float s = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  if (main_.active) {
    s = std::min(s, main_.clip->length);
    main_.position = s;
    main_.last = audio_->now();
    if (main_.id) audio_->backend_->Seek(main_.id, s);
  } else {
    // Limited by the clip assigned at this moment, so set `clip` before the time; without a clip
    // the offset becomes 0.
    startOffset_ = std::min(s, clipLength());
  }
}

// Works on a detached source too, by asking the engine's service, and may load the clip to find
// its length.
float AudioSource::clipLength() const {
  Audio* a = audio_ ? audio_ : engine().services().audio;
  return a && clip ? a->ClipLength(clip.name) : 0;
}

void AudioSource::OnEnable() {
  if (!service()) return;
  Resolve();  // load the clip now rather than in the frame it first plays
  if (playOnAwake && clip) Play();
}

// Stop comes first because it also clears a pending start offset, which Detach leaves alone.
// OnDestroy repeats this; a second run finds no active voices and no service.
void AudioSource::OnDisable() {
  Stop();
  if (audio_) audio_->Detach(*this);
}

void AudioSource::OnDestroy() { OnDisable(); }

// PlayOneShot is overloaded, so the cast selects the version that takes a ResourceRef.
void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
  c.field<&AudioSource::clip>("clip")
      .field<&AudioSource::volume>("volume")
      .field<&AudioSource::pitch>("pitch")
      .field<&AudioSource::loop>("loop")
      .field<&AudioSource::playOnAwake>("playOnAwake")
      .field<&AudioSource::spatialBlend>("spatialBlend")
      .field<&AudioSource::minDistance>("minDistance")
      .field<&AudioSource::maxDistance>("maxDistance")
      .field<&AudioSource::mute>("mute")
      .property<&AudioSource::isPlaying>("isPlaying")
      .property<&AudioSource::time, &AudioSource::SetTime>("time")
      .method<&AudioSource::Play>("Play")
      .method<&AudioSource::Stop>("Stop")
      .method<&AudioSource::Pause>("Pause")
      .method<&AudioSource::UnPause>("UnPause")
      .method<static_cast<void (AudioSource::*)(const ResourceRef&, float)>(&AudioSource::PlayOneShot)>("PlayOneShot");
}

// --- AudioListener --------------------------------------------------------------------------

float AudioListener::volume() const {
  // Without a service the volume reads as 1, and SetVolume has no effect.
  const Audio* a = engine().services().audio;
  return a ? a->listenerVolume() : 1;
}

void AudioListener::SetVolume(float v) {
  if (Audio* a = engine().services().audio) a->SetListenerVolume(v);
}

void AudioListener::OnEnable() {
  if (Audio* a = engine().services().audio) a->Attach(*this);
}

void AudioListener::OnDisable() {
  if (audio_) audio_->Detach(*this);
}

void AudioListener::Reflect(ClassBuilder<AudioListener>& c) {
  c.property<&AudioListener::volume, &AudioListener::SetVolume>("volume");
}

void RegisterAudioComponents(ClassRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
}

}  // namespace gh
