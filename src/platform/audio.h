#pragma once
// Audio: the service game code reaches as engine.services().audio, the AudioSource and
// AudioListener components, and the backend interface that turns voices into sound.
//
// Playing state is kept here, not in the backend, so a run without a sound device (the null
// backend) reports exactly what a run with one does. Playback follows real time, as sound
// does: each frame advances every playing sound by the frame's unscaled time times its source's
// pitch, whatever the time scale. A sound started during a frame starts at that frame's time;
// a non-looping sound stops being isPlaying in the first frame (at the render point) by which
// its clip's length divided by the pitch has passed. Code that waits for a clip in game time
// sees the same end only at time scale 1.
//
// Clips are loaded by name from content/audio/ on first use (see audio_clip.h) and cached. A
// missing or bad clip is silent: one log line per name, and a length of 0.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/audio_clip.h"
#include "src/platform/engine.h"
#include "src/platform/file_cache.h"
#include "src/platform/sound_starts.h"

namespace gh {

class AudioSource;
class AudioListener;

// --- Backend --------------------------------------------------------------------------------

using VoiceId = std::uint32_t;  // 0: no voice

struct VoiceParams {
  float gain = 1;   // source volume, volume scale and distance attenuation; not the listener volume
  float pitch = 1;  // playback rate, >= 0
  bool loop = false;
  // Where the sound comes from, as a unit vector in the listener's frame (+X right, +Y up, +Z
  // ahead). A 2D sound comes from straight ahead. Distance is already in `gain`.
  Vector3 direction = Vector3::forward();
};

// Plays voices: one clip each, started, changed, paused and stopped by the Audio service.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // A clip entered the cache (where it stays): upload it now rather than at its first play.
  virtual void Prepare(const AudioClip&) {}
  // 0 when no voice is free: the sound is then silent, its state is kept all the same.
  virtual VoiceId Start(const AudioClip& clip, const VoiceParams& params, float offsetSeconds) = 0;
  virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void Seek(VoiceId voice, float offsetSeconds) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetListenerGain(float gain) = 0;
};

// No sound: keeps what each voice was told, for headless runs and tests.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    const AudioClip* clip = nullptr;
    VoiceParams params;
    float offset = 0;  // where it was last started or sought
    bool paused = false;
    bool live = false;
  };
  NullAudioBackend() { voices_.reserve(64); }
  std::string_view name() const override { return "null"; }
  VoiceId Start(const AudioClip& clip, const VoiceParams& params, float offsetSeconds) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void Seek(VoiceId voice, float offsetSeconds) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Stop(VoiceId voice) override;
  void SetListenerGain(float gain) override { listenerGain_ = gain; }

  const Voice* voice(VoiceId id) const;  // null when not live
  const Voice* LiveVoice(std::size_t n) const;  // the n-th live voice, in slot order; null past the end
  std::size_t liveVoices() const;
  float listenerGain() const { return listenerGain_; }

 private:
  Voice* Find(VoiceId id);
  std::vector<Voice> voices_;
  std::vector<std::uint16_t> generations_;
  float listenerGain_ = 1;
};

// --- The service ----------------------------------------------------------------------------

