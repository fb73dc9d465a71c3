// The sound-recipe synthesiser: parses a recipe (format in audio_clip.h) into plain data, then
// renders it note by note into a float mix that becomes 16-bit PCM.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "src/common/format.h"
#include "src/common/random.h"
#include "src/platform/audio_clip.h"
#include "src/platform/json_file.h"

namespace gh {

namespace {

using Json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 60;   // longest clip a recipe may make
constexpr int kMaxNotes = 4096;      // notes per layer, repeats included
// Samples rendered over all notes: many long overlapping notes would otherwise stall the frame
// that loads the sound (about a second of work at this bound).
constexpr double kMaxRenderedSamples = 20e6;

enum class Wave { Sine, Square, Saw, Triangle, White, Brown };
enum class FilterType { Lowpass, Highpass, Bandpass };

// The level rises from 0 to 1 over attack, falls to sustain over decay, holds until the note's
// duration is over and then fades to 0 over release. The defaults give full level for exactly the
// duration.
struct Envelope {
  double attack = 0, decay = 0, sustain = 1, release = 0;
};
// freq is the cutoff of the one-pole types and the centre of the band-pass; q matters to the
// band-pass alone.
struct Filter {
  FilterType type = FilterType::Lowpass;
  double freq = 1000, q = 1;
};
// The unit of depth depends on the use: a fraction of the level for tremolo, semitones for
// vibrato. A depth of 0 switches the effect off.
struct Modulation {
  double rate = 0, depth = 0;
};
struct Note {
  double at = 0, duration = 0, freq = 440, freqEnd = 440, gain = 1;
};
struct Layer {
  Wave wave = Wave::Sine;
  double duty = 0.5, gain = 1, pan = 0, drive = 0;
  Envelope envelope;
  // ReadLayer admits at most 8, and RenderNote's fixed array relies on that.
  std::vector<Filter> filters;
  Modulation tremolo, vibrato;
  std::vector<Note> notes;  // repeats expanded
};
struct Recipe {
  int sampleRate = 22050;
  int channels = 1;
  double length = -1;  // < 0: up to the last note's end
  std::uint64_t seed = 1;
  double gain = 1, normalize = 0;
  std::vector<Layer> layers;
};

// Reads one JSON object, naming the entry in every error.
class Reader {
 public:
  // Keeps a reference to the JSON value and the caller's error pointer, so both must outlive the
  // reader.
  Reader(const Json& j, std::string path, std::string* error) : j_(j), path_(std::move(path)), error_(error) {}

  // An empty string means no error so far, so the string must be empty when parsing starts.
  bool ok() const { return error_->empty(); }
  const std::string& path() const { return path_; }

  // Keeps the first error when several are reported, and returns false so that a caller can return
  // the call itself.
  bool Fail(std::string_view key, std::string_view why) {
    if (ok()) *error_ = Where(key) + std::string(why);
    return false;
  }
  // Path "layers[0]" with key "duty" gives "layers[0].duty: ". At the top level the path is empty
  // and the result is just "duty: "; with no key either, there is no prefix.
  std::string Where(std::string_view key) const {
    std::string w = path_;
    if (!key.empty()) w += (w.empty() ? "" : ".") + std::string(key);
    return w.empty() ? "" : w + ": ";
  }

  // Every key must be one of `known`.
  bool Only(std::initializer_list<std::string_view> known) {
    // key() is valid only for objects, so callers check is_object() before calling this.
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (it.key() == "comment") continue;
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        return Fail("", "unknown key " + QuoteForLog(it.key()));
    }
    return true;
  }

