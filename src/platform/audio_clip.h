#pragma once
// Audio clips: PCM sound loaded by name from content/audio/, either a WAV file or a sound
// recipe (JSON) rendered by the small synthesiser below.
//
// Recipe file (every key optional unless marked; unknown keys are errors, "comment" is ignored):
//   { "sampleRate": 22050,          8000..96000
//     "channels": 1,                1 (mono: can be placed in 3D) or 2
//     "length": 1.5,                seconds; default: where the last note ends
//     "seed": 1,                    noise seed: the same recipe always renders the same samples
//     "gain": 1, "normalize": 0.9,  master gain; normalize scales the peak to this level
//     "layers": [ LAYER, ... ] }    required; layers are summed
//   LAYER = { "wave": "sine" | "square" | "saw" | "triangle" | "white" | "brown",   required
//     "freq": 440, "freqEnd": 220,  pitch (noise ignores it); freqEnd sweeps exponentially over a note
//     "duty": 0.5,                  square waves
//     "gain": 1, "pan": 0,          pan -1 (left) .. 1 (right), stereo recipes only
//     "drive": 0,                   > 0: tanh saturation of the raw wave (growl, engines)
//     "envelope": { "attack": 0, "decay": 0, "sustain": 1, "release": 0 },   seconds, level 0..1
//     "filters": [ { "type": "lowpass" | "highpass", "cutoff": Hz },          one-pole
//                  { "type": "bandpass", "freq": Hz, "q": 1 } ],              resonant
//     "tremolo": { "rate": Hz, "depth": 0..1 },      amplitude modulation, starts at full level
//     "vibrato": { "rate": Hz, "depth": semitones },
//     "start": 0, "duration": 0.1,  one note (when "notes" is absent) ...
//     "notes": [ { "at": 0, "duration": 0.1, "freq": .., "freqEnd": .., "gain": 1 }, ... ],
//     "repeat": { "count": 4, "every": 0.5 } }   ... repeated: the notes again every `every` s
// A note sounds for `duration` (the envelope's gate) plus its release.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved frames
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Reads a RIFF/WAVE file (PCM, 8 or 16 bits, mono or stereo). On failure returns false and sets
// *error to a message that starts with `file`.
bool ParseWav(std::span<const std::uint8_t> bytes, std::string_view file, AudioClip& out, std::string* error);
// A 16-bit PCM WAV file of the clip (for tools and tests).
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

// Parses and renders a sound recipe. On failure returns false and sets *error to a message that
// names `file` and the entry ("heartbeat.json: layers[1].envelope.attack: ...").
bool RenderSoundRecipe(std::string_view json, std::string_view file, AudioClip& out, std::string* error);
// Part of the key of rendered recipes kept in a cache: raise it whenever the synthesiser's
// output changes, so samples rendered by an earlier version are rendered again.
inline constexpr int kSoundRecipeVersion = 1;

class FileCache;

// Loads content/audio/<name>.wav, else content/audio/<name>.json. Returns false with *found false
// when neither exists, with *found true and *error set when the file is bad. With a cache, a
// recipe is rendered once: later loads of the same recipe text read the kept samples.
bool LoadAudioClip(const std::filesystem::path& contentDir, std::string_view name, AudioClip& out, bool* found,
                   std::string* error, const FileCache* cache = nullptr);

}  // namespace gh
