/*
 * Plays clips through a pool of OpenAL sources made up front. Start claims a free source and
 * returns a voice id; Update, Seek, SetPaused and Stop turn the id back into its slot through Find
 * and do nothing if the id is stale. A slot stays claimed until Stop releases it, even when its
 * sound has run out. Clip data is uploaded once, by Prepare or the first Start, and shared by the
 * voices that play it.
 */
#include "src/platform/backends/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <vector>

namespace gh {

namespace {

constexpr int kMaxSources = 64;
// A voice id holds the slot's index plus one in its low 16 bits and the slot's generation above
// them. Generation 3 in slot 4 gives 3 * 65536 + 5 = 196613. The plus one keeps 0 free to mean no
// voice.
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

// Distance, panning and the listener's pose are worked out by the Audio service: every source
// is placed relative to the listener, with OpenAL's own attenuation switched off.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context, const std::vector<ALuint>& sources)
      : device_(device), context_(context) {
    for (ALuint s : sources) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
      slots_.push_back({s, 0, 1, false});
    }
  }

  ~OpenALBackend() override {
    // Sources let go of their buffers before the buffers are deleted, since OpenAL refuses to
    // delete one in use; the context and device go last.
    for (Slot& s : slots_) {
      alSourceStop(s.source);
      alSourcei(s.source, AL_BUFFER, 0);
      alDeleteSources(1, &s.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string_view name() const override { return "openal"; }

  void Prepare(const AudioClip& clip) override { Buffer(clip); }

  // Returns 0 when no slot is free or the clip has no usable buffer; the slot is then left
  // unclaimed.
  VoiceId Start(const AudioClip& clip, const VoiceParams& params, float offsetSeconds) override {
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.busy; });
    if (free == slots_.end()) return 0;
    ALuint buffer = Buffer(clip);
    if (!buffer) return 0;
    Slot& s = *free;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(s.source, params);
    alSourcef(s.source, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(s.source);
    s.buffer = buffer;
    s.busy = true;
    return VoiceId{s.generation} << kIndexBits | static_cast<VoiceId>(free - slots_.begin() + 1);
  }

  void Update(VoiceId voice, const VoiceParams& params) override {
    if (Slot* s = Find(voice)) Apply(s->source, params);
  }

  void Seek(VoiceId voice, float offsetSeconds) override {
    if (Slot* s = Find(voice)) alSourcef(s->source, AL_SEC_OFFSET, offsetSeconds);
  }

  void SetPaused(VoiceId voice, bool paused) override {
    // alSourcePlay resumes a paused source where it stood but restarts one that is playing, so
    // pass false only after a pause.
    if (Slot* s = Find(voice)) paused ? alSourcePause(s->source) : alSourcePlay(s->source);
  }

  void Stop(VoiceId voice) override {
    if (Slot* s = Find(voice)) Release(*s);
  }

  void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }

 private:
  struct Slot {
    ALuint source;
    ALuint buffer;
    std::uint16_t generation;
    bool busy;
  };

  // Null unless the slot is claimed and its generation matches, so an id kept after Stop does not
  // reach the next sound in that slot.
  Slot* Find(VoiceId id) {
    std::size_t i = id & kIndexMask;
    if (i == 0 || i > slots_.size()) return nullptr;
    Slot& s = slots_[i - 1];
    return s.busy && s.generation == id >> kIndexBits ? &s : nullptr;
  }

  void Release(Slot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.busy = false;
    s.buffer = 0;
    s.generation = static_cast<std::uint16_t>(s.generation + 1 == 0 ? 1 : s.generation + 1);
  }

  static void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, std::max(p.pitch, 1e-4f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Our frame is left-handed with +Z ahead; OpenAL's listener looks down -Z.
    alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
  }

  // Keyed by the clip's address: a clip must stay in place, with its samples unchanged, while this
  // backend lives. Failures are not stored, so a later call tries again.
  ALuint Buffer(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    if (clip.samples.empty() || (clip.channels != 1 && clip.channels != 2)) return 0;
    // Clears any older error, so the check below concerns this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      if (buffer) alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_.emplace(&clip, buffer);
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Slot> slots_;
  std::map<const AudioClip*, ALuint> buffers_;
};

}  // namespace

// Each failure undoes the steps before it; error must not be null. The loop stops at the first
// source that cannot be made, so a device with 32 voices gives a pool of 32.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    *error = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    *error = "the sound device refused a context";
    return nullptr;
  }
  alDistanceModel(AL_NONE);
  std::vector<ALuint> sources;
  alGetError();
  for (int i = 0; i < kMaxSources; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;
    sources.push_back(s);
  }
  if (sources.empty()) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    *error = "the sound device has no voices";
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context, sources);
}

std::unique_ptr<Audio> MakeOpenALAudio(Engine& engine) {
  std::string error;
  std::unique_ptr<AudioBackend> backend = MakeOpenALBackend(&error);
  if (!backend) {
    engine.LogWarning("Audio: " + error + "; running without sound");
    return MakeNullAudio(engine);
  }
  return std::make_unique<Audio>(engine, std::move(backend));
}

}  // namespace gh