  bool Has(std::string_view key) const { return j_.contains(key); }
  // The pointer refers into the parsed document. A key that is present with the value null is not
  // absent: it returns a pointer, and the type checks then reject it.
  const Json* Get(std::string_view key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  // A number within [min, max], left unchanged when absent.
  bool Number(std::string_view key, double& out, double min, double max) {
    const Json* v = Get(key);
    if (!v) return true;
    if (!v->is_number()) return Fail(key, "expected a number");
    double d = v->get<double>();
    if (!std::isfinite(d) || d < min || d > max)
      return Fail(key, "must be between " + Show(min) + " and " + Show(max) + ", got " + Show(d));
    out = d;
    return true;
  }
  bool Integer(std::string_view key, int& out, int min, int max) {
    const Json* v = Get(key);
    if (!v) return true;
    // 2.0 is refused too, because the JSON library stores it as a floating-point number.
    if (!v->is_number_integer()) return Fail(key, "expected a whole number");
    // Fetched as 64 bits so that the range check sees the real value; 4294967297 narrowed to int
    // first could pass as 1.
    auto n = v->get<std::int64_t>();
    if (n < min || n > max) return Fail(key, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    out = static_cast<int>(n);
    return true;
  }
  bool Object(std::string_view key) {
    const Json* v = Get(key);
    if (v && !v->is_object()) return Fail(key, "expected an object");
    return true;
  }

  // std::to_string writes six decimals, which are trimmed: 0.500000 becomes "0.5" and 60.000000
  // becomes "60". The search for the last non-zero stops at the point, so the zeros of a whole
  // number stay.
  static std::string Show(double d) {
    std::string s = std::to_string(d);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

 private:
  const Json& j_;
  std::string path_;
  std::string* error_;
};

constexpr double kMaxFreq = 48000;

// Keys that are absent keep the values already in e. The chain stops at the first failure, so e
// may be partly filled when this returns false.
bool ReadEnvelope(const Json& j, const std::string& path, Envelope& e, std::string* error) {
  Reader r(j, path, error);
  if (!j.is_object()) return r.Fail("", "expected an object");
  return r.Only({"attack", "decay", "sustain", "release"}) && r.Number("attack", e.attack, 0, kMaxSeconds) &&
         r.Number("decay", e.decay, 0, kMaxSeconds) && r.Number("sustain", e.sustain, 0, 1) &&
         r.Number("release", e.release, 0, kMaxSeconds);
}

bool ReadModulation(const Json& j, const std::string& path, Modulation& m, double maxDepth, std::string* error) {
  Reader r(j, path, error);
  if (!j.is_object()) return r.Fail("", "expected an object");
  return r.Only({"rate", "depth"}) && r.Number("rate", m.rate, 0, 1000) && r.Number("depth", m.depth, 0, maxDepth);
}

bool ReadFilter(const Json& j, const std::string& path, Filter& f, std::string* error) {
  Reader r(j, path, error);
  if (!j.is_object()) return r.Fail("", "expected an object");
  const Json* type = r.Get("type");
  if (!type || !type->is_string()) return r.Fail("type", "expected \"lowpass\", \"highpass\" or \"bandpass\"");
  std::string t = type->get<std::string>();
  if (t == "lowpass" || t == "highpass") {
    f.type = t == "lowpass" ? FilterType::Lowpass : FilterType::Highpass;
    // Number accepts a missing key, so a required one needs its own test. The key list depends on
    // the type: "q" on a lowpass is reported as unknown.
    if (!r.Has("cutoff")) return r.Fail("cutoff", "required");
    return r.Only({"type", "cutoff"}) && r.Number("cutoff", f.freq, 1, kMaxFreq);
  }
  if (t == "bandpass") {
    f.type = FilterType::Bandpass;
    if (!r.Has("freq")) return r.Fail("freq", "required");
    return r.Only({"type", "freq", "q"}) && r.Number("freq", f.freq, 1, kMaxFreq) && r.Number("q", f.q, 0.1, 100);
  }
  return r.Fail("type", "unknown filter " + QuoteForLog(t) + " (lowpass, highpass or bandpass)");
}

// n arrives filled with the layer's defaults, and only the keys present in the note replace them.
bool ReadNote(const Json& j, const std::string& path, Note& n, std::string* error) {
  Reader r(j, path, error);
  if (!j.is_object()) return r.Fail("", "expected an object");
  if (!r.Has("duration")) return r.Fail("duration", "required");
  bool sweep = r.Has("freqEnd");
  if (!(r.Only({"at", "duration", "freq", "freqEnd", "gain"}) && r.Number("at", n.at, 0, kMaxSeconds) &&
        r.Number("duration", n.duration, 0, kMaxSeconds) && r.Number("freq", n.freq, 0.01, kMaxFreq) &&
        r.Number("freqEnd", n.freqEnd, 0.01, kMaxFreq) && r.Number("gain", n.gain, 0, 100)))
    return false;
  // A note without freqEnd holds its own pitch instead of sweeping to the layer's end pitch.
  // ReadLayer undoes this for notes that give no pitch at all.
  if (!sweep) n.freqEnd = n.freq;
  return true;
}

bool ReadLayer(const Json& j, const std::string& path, Layer& layer, std::string* error) {
  Reader r(j, path, error);
  if (!j.is_object()) return r.Fail("", "expected an object");
  if (!r.Only({"wave", "freq", "freqEnd", "duty", "gain", "pan", "drive", "envelope", "filters", "tremolo",
               "vibrato", "start", "duration", "notes", "repeat"}))
    return false;
  const Json* wave = r.Get("wave");
  static constexpr std::pair<std::string_view, Wave> kWaves[] = {
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw},
      {"triangle", Wave::Triangle}, {"white", Wave::White}, {"brown", Wave::Brown}};
  if (!wave || !wave->is_string()) return r.Fail("wave", "expected one of sine, square, saw, triangle, white, brown");
  auto w = std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& p) { return p.first == wave->get<std::string>(); });
  if (w == std::end(kWaves)) return r.Fail("wave", "unknown wave " + QuoteForLog(wave->get<std::string>()));
  layer.wave = w->second;