// Registers itself with the engine (as a frame service and as services().audio) and
// unregisters when destroyed; create it after the engine and destroy it before.
class Audio final : public EngineService {
 public:
  Audio(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  AudioBackend& backend() { return *backend_; }

  // The clip of that name, loaded and cached on first use; null when missing or bad (logged
  // once per name). Keep the pointer: it stays valid as long as this service.
  const AudioClip* Clip(std::string_view name);
  float ClipLength(std::string_view name);  // seconds; 0 when missing
  // Loads every clip in content/audio/ (so no frame renders one later); returns how many loaded.
  int Preload();
  // Where rendered sound recipes are kept between runs (none by default).
  void SetCache(FileCache cache) { cache_ = std::move(cache); }

  // The global listener volume, 0..1 (scales every sound).
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  // The listener that hears: the most recently enabled AudioListener; null when none (sounds
  // are then heard from the world origin).
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  // Advances playing state by the frame's real time and updates the voices.
  void Render(Engine& engine) override;

  // Starts of the watched clips (sound_starts.h), for one reader to drain each frame.
  void ReportStartsOf(const AudioClip* clip);
  void StopReportingStarts();  // forgets the watched clips and what was queued
  SoundStartQueue& startedSounds() { return starts_; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Ear {
    Vector3 position;
    Quaternion inverseRotation;
  };
  void Attach(AudioSource& source);
  void Detach(AudioSource& source);
  void Attach(AudioListener& listener);
  void Detach(AudioListener& listener);
  Ear CurrentEar() const;
  VoiceParams ParamsFor(const AudioSource& source, float volumeScale, bool loop, const Ear& ear) const;
  double now() const;
  void NoteStart(AudioSource& source, const AudioClip& clip, bool loop);

  Engine& engine_;
  FileCache cache_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;  // null: missing or bad
  std::unique_ptr<AudioBackend> backend_;  // after clips_: goes first
  std::vector<AudioSource*> sources_;      // enabled sources, in the order they were enabled
  std::vector<AudioListener*> listeners_;
  float listenerVolume_ = 1;
  SoundWatchList watched_;
  SoundStartQueue starts_;
};

// The null-backend service: same state, no sound.
std::unique_ptr<Audio> MakeNullAudio(Engine& engine);

// --- Components -----------------------------------------------------------------------------

class AudioSource : public Component {
 public:
  static constexpr int kMaxOneShots = 8;  // per source; a further one replaces the oldest

  // Plain fields, read at each frame's render point. Out-of-range values are clamped where
  // they are used, not where they are written: code that accumulates into `volume` (fades)
  // keeps it within 0..1 itself.
  ResourceRef clip;
  float volume = 1;        // 0..1
  float pitch = 1;         // playback rate (>= 0; no reverse play); also changes how long a clip plays
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` each time the source becomes enabled and active
  float spatialBlend = 0;  // 0: 2D (no position, no attenuation), 1: fully 3D
  float minDistance = 1;   // full volume within; beyond, volume falls as minDistance / distance
  float maxDistance = 500; // no further attenuation beyond
  bool mute = false;

  // Plays `clip` from the start (or from a time set while stopped), cutting what it played.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause (or Play) goes on.
  void Pause();
  void UnPause();
  // Plays a clip over whatever plays, at volume × volumeScale; `clip` is not changed.
  void PlayOneShot(const ResourceRef& oneShot, float volumeScale = 1);
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);

  // True while the clip or a one-shot plays (not while paused).
  bool isPlaying() const;
  // Position in the clip, seconds. Setting it seeks, or sets where the next Play starts.
  float time() const;
  void SetTime(float seconds);
  float clipLength() const;  // of `clip`, 0 when none or missing

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<AudioSource>& c);

 private:
  friend class Audio;
  struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // seconds into the clip
    double last = 0;      // real time it was last advanced to
    float volumeScale = 1;
    VoiceId id = 0;
    bool active = false;
    bool paused = false;
  };
  Audio* service();  // attaches on first use
  const AudioClip* Resolve();
  void StartVoice(Voice& v, const AudioClip& c, float volumeScale, float offset);
  void EndVoice(Voice& v);

  Voice main_;
  std::array<Voice, kMaxOneShots> shots_;
  Audio* audio_ = nullptr;  // while attached
  std::string resolvedName_;
  const AudioClip* resolved_ = nullptr;
  float startOffset_ = 0;
};

// Marks the object sounds are heard from (the camera, usually).
class AudioListener : public Component {
 public:
  // The global listener volume, reachable from any listener (scenes and scripts).
  float volume() const;
  void SetVolume(float v);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<AudioListener>& c);

 private:
  friend class Audio;
  Audio* audio_ = nullptr;
};

void RegisterAudioComponents(ClassRegistry& registry);

}  // namespace gh