  // The layer's own pitch and timing are the defaults of its notes.
  Note base;
  // Marks the duration as not given. Number accepts nothing below 0 here, so a recipe cannot
  // produce this value itself.
  base.duration = -1;
  if (!(r.Number("freq", base.freq, 0.01, kMaxFreq) && r.Number("duty", layer.duty, 0.01, 0.99) &&
        r.Number("gain", layer.gain, 0, 100) && r.Number("pan", layer.pan, -1, 1) &&
        r.Number("drive", layer.drive, 0, 100) && r.Number("start", base.at, 0, kMaxSeconds) &&
        r.Number("duration", base.duration, 0, kMaxSeconds)))
    return false;
  // Must sit between the two reads: a layer with only "freq": 300 then stays at 300 instead of
  // sweeping to the default 440.
  base.freqEnd = base.freq;
  if (!r.Number("freqEnd", base.freqEnd, 0.01, kMaxFreq)) return false;

  if (const Json* e = r.Get("envelope"); e && !ReadEnvelope(*e, path + ".envelope", layer.envelope, error)) return false;
  if (const Json* t = r.Get("tremolo"); t && !ReadModulation(*t, path + ".tremolo", layer.tremolo, 1, error)) return false;
  if (const Json* v = r.Get("vibrato"); v && !ReadModulation(*v, path + ".vibrato", layer.vibrato, 24, error)) return false;
  if (const Json* f = r.Get("filters")) {
    if (!f->is_array()) return r.Fail("filters", "expected a list");
    // This limit is the size of the filter array in RenderNote; raise both together.
    if (f->size() > 8) return r.Fail("filters", "at most 8 filters");
    for (std::size_t i = 0; i < f->size(); ++i) {
      Filter filter;
      if (!ReadFilter((*f)[i], path + ".filters[" + std::to_string(i) + "]", filter, error)) return false;
      layer.filters.push_back(filter);
    }
  }

  std::vector<Note> pattern;
  if (const Json* notes = r.Get("notes")) {
    if (r.Has("duration") || r.Has("start")) return r.Fail("notes", "give either notes or start/duration, not both");
    if (!notes->is_array() || notes->empty()) return r.Fail("notes", "expected a non-empty list");
    for (std::size_t i = 0; i < notes->size(); ++i) {
      Note n = base;
      n.duration = 0;
      if (!ReadNote((*notes)[i], path + ".notes[" + std::to_string(i) + "]", n, error)) return false;
      // Restores the layer's sweep for a note without any pitch. With a layer going from 440 to
      // 220, an unpitched note sweeps 440 to 220, one with "freq": 300 stays at 300, and one with
      // "freqEnd": 100 sweeps 440 to 100.
      if (!(*notes)[i].contains("freq") && !(*notes)[i].contains("freqEnd")) n.freqEnd = base.freqEnd;
      pattern.push_back(n);
    }
  } else {
    if (base.duration < 0) return r.Fail("duration", "required (or give notes)");
    pattern.push_back(base);
  }

  int count = 1;
  double every = 0;
  if (const Json* rep = r.Get("repeat")) {
    Reader rr(*rep, path + ".repeat", error);
    if (!rep->is_object()) return rr.Fail("", "expected an object");
    if (!(rr.Only({"count", "every"}) && rr.Integer("count", count, 1, kMaxNotes) &&
          rr.Number("every", every, 0, kMaxSeconds)))
      return false;
    if (!rep->contains("every")) return rr.Fail("every", "required");
  }
  // Checked before expanding, so a huge repeat allocates nothing. 16 notes repeated 256 times make
  // 4096 and pass; 257 times make 4112 and fail.
  if (static_cast<std::size_t>(count) * pattern.size() > static_cast<std::size_t>(kMaxNotes))
    return r.Fail("notes", "more than " + std::to_string(kMaxNotes) + " notes with repeats");
  // Writes the whole pattern once per repeat: a note at 0.1 with count 3 and every 0.5 lands at
  // 0.1, 0.6 and 1.1. The list is therefore not always in time order, and noise is drawn in list
  // order, so reordering these loops would change the samples of noise layers.
  for (int k = 0; k < count; ++k)
    for (Note n : pattern) {
      n.at += k * every;
      layer.notes.push_back(n);
    }
  return true;
}

bool ReadRecipe(const Json& j, Recipe& recipe, std::string* error) {
  Reader r(j, "", error);
  if (!j.is_object()) return r.Fail("", "a sound recipe is a JSON object");
  if (!(r.Only({"sampleRate", "channels", "length", "seed", "gain", "normalize", "layers"}) &&
        r.Integer("sampleRate", recipe.sampleRate, 8000, 96000) && r.Integer("channels", recipe.channels, 1, 2) &&
        r.Number("length", recipe.length, 0, kMaxSeconds) && r.Number("gain", recipe.gain, 0, 100) &&
        r.Number("normalize", recipe.normalize, 0, 1)))
    return false;
  // Read apart from Integer because a seed may use the full unsigned 64-bit range.
  if (const Json* seed = r.Get("seed")) {
    if (!seed->is_number_unsigned()) return r.Fail("seed", "expected a whole number >= 0");
    recipe.seed = seed->get<std::uint64_t>();
  }
  const Json* layers = r.Get("layers");
  if (!layers || !layers->is_array() || layers->empty()) return r.Fail("layers", "expected a non-empty list");
  for (std::size_t i = 0; i < layers->size(); ++i) {
    Layer layer;
    if (!ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]", layer, error)) return false;
    recipe.layers.push_back(std::move(layer));
  }
  return true;
}

// --- Rendering ------------------------------------------------------------------------------

double NoteEnd(const Layer& layer, const Note& n) { return n.at + n.duration + layer.envelope.release; }

// Level of the envelope `t` seconds after the note starts.
double EnvelopeAt(const Envelope& e, double gate, double t) {
  // Level while the note is held. With attack 0.1, decay 0.2 and sustain 0.5 it is 0.5 at 0.05 s,
  // 0.75 at 0.2 s and 0.5 from 0.3 s on. The strict comparisons skip a stage of length 0, which
  // also avoids dividing by it.
  auto held = [&](double u) {
    if (u < e.attack) return u / e.attack;
    u -= e.attack;
    if (u < e.decay) return 1 - (1 - e.sustain) * (u / e.decay);
    return e.sustain;
  };
  if (t < gate) return held(t);
  if (e.release <= 0) return 0;
  double u = t - gate;
  // The fade starts from the level reached when the gate closed, so a note released during its
  // attack does not jump. With that envelope, a gate of 0.05 and a release of 0.2, the level at
  // 0.15 s is 0.5 * 0.5 = 0.25.
  return u >= e.release ? 0 : held(gate) * (1 - u / e.release);
}

// Coefficients and history of one filter for one note. RenderNote makes fresh ones for each note,
// so no ringing carries over from the note before.
struct FilterState {
  double a = 0;                           // one-pole coefficient
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0;  // band-pass biquad, normalised
  double y = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void Setup(const Filter& f, int rate) {
    // Keeps the frequency below half the sample rate, where the formulas stop being meaningful:
    // 20000 Hz at a rate of 22050 becomes 10804.5.
    double fc = std::min(f.freq, rate * 0.49);
    if (f.type == FilterType::Bandpass) {
      // Standard second-order band-pass with a gain of 1 at its centre. Its b1 is zero and so has
      // no field, and dividing by a0 spares Run that division on every sample.
      double w0 = 2 * kPi * fc / rate;
      double alpha = std::sin(w0) / (2 * f.q);
      double a0 = 1 + alpha;
      b0 = alpha / a0;
      b2 = -alpha / a0;
      a1 = -2 * std::cos(w0) / a0;
      a2 = (1 - alpha) / a0;
    } else {
      // The share of the remaining distance to the input that y covers per sample: 1000 Hz at a
      // rate of 22050 gives about 0.248.
      a = 1 - std::exp(-2 * kPi * fc / rate);
    }
  }
  double Run(FilterType type, double x) {
    if (type == FilterType::Bandpass) {
      double out = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
      // The older value must be saved before the newer one overwrites it, for inputs and outputs
      // alike.
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = out;
      return out;
    }
    y += a * (x - y);
    // The high-pass is whatever the low-pass leaves of the input.
    return type == FilterType::Lowpass ? y : x - y;
  }
};

// Expects phase in [0, 1) and returns -1..1. The triangle runs from -1 at phase 0 to 1 at 0.5 and
// back. Noise waves never get here, as RenderNote makes them itself.
double Oscillate(Wave wave, double phase, double duty) {
  switch (wave) {
    case Wave::Sine: return std::sin(2 * kPi * phase);
    case Wave::Square: return phase < duty ? 1 : -1;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
    default: return 0;
  }
}

// Adds one note to the mix without clearing it, so notes and layers overlap by summing. noise and
// brown belong to the layer and carry on from note to note.
void RenderNote(const Layer& layer, const Note& note, int rate, Random& noise, double& brown,
                std::vector<float>& mix, int channels) {
  const std::size_t totalFrames = mix.size() / static_cast<std::size_t>(channels);
  const auto first = static_cast<std::size_t>(std::llround(note.at * rate));
  const double span = note.duration + layer.envelope.release;
  const auto count = static_cast<std::size_t>(std::llround(span * rate));
  FilterState filters[8];
  for (std::size_t i = 0; i < layer.filters.size(); ++i) filters[i].Setup(layer.filters[i], rate);
  // Constant-power pan for stereo.
  double angle = (layer.pan + 1) * kPi / 4;
  // Pan -1 gives left 1 and right 0, pan 0 gives about 0.707 on both, and pan 1 the reverse of -1.
  // Mono uses a left gain of 1 and ignores pan.
  double left = channels == 2 ? std::cos(angle) : 1, right = std::sin(angle);
  double phase = 0;
  const double ratio = note.freqEnd / note.freq;
  // Frames past the end of the mix are dropped, so a recipe length shorter than its notes cuts
  // them off, and a note starting after the end adds nothing.
  for (std::size_t i = 0; i < count && first + i < totalFrames; ++i) {
    double t = static_cast<double>(i) / rate;
    double x;
    if (layer.wave == Wave::White || layer.wave == Wave::Brown) {
      double white = noise.Value() * 2 - 1;
      if (layer.wave == Wave::White) {
        x = white;
      } else {
        // A random walk with a leak: dividing by 1.02 pulls it back towards 0, and for white
        // within -1..1 it stays within -1..1. The walk usually stays well inside that range, hence
        // the factor of 3.5.
        brown = (brown + 0.02 * white) / 1.02;
        x = brown * 3.5;
      }
    } else {
      x = Oscillate(layer.wave, phase, layer.duty);
      // The sweep finishes at the end of the duration, and the end pitch holds through the
      // release. It is exponential: from 440 to 110 the ratio is 0.25, so halfway the pitch is
      // 220.
      double sweep = note.duration > 0 ? std::min(t / note.duration, 1.0) : 1;
      double freq = note.freq * std::pow(ratio, sweep);
      // Depth is in semitones: at 12 the pitch swings between half and double.
      if (layer.vibrato.depth > 0) freq *= std::pow(2.0, layer.vibrato.depth / 12 * std::sin(2 * kPi * layer.vibrato.rate * t));
      // The phase is accumulated because the frequency can change with every sample; multiplying
      // the current frequency by t would make the wave jump. floor then wraps it into [0, 1) even
      // when one step is longer than a cycle.
      phase += freq / rate;
      phase -= std::floor(phase);
    }
    // The test matters, since a drive of 0 would multiply the wave to silence. Saturating before
    // the filters lets them shape the harmonics it adds.
    if (layer.drive > 0) x = std::tanh(x * layer.drive);
    for (std::size_t f = 0; f < layer.filters.size(); ++f) x = filters[f].Run(layer.filters[f].type, x);
    double level = EnvelopeAt(layer.envelope, note.duration, t) * layer.gain * note.gain;
    // The factor is 1 at t = 0 and falls to 1 - depth half a cycle later.
    if (layer.tremolo.depth > 0) level *= 1 - layer.tremolo.depth * (0.5 - 0.5 * std::cos(2 * kPi * layer.tremolo.rate * t));
    double v = x * level;
    std::size_t at = (first + i) * static_cast<std::size_t>(channels);
    mix[at] += static_cast<float>(v * left);
    if (channels == 2) mix[at + 1] += static_cast<float>(v * right);
  }
}

}  // namespace

bool RenderSoundRecipe(std::string_view json, std::string_view file, AudioClip& out, std::string* error) {
  // Separate from *error because Reader takes any text already there as an earlier failure, and
  // the caller's string may not be empty.
  std::string why;
  Recipe recipe;
  Json j;
  if (!ParseJsonFile(json, file, j, error)) return false;
  if (!ReadRecipe(j, recipe, &why)) {
    *error = std::string(file) + ": " + why;
    return false;
  }

  // A length given in the recipe is used as it is, and 0 yields an empty clip. Only the negative
  // default is replaced by the latest note end, release included.
  double length = recipe.length;
  if (length < 0) {
    length = 0;
    for (const Layer& layer : recipe.layers)
      for (const Note& n : layer.notes) length = std::max(length, NoteEnd(layer, n));
  }
  if (length > kMaxSeconds) {
    *error = std::string(file) + ": the sound lasts " + Reader::Show(length) + " s, more than " +
             Reader::Show(kMaxSeconds) + " s";
    return false;
  }
  const int rate = recipe.sampleRate, channels = recipe.channels;
  const auto frames = static_cast<std::size_t>(std::llround(length * rate));
  // Counts the frames RenderNote will visit, so overlapping notes each count in full: 100 notes of
  // 10 s at a rate of 44100 come to 44.1 million and are refused. The part beyond the clip's end
  // costs nothing and is left out.
  double work = 0;
  for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
    const Layer& layer = recipe.layers[i];
    for (const Note& n : layer.notes)
      work += std::max(0.0, std::min(NoteEnd(layer, n), length) - n.at) * rate;
    if (work > kMaxRenderedSamples) {
      *error = std::string(file) + ": layers[" + std::to_string(i) + "]: too much sound to render (" +
               Reader::Show(std::round(work)) + " samples of notes, at most " + Reader::Show(kMaxRenderedSamples) + ")";
      return false;
    }
  }
  std::vector<float> mix(frames * static_cast<std::size_t>(channels), 0.0f);
  for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
    // Each layer has its own noise stream, so adding a layer leaves the others' noise as it was.
    Random noise(recipe.seed * 1000003u + i);
    // Starts at 0 for each layer, then runs through its notes in order.
    double brown = 0;
    for (const Note& n : recipe.layers[i].notes) RenderNote(recipe.layers[i], n, rate, noise, brown, mix, channels);
  }

  double gain = recipe.gain;
  if (recipe.normalize > 0) {
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    // normalize replaces gain instead of multiplying it: a peak of 2.5 with normalize 0.9 gives
    // 0.36. A silent mix has no peak to divide by and keeps the plain gain.
    if (peak > 0) gain = recipe.normalize / peak;
  }
  out.samples.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // Layers can add up to more than 1, and converting such a value to 16 bits would wrap around,
    // so it is clipped first. Scaling by 32767 keeps both ends symmetric: -1 becomes -32767.
    double v = std::clamp(mix[i] * gain, -1.0, 1.0);
    out.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  out.sampleRate = rate;
  out.channels = channels;
  // Computed from the rounded frame count, so it matches the samples and can differ slightly from
  // the length asked for.
  out.length = static_cast<float>(static_cast<double>(frames) / rate);
  return true;
}

}  // namespace gh
