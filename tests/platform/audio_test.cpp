// Audio: the synthesiser, WAV files, and playing state on the null and OpenAL backends.

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp, setenv
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/platform/audio.h"
#include "src/platform/audio_clip.h"
#include "src/platform/backends/openal/openal_audio.h"
#include "src/platform/engine.h"
#include "src/platform/file_cache.h"
#include "src/platform/store.h"

namespace gh {
namespace {

// --- Helpers ----------------------------------------------------------------------------------

class ScratchDir {
 public:
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and the final
  // path is read from that same string. Throwing on failure keeps a test from running with an
  // empty path.
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gh_audio_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  // Creates missing parent folders and replaces the whole file. The stream is a temporary that
  // closes at the end of the statement, so the text can be read back as soon as the call returns.
  void Write(const std::string& relative, std::string_view text) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

// A failed render is recorded as a test failure but does not stop the test, because the ASSERT
// macros cannot be used in a function that returns a value. The caller then goes on with whatever
// the clip holds.
AudioClip Render(const std::string& json) {
  AudioClip clip;
  std::string error;
  EXPECT_TRUE(RenderSoundRecipe(json, "test.json", clip, &error)) << error;
  return clip;
}

// A one-layer mono recipe at 44.1 kHz; `layer` is the inside of the layer object.
std::string OneLayer(const std::string& layer, const std::string& top = "") {
  // The text in `top` is pasted in front of the layers key, so it must end with its own comma, as
  // in "seed": 5, followed by nothing else.
  return R"({ "sampleRate": 44100, )" + top + R"( "layers": [ { )" + layer + " } ] }";
}

// Samples of all channels are interleaved, so frame 10 of channel 1 in a stereo clip is element 10
// * 2 + 1 = 21. Dividing by 32767 maps the largest positive sample to exactly 1. The index is not
// checked here.
float Sample(const AudioClip& c, std::size_t frame, int channel = 0) {
  return c.samples[frame * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(channel)] / 32767.0f;
}

// Peak level of channel 0 in [from, from + seconds).
float Peak(const AudioClip& c, double from, double seconds) {
  // Times become frame numbers by truncation: from 0.05 for 0.001 s at 44100 Hz covers about 44
  // frames starting near 2205. Frames past the end of the clip are skipped, so a window wholly
  // outside it yields 0.
  auto a = static_cast<std::size_t>(from * c.sampleRate), b = static_cast<std::size_t>((from + seconds) * c.sampleRate);
  float peak = 0;
  for (std::size_t i = a; i < b && i < c.frames(); ++i) peak = std::max(peak, std::abs(Sample(c, i)));
  return peak;
}

// Looks at channel 0 alone. An empty clip gives 0 instead of a division by zero.
float Rms(const AudioClip& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.frames(); ++i) sum += Sample(c, i) * Sample(c, i);
  return c.frames() ? static_cast<float>(std::sqrt(sum / c.frames())) : 0;
}

// Mean size of the step from one sample to the next: high for bright sounds, low for dull ones.
float Roughness(const AudioClip& c) {
  // Needs a clip with at least one frame, since the sum is divided by the frame count. The result
  // grows with loudness as well as brightness, so clips of different levels must be compared
  // relative to their Rms.
  double sum = 0;
  for (std::size_t i = 1; i < c.frames(); ++i) sum += std::abs(Sample(c, i) - Sample(c, i - 1));
  return static_cast<float>(sum / static_cast<double>(c.frames()));
}

// Counts steps from below zero to zero or above, which is one per period of a simple wave. The
// loop starts at 1 at the earliest because it looks back one sample. It indexes the samples
// directly, so it fits mono clips only.
int RisingCrossings(const AudioClip& c, double from, double seconds) {
  auto a = static_cast<std::size_t>(from * c.sampleRate), b = static_cast<std::size_t>((from + seconds) * c.sampleRate);
  int n = 0;
  for (std::size_t i = std::max<std::size_t>(a, 1); i < b && i < c.frames(); ++i)
    if (c.samples[i - 1] < 0 && c.samples[i] >= 0) ++n;
  return n;
}

// --- Synthesiser ------------------------------------------------------------------------------

TEST(SoundRecipe, SineHasItsPitchAndLength) {
  AudioClip c = Render(OneLayer(R"("wave": "sine", "freq": 440, "start": 0, "duration": 1)"));
  EXPECT_EQ(c.channels, 1);
  EXPECT_EQ(c.sampleRate, 44100);
  EXPECT_EQ(c.frames(), 44100u);
  EXPECT_FLOAT_EQ(c.length, 1.0f);
  // The tolerance of 1 covers the first period, which starts at zero with no negative sample
  // before it and so has no crossing to count.
  EXPECT_NEAR(RisingCrossings(c, 0, 1), 440, 1);
  EXPECT_NEAR(Peak(c, 0, 1), 1.0f, 0.001f);
  // One period is 44100 / 440 = 100.23 samples: the wave repeats after it.
  EXPECT_NEAR(Sample(c, 1000), Sample(c, 1000 + 100), 0.02f);
}

TEST(SoundRecipe, WaveShapes) {
  struct Case {
    const char* wave;
    float positiveShare;  // of the samples above zero
  } cases[] = {{"square", 0.25f}, {"saw", 0.5f}, {"triangle", 0.5f}, {"sine", 0.5f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.wave);
    // The duty of 0.25 goes to each wave, but the expected shares show that only the square
    // follows it: it is positive for a quarter of its period, while the others stay at one half.
    AudioClip c = Render(OneLayer(std::string(R"("wave": ")") + k.wave +
                                  R"(", "freq": 100, "duty": 0.25, "start": 0, "duration": 1)"));
    std::size_t positive = 0;
    for (std::int16_t s : c.samples) positive += s > 0;
    EXPECT_NEAR(static_cast<float>(positive) / c.frames(), k.positiveShare, 0.01f);
    EXPECT_NEAR(Peak(c, 0, 1), 1.0f, 0.01f);
    EXPECT_NEAR(RisingCrossings(c, 0, 1), 100, 1);
  }
  // A saw rises through its period; a triangle rises then falls.
  AudioClip saw = Render(OneLayer(R"("wave": "saw", "freq": 10, "start": 0, "duration": 0.1)"));
  // At 10 Hz one period is 4410 frames, so frames 100, 2000 and 4000 all lie in the same rise.
  EXPECT_LT(Sample(saw, 100), Sample(saw, 2000));
  EXPECT_LT(Sample(saw, 2000), Sample(saw, 4000));
  AudioClip tri = Render(OneLayer(R"("wave": "triangle", "freq": 10, "start": 0, "duration": 0.1)"));
  EXPECT_NEAR(Sample(tri, 0), -1, 0.01f);
  EXPECT_NEAR(Sample(tri, 2205), 1, 0.01f);  // half a period
}

TEST(SoundRecipe, EnvelopeLevels) {
  // Attack 0.1 s to full, decay 0.1 s to 0.5, hold to 0.4 s, release 0.2 s to silence.
  AudioClip c = Render(OneLayer(
      R"("wave": "sine", "freq": 1000, "start": 0, "duration": 0.4,
         "envelope": { "attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2 })"));
  // The duration covers attack, decay and hold, and the release comes after it: 0.4 + 0.2 = 0.6 s.
  EXPECT_NEAR(c.length, 0.6f, 1e-4f);  // the note and its release
  struct Point {
    double at;
    float level;
  } points[] = {{0.05, 0.5f}, {0.099, 1.0f}, {0.15, 0.75f}, {0.3, 0.5f}, {0.5, 0.25f}, {0.595, 0.0f}};
  // Each 1 ms window spans one full cycle of the 1000 Hz tone, so its peak equals the envelope
  // level there. Halfway through the decay that is 0.75, halfway between 1 and 0.5. At 0.5 s half
  // of the release is over and 0.25 is left. At 0.595 s the level is about 0.0125, inside the
  // tolerance.
  for (const Point& p : points) EXPECT_NEAR(Peak(c, p.at, 0.001), p.level, 0.02f) << "at " << p.at;
}

TEST(SoundRecipe, PitchSweepVibratoAndTremolo) {
  AudioClip sweep = Render(OneLayer(
      R"("wave": "sine", "freq": 200, "freqEnd": 800, "start": 0, "duration": 1, "envelope": { "release": 0.2 })"));
  // Exponential: 200 Hz at the start, 400 in the middle, 800 at the end and through the release.
  EXPECT_NEAR(RisingCrossings(sweep, 0, 0.05), 10, 1);
  // The window is centred on 0.5 s, where an exponential sweep passes the geometric mean of 200
  // and 800, which is 400 Hz: 20 periods in 0.05 s. A linear sweep would be at 500 Hz there and
  // give about 25, so this check tells the two apart.
  EXPECT_NEAR(RisingCrossings(sweep, 0.475, 0.05), 20, 1);
  // The window starts where the note ends and its release begins. Holding 800 Hz for 0.05 s gives
  // 40 periods.
  EXPECT_NEAR(RisingCrossings(sweep, 1.0, 0.05), 40, 1);

  // A 2 Hz tremolo has a cycle of 0.5 s that starts at full level, so it is back at full level
  // after 0.5 s. Each 2 ms window holds two cycles of the tone, enough to contain its peak.
  AudioClip tremolo = Render(OneLayer(
      R"("wave": "sine", "freq": 1000, "start": 0, "duration": 1, "tremolo": { "rate": 2, "depth": 1 })"));
  EXPECT_NEAR(Peak(tremolo, 0, 0.002), 1, 0.02f);
  EXPECT_NEAR(Peak(tremolo, 0.249, 0.002), 0, 0.02f);  // the trough of a 2 Hz cycle
  EXPECT_NEAR(Peak(tremolo, 0.499, 0.002), 1, 0.02f);

  // A vibrato of 12 semitones doubles and halves the pitch around its centre.
  AudioClip vibrato = Render(OneLayer(
      R"("wave": "sine", "freq": 400, "start": 0, "duration": 1, "vibrato": { "rate": 1, "depth": 12 })"));
  // One vibrato cycle lasts 1 s, with its top near 0.25 s and its bottom near 0.75 s. The windows
  // around them see close to 800 and 200 Hz, so just under 80 crossings against just over 20. A
  // factor of 3 leaves room for the pitch moving within each window.
  EXPECT_GT(RisingCrossings(vibrato, 0.2, 0.1), RisingCrossings(vibrato, 0.7, 0.1) * 3);
}

TEST(SoundRecipe, NoiseIsSeededAndShapedByFilters) {
  const std::string white = R"("wave": "white", "start": 0, "duration": 0.5)";
  AudioClip a = Render(OneLayer(white, R"("seed": 5,)"));
  AudioClip b = Render(OneLayer(white, R"("seed": 5,)"));
  AudioClip other = Render(OneLayer(white, R"("seed": 6,)"));
  // Noise is a function of the seed, so equal seeds must give identical samples and not merely
  // similar ones.
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, other.samples);
  EXPECT_GT(Rms(a), 0.4f);  // uniform in -1..1: rms 0.577

  AudioClip brown = Render(OneLayer(R"("wave": "brown", "start": 0, "duration": 0.5)"));
  AudioClip low = Render(OneLayer(white + R"(, "filters": [ { "type": "lowpass", "cutoff": 300 } ])"));
  AudioClip high = Render(OneLayer(white + R"(, "filters": [ { "type": "highpass", "cutoff": 8000 } ])"));
  EXPECT_GT(Rms(brown), 0.05f);
  EXPECT_LT(Roughness(brown), Roughness(a) / 10);
  EXPECT_LT(Roughness(low), Roughness(a) / 5);
  // A high-pass also removes energy and so shrinks every step. Dividing by the Rms takes the level
  // out and leaves the brightness to compare.
  EXPECT_GT(Roughness(high) / Rms(high), Roughness(a) / Rms(a));  // relatively brighter

  // A resonant band-pass at 1 kHz lets a 1 kHz tone through and holds back 4 kHz.
  auto banded = [](int freq) {
    return Render(OneLayer(R"("wave": "sine", "start": 0, "duration": 0.5, "freq": )" + std::to_string(freq) +
                           R"(, "filters": [ { "type": "bandpass", "freq": 1000, "q": 8 } ])"));
  };
  // A full-scale sine has an rms of 1 / sqrt(2) = 0.707, so this expects the filter to pass its
  // centre frequency with a gain of about 1.
  EXPECT_NEAR(Rms(banded(1000)), 0.707f, 0.05f);
  EXPECT_LT(Rms(banded(4000)), 0.05f);
}

TEST(SoundRecipe, NotesRepeatsLayersAndPan) {
  AudioClip c = Render(OneLayer(
      R"("wave": "sine", "freq": 1000, "notes": [ { "at": 0, "duration": 0.1 }, { "at": 0.2, "duration": 0.1, "gain": 0.5 } ],
         "repeat": { "count": 2, "every": 1 })"));
  // The second pass starts at 1 s and its last note at 1.2 s, which ends 0.1 s later.
  EXPECT_NEAR(c.length, 1.3f, 1e-4f);  // ends with the last repeated note
  EXPECT_NEAR(Peak(c, 0.0, 0.1), 1.0f, 0.01f);
  EXPECT_NEAR(Peak(c, 0.2, 0.1), 0.5f, 0.01f);
  // The window runs from 0.31 to 0.99 s, between the end of the second note at 0.3 s and the
  // repeat at 1 s. The comparison is exact because no note sounds there and none has a release
  // that could reach into it.
  EXPECT_EQ(Peak(c, 0.31, 0.68), 0.0f);
  EXPECT_NEAR(Peak(c, 1.0, 0.1), 1.0f, 0.01f);
  EXPECT_NEAR(Peak(c, 1.2, 0.1), 0.5f, 0.01f);

  // Layers add; normalize scales the peak; an explicit length pads with silence or cuts.
  AudioClip two = Render(R"({ "sampleRate": 44100, "length": 2, "normalize": 0.5, "layers": [
      { "wave": "sine", "freq": 500, "start": 0, "duration": 0.5 },
      { "wave": "sine", "freq": 500, "start": 0, "duration": 0.5, "gain": 3 } ] })");
  EXPECT_FLOAT_EQ(two.length, 2.0f);
  // The two layers are in step, so they add up to a peak of 1 + 3 = 4, which normalize then scales
  // to 0.5.
  EXPECT_NEAR(Peak(two, 0, 0.5), 0.5f, 0.001f);

  AudioClip left = Render(R"({ "channels": 2, "layers": [
      { "wave": "sine", "freq": 500, "start": 0, "duration": 0.2, "pan": -1 } ] })");
  // Must hold before the loop, since Sample would read the wrong elements for channel 1 of a mono
  // clip.
  ASSERT_EQ(left.channels, 2);
  float l = 0, r = 0;
  for (std::size_t i = 0; i < left.frames(); ++i) {
    l = std::max(l, std::abs(Sample(left, i, 0)));
    r = std::max(r, std::abs(Sample(left, i, 1)));
  }
  EXPECT_NEAR(l, 1.0f, 0.01f);
  EXPECT_NEAR(r, 0.0f, 0.001f);
}

TEST(SoundRecipe, MalformedRecipesNameFileAndEntry) {
  // Two rows need arithmetic. Three repeats of a 40 s note every 20 s start last at 40 s, hence
  // the 80 s in the message. The row with 4000 notes of 50 s repeated every 0 s stays 50 s long
  // and so passes the length limit, yet it asks for 200000 s of rendering, which a separate limit
  // must catch.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {"{ nope", "test.json: not valid JSON"},
      {"[1]", "test.json: a sound recipe is a JSON object"},
      {"{}", "test.json: layers: expected a non-empty list"},
      {R"({ "layers": [] })", "test.json: layers: expected a non-empty list"},
      {R"({ "layer": [] })", "test.json: unknown key 'layer'"},
      {R"({ "sampleRate": 100, "layers": [ { "wave": "sine", "duration": 1 } ] })",
       "test.json: sampleRate: must be between 8000 and 96000"},
      {R"({ "sampleRate": 22050.5, "layers": [ { "wave": "sine", "duration": 1 } ] })",
       "test.json: sampleRate: expected a whole number"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1 }, { "wave": "sine", "frq": 1, "duration": 1 } ] })",
       "test.json: layers[1]: unknown key 'frq'"},
      {R"({ "layers": [ { "wave": "organ", "duration": 1 } ] })", "test.json: layers[0].wave: unknown wave 'organ'"},
      {R"({ "layers": [ { "duration": 1 } ] })", "test.json: layers[0].wave: expected one of"},
      {R"({ "layers": [ { "wave": "sine" } ] })", "test.json: layers[0].duration: required (or give notes)"},
      {R"({ "layers": [ { "wave": "sine", "duration": "long" } ] })", "test.json: layers[0].duration: expected a number"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "freq": -5 } ] })", "test.json: layers[0].freq: must be between"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "envelope": { "attack": -1 } } ] })",
       "test.json: layers[0].envelope.attack: must be between 0 and 60, got -1"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "envelope": { "sustain": 2 } } ] })",
       "test.json: layers[0].envelope.sustain: must be between 0 and 1"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "filters": [ { "type": "comb" } ] } ] })",
       "test.json: layers[0].filters[0].type: unknown filter 'comb'"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "filters": [ { "type": "lowpass" } ] } ] })",
       "test.json: layers[0].filters[0].cutoff: required"},
      {R"({ "layers": [ { "wave": "sine", "notes": [ { "at": 0, "duration": 1 }, { "at": 1 } ] } ] })",
       "test.json: layers[0].notes[1].duration: required"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "notes": [ { "duration": 1 } ] } ] })",
       "test.json: layers[0].notes: give either notes or start/duration"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "repeat": { "count": 0, "every": 1 } } ] })",
       "test.json: layers[0].repeat.count: must be between 1 and 4096"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "repeat": { "count": 3 } } ] })",
       "test.json: layers[0].repeat.every: required"},
      {R"({ "layers": [ { "wave": "sine", "duration": 40, "repeat": { "count": 3, "every": 20 } } ] })",
       "test.json: the sound lasts 80 s, more than 60 s"},
      {R"({ "layers": [ { "wave": "sine", "duration": 1, "tremolo": { "rate": 1, "depth": 3 } } ] })",
       "test.json: layers[0].tremolo.depth: must be between 0 and 1"},
      {R"({ "seed": -1, "layers": [ { "wave": "sine", "duration": 1 } ] })", "test.json: seed: expected a whole number"},
      // Thousands of long notes on top of one another: refused rather than rendered for minutes.
      {R"({ "sampleRate": 96000, "layers": [ { "wave": "sine", "duration": 1 },
           { "wave": "sine", "notes": [ { "duration": 50 } ], "repeat": { "count": 4000, "every": 0 } } ] })",
       "test.json: layers[1]: too much sound to render"},
  };
  for (const Case& k : cases) {
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(RenderSoundRecipe(k.json, "test.json", clip, &error)) << k.json;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The expected text may stop before details that are not worth fixing here.
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error << "\nwanted: " << k.error;
  }
}

TEST(SoundRecipe, GameSoundsRenderFromContent) {
  struct Case {
    const char* name;
    float length;  // 0: any length up to 3 s; loops have exact lengths
  } cases[] = {{"heartbeat", 1.0f}, {"chainsaw", 2.0f}, {"chase_loop", 3.2f}, {"step_wood", 0},
               {"step_tile", 0},    {"step_carpet", 0}, {"step_concrete", 0}, {"door_open", 0},
               {"door_close", 0},   {"sting", 0},       {"beep", 0},          {"click", 0},
               {"death", 0},        {"chainsaw_start", 0}, {"chainsaw_stop", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AudioClip first, second;
    bool found = false;
    std::string error;
    // Both loads pass no cache, so the second one renders the recipe again. Otherwise equal
    // samples would say nothing about the synthesiser being deterministic.
    ASSERT_TRUE(LoadAudioClip(GH_CONTENT_DIR, k.name, first, &found, &error)) << error;
    ASSERT_TRUE(LoadAudioClip(GH_CONTENT_DIR, k.name, second, &found, &error)) << error;
    EXPECT_EQ(first.samples, second.samples);  // deterministic
    EXPECT_EQ(first.name, k.name);
    EXPECT_EQ(first.channels, 1);  // mono, so any of them can be placed in 3D
    if (k.length > 0) {
      EXPECT_NEAR(first.length, k.length, 1e-4f);
    }
    EXPECT_GT(first.length, 0.01f);
    EXPECT_LE(first.length, 3.5f);
    EXPECT_GT(Peak(first, 0, first.length), 0.3f);
    EXPECT_LE(Peak(first, 0, first.length), 1.0f);
  }
}

// The house's sound bed: mono loops of exact lengths, heard (a peak well above silence) yet quiet
// beside the game's cues, and the creaks silent between their two creaks.
TEST(SoundRecipe, AmbienceLoopsRenderFromContent) {
  struct Case {
    const char* name;
    float length;
  } cases[] = {{"ambience_wind", 6}, {"ambience_hum", 4}, {"ambience_creaks", 10}, {"ambience_clock", 1},
               {"ambience_drip", 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AudioClip clip;
    bool found = false;
    std::string error;
    ASSERT_TRUE(LoadAudioClip(GH_CONTENT_DIR, k.name, clip, &found, &error)) << error;
    EXPECT_EQ(clip.channels, 1);
    EXPECT_NEAR(clip.length, k.length, 1e-3f);
    EXPECT_GT(Peak(clip, 0, clip.length), 0.3f);
    EXPECT_LE(Peak(clip, 0, clip.length), 0.81f);
  }
  AudioClip creaks;
  bool found = false;
  std::string error;
  ASSERT_TRUE(LoadAudioClip(GH_CONTENT_DIR, "ambience_creaks", creaks, &found, &error)) << error;
  // Peak takes a start and a length, not a start and an end. The quiet windows are 0 to 2.1 s and
  // 3.2 to 6.9 s. The loud one is 2.2 to 5.1 s, and as it overlaps the second quiet window, its
  // level has to come from before 3.2 s.
  EXPECT_LT(Peak(creaks, 0, 2.1f), 0.01f);
  EXPECT_LT(Peak(creaks, 3.2f, 3.7f), 0.01f);
  EXPECT_GT(Peak(creaks, 2.2f, 2.9f), 0.3f);
}

// --- WAV files --------------------------------------------------------------------------------

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  // The list holds ints so that characters and values such as 0xff can be mixed without casts.
  // Each is cut to its low eight bits.
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// WAV numbers are little-endian, so the lowest byte goes first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
// Writes the low 16 bits and drops the rest. It takes 32 bits only so that callers can cast all
// fields alike.
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// A tag is exactly four characters with no terminator, so a short name has to be padded with a
// space, as in "fmt ".
void PutTag(std::vector<std::uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

// A cache in the data folder: the second load of a recipe reads the rendered samples back,
// exactly; a damaged or emptied entry is rendered again and replaced; another text of the
// recipe is another entry.
TEST(SoundRecipe, RenderedRecipesAreKeptAndReadBackExactly) {
  ScratchDir content, data;
  content.Write("audio/tone.json",
                R"({"sampleRate": 8000, "layers": [{"wave": "saw", "freq": 220, "duration": 0.2}]})");
  const FileCache cache(data.path() / "cache");
  auto load = [&](const FileCache* with) {
    AudioClip clip;
    bool found = false;
    std::string error;
    EXPECT_TRUE(LoadAudioClip(content.path(), "tone", clip, &found, &error, with)) << error;
    return clip;
  };
  auto entries = [&] {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code, opening a folder that does not exist yields an empty range instead of an
    // exception, so the lambda also works before anything has been stored.
    for (const auto& e : std::filesystem::directory_iterator(data.path() / "cache", ec)) files.push_back(e.path());
    return files;
  };
  // Loaded without a cache, this is the reference that the cached results are compared with.
  const AudioClip rendered = load(nullptr);
  const AudioClip first = load(&cache);
  ASSERT_EQ(entries().size(), 1u);
  struct Case {
    const char* before;
    void (*spoil)(const std::filesystem::path& entry);
  };
  const Case cases[] = {
      {"kept", [](const std::filesystem::path&) {}},
      {"emptied", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }},
      {"overwritten", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc) << "not a cache entry"; }},
  };
  // The rows run on the same entry. Each spoils what the load before it left behind, so a row also
  // depends on the previous one having repaired the file. The first leaves the entry alone and
  // checks a plain read.
  for (const Case& k : cases) {
    k.spoil(entries().front());
    const AudioClip again = load(&cache);
    EXPECT_EQ(again.samples, rendered.samples) << k.before;
    EXPECT_EQ(again.length, rendered.length) << k.before;
    EXPECT_EQ(again.sampleRate, rendered.sampleRate) << k.before;
    EXPECT_EQ(again.channels, rendered.channels) << k.before;
    EXPECT_EQ(again.name, "tone") << k.before;
    // The emptied entry is 0 bytes and the overwritten one 17, so more than 100 bytes proves that
    // the load wrote the entry anew and did not just render past it.
    EXPECT_GT(std::filesystem::file_size(entries().front()), 100u) << k.before << ": the entry is whole again";
  }
  EXPECT_EQ(first.samples, rendered.samples);

  content.Write("audio/tone.json",
                R"({"sampleRate": 8000, "layers": [{"wave": "sine", "freq": 220, "duration": 0.2}]})");
  const AudioClip changed = load(&cache);
  EXPECT_NE(changed.samples, rendered.samples) << "a changed recipe is rendered anew";
  // The entry for the old text stays beside the new one, since nothing removes it when the recipe
  // changes.
  EXPECT_EQ(entries().size(), 2u);
}

// The defaults describe a valid file, so that a test changes only the field it is about. A
// negative blockAlign asks MakeWav to work out the matching value, and any other number is written
// as it stands.
struct WavSpec {
  int format = 1, channels = 1, rate = 8000, bits = 16, blockAlign = -1, fmtSize = 16;
  // Two little-endian 16-bit samples: 0 and 0x7fff, which is 32767.
  std::vector<std::uint8_t> data = Bytes({0, 0, 0xff, 0x7f});
  int dataSizeExtra = 0;  // lies about the data size
  bool dataFirst = false;
  bool extraChunk = false;  // an odd-sized chunk before the data
};

// Builds the chunks separately and then joins them, so their order and sizes can be wrong on
// purpose. Nothing is checked, as most callers want a file that breaks one rule.
std::vector<std::uint8_t> MakeWav(const WavSpec& s) {
  std::vector<std::uint8_t> fmt, data, out;
  PutTag(fmt, "fmt ");
  Put32(fmt, static_cast<std::uint32_t>(s.fmtSize));
  Put16(fmt, static_cast<std::uint32_t>(s.format));
  Put16(fmt, static_cast<std::uint32_t>(s.channels));
  Put32(fmt, static_cast<std::uint32_t>(s.rate));
  Put32(fmt, static_cast<std::uint32_t>(s.rate * s.channels * s.bits / 8));
  Put16(fmt, static_cast<std::uint32_t>(s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8));
  Put16(fmt, static_cast<std::uint32_t>(s.bits));
  if (s.fmtSize >= 40) {  // extensible: cbSize, valid bits, channel mask, sub-format GUID
    Put16(fmt, 22);
    Put16(fmt, static_cast<std::uint32_t>(s.bits));
    Put32(fmt, 0);
    Put16(fmt, 1);  // PCM
    for (int i = 0; i < 14; ++i) fmt.push_back(0);
  }
  // Makes the chunk's real length agree with its declared size, 8 header bytes included. A size of
  // 12 cuts the body short and so tests the minimum length, not a mismatch between header and
  // content.
  fmt.resize(8 + static_cast<std::size_t>(std::min(s.fmtSize, 40)));
  PutTag(data, "data");
  // The sum is done as a signed int and then converted. With 4 data bytes and an extra of -5 it is
  // -1, which is stored as 0xffffffff, the largest size the field can hold.
  Put32(data, static_cast<std::uint32_t>(static_cast<int>(s.data.size()) + s.dataSizeExtra));
  data.insert(data.end(), s.data.begin(), s.data.end());
  PutTag(out, "RIFF");
  Put32(out, 0);  // not trusted anyway
  PutTag(out, "WAVE");
  if (s.dataFirst) out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), fmt.begin(), fmt.end());
  // RIFF chunks start on even offsets, so an odd chunk is followed by a pad byte that its size
  // does not count. A reader that skipped only 3 bytes here would look for the next tag one byte
  // too early.
  if (s.extraChunk) {
    PutTag(out, "LIST");
    Put32(out, 3);
    for (int b : {1, 2, 3, 0}) out.push_back(static_cast<std::uint8_t>(b));  // 3 bytes and a pad
  }
  if (!s.dataFirst) out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(WavFile, ReadsPcmClips) {
  AudioClip c;
  std::string error;
  WavSpec mono16;
  mono16.extraChunk = true;
  ASSERT_TRUE(ParseWav(MakeWav(mono16), "a.wav", c, &error)) << error;
  EXPECT_EQ(c.channels, 1);
  EXPECT_EQ(c.sampleRate, 8000);
  EXPECT_EQ(c.samples, (std::vector<std::int16_t>{0, 32767}));
  EXPECT_FLOAT_EQ(c.length, 2.0f / 8000);

  WavSpec eight;  // unsigned 8-bit, stereo
  eight.bits = 8;
  eight.channels = 2;
  eight.data = Bytes({0, 128, 255, 128});
  ASSERT_TRUE(ParseWav(MakeWav(eight), "b.wav", c, &error)) << error;
  EXPECT_EQ(c.channels, 2);
  // 8-bit WAV samples are unsigned with their middle at 128. Widening subtracts 128 and multiplies
  // by 256, so 0 becomes -32768, 128 becomes 0 and 255 becomes 127 * 256 = 32512.
  EXPECT_EQ(c.samples, (std::vector<std::int16_t>{-32768, 0, 32512, 0}));
  EXPECT_EQ(c.frames(), 2u);

  WavSpec extensible;
  // In the extensible format the main tag says only that the real one sits in the sub-format
  // field, where MakeWav puts PCM. This needs the 40-byte chunk, as the short one has no such
  // field.
  extensible.format = 0xFFFE;
  extensible.fmtSize = 40;
  ASSERT_TRUE(ParseWav(MakeWav(extensible), "c.wav", c, &error)) << error;
  EXPECT_EQ(c.samples.size(), 2u);

  // What we write, we read back.
  AudioClip stereo = Render(R"({ "channels": 2, "sampleRate": 11025, "layers": [
      { "wave": "white", "start": 0, "duration": 0.1, "pan": 0.5 } ] })");
  AudioClip back;
  ASSERT_TRUE(ParseWav(EncodeWav(stereo), "d.wav", back, &error)) << error;
  EXPECT_EQ(back.samples, stereo.samples);
  EXPECT_EQ(back.sampleRate, 11025);
  EXPECT_FLOAT_EQ(back.length, stereo.length);
}

TEST(WavFile, RejectsMalformedFiles) {
  // Starts each row from a fresh valid spec and applies one change, so rows cannot affect one
  // another.
  auto with = [](auto change) {
    WavSpec s;
    change(s);
    return MakeWav(s);
  };
  // Dropping one byte leaves 3 of the 4 that the data chunk declares.
  std::vector<std::uint8_t> truncated = MakeWav(WavSpec{});
  truncated.pop_back();
  // Rows that change the sample layout also supply data for exactly one frame, 3 bytes at 24 bits
  // and 6 bytes for 3 channels. The size is then no second reason to refuse the file.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "bad.wav: not a RIFF/WAVE file"},
      {"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}), "bad.wav: not a RIFF/WAVE file"},
      {"truncated data", truncated, "bad.wav: chunk 'data' runs past the end of the file"},
      {"data size lies", with([](WavSpec& s) { s.dataSizeExtra = 1000000; }), "bad.wav: chunk 'data' runs past"},
      {"huge data size", with([](WavSpec& s) { s.dataSizeExtra = -5; }), "bad.wav: chunk 'data' runs past"},
      {"data first", with([](WavSpec& s) { s.dataFirst = true; }), "bad.wav: data chunk before the format chunk"},
      {"float", with([](WavSpec& s) { s.format = 3; }), "bad.wav: format 3 is not PCM"},
      {"24-bit", with([](WavSpec& s) { s.bits = 24; s.data = Bytes({0, 0, 0}); }), "bad.wav: 24-bit samples"},
      {"3 channels", with([](WavSpec& s) { s.channels = 3; s.data = Bytes({0, 0, 0, 0, 0, 0}); }), "bad.wav: 3 channels"},
      {"0 channels", with([](WavSpec& s) { s.channels = 0; }), "bad.wav: 0 channels"},
      {"rate 0", with([](WavSpec& s) { s.rate = 0; }), "bad.wav: sample rate 0 out of range"},
      {"block", with([](WavSpec& s) { s.blockAlign = 3; }), "bad.wav: block size does not match"},
      {"half frame", with([](WavSpec& s) { s.data = Bytes({0, 0, 0}); }), "bad.wav: data size is not a whole number"},
      {"short fmt", with([](WavSpec& s) { s.fmtSize = 12; }), "bad.wav: format chunk too short"},
      {"short extensible", with([](WavSpec& s) { s.format = 0xFFFE; }), "bad.wav: extensible format chunk too short"},
  };
  for (const Case& k : cases) {
    AudioClip c;
    std::string error;
    EXPECT_FALSE(ParseWav(k.bytes, "bad.wav", c, &error)) << k.what;
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.what << ": " << error;
  }
  // Without a format chunk, or without data.
  std::vector<std::uint8_t> bare = Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  AudioClip c;
  std::string error;
  EXPECT_FALSE(ParseWav(bare, "bad.wav", c, &error));
  EXPECT_EQ(error, "bad.wav: no format chunk");
  std::vector<std::uint8_t> noData = MakeWav(WavSpec{});
  // Keeps the 12-byte RIFF header and the format chunk of 8 + 16 bytes, so the file ends cleanly
  // between two chunks and only the data is absent.
  noData.resize(12 + 24);
  EXPECT_FALSE(ParseWav(noData, "bad.wav", c, &error));
  EXPECT_EQ(error, "bad.wav: no data chunk");
}

TEST(WavFile, EveryTruncationFailsCleanly) {
  WavSpec s;
  // With the odd chunk included, the cuts also fall inside its body and on its pad byte. The file
  // has 12 + 24 + 12 + 12 = 60 bytes, and since the data comes last, even the longest cut loses
  // part of it.
  s.extraChunk = true;
  std::vector<std::uint8_t> full = MakeWav(s);
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    AudioClip c;
    std::string error;
    EXPECT_FALSE(ParseWav(part, "cut.wav", c, &error)) << n;
    EXPECT_EQ(error.rfind("cut.wav: ", 0), 0u) << n;
  }
}

// --- Playing state on the null backend --------------------------------------------------------

// Starts playing its source in Start, so in the middle of a frame.
class StartPlayer : public Component {
 public:
  // Expects an AudioSource on the same object, because the result of GetComponent is used without
  // a check.
  void Start() override { gameObject().GetComponent<AudioSource>()->Play(); }
};

class AudioTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.25f;  // exact in binary: frame sums carry no rounding

  AudioTest() {
    // The component types are registered before the engine is built on the registry, and the sound
    // files exist before the service that loads them.
    RegisterAudioComponents(registry);
    registry.Register<StartPlayer>("StartPlayer");
    content.Write("audio/one.json", R"({ "layers": [ { "wave": "sine", "freq": 440, "start": 0, "duration": 1 } ] })");
    content.Write("audio/half.json", R"({ "layers": [ { "wave": "sine", "freq": 440, "start": 0, "duration": 0.5 } ] })");
    content.Write("audio/broken.json", R"({ "layers": [ { "wave": "sine", "duration": 1, "envelope": { "decay": "x" } } ] })");
    // The size is 12 + 24 + 8 + 4 = 48 bytes. The view points into a temporary vector, which lives
    // until the end of this statement and so until Write has finished.
    content.Write("audio/sub/tick.wav", std::string_view(reinterpret_cast<const char*>(MakeWav(WavSpec{}).data()), 48));
    EngineConfig config;
    config.contentDir = content.path();
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    audio = MakeNullAudio(*engine);
  }

  // The cast relies on the service coming from MakeNullAudio. With any other backend its result
  // could not be used.
  NullAudioBackend& backend() { return static_cast<NullAudioBackend&>(audio->backend()); }

  // Turns playOnAwake off so that a source stays silent until the test plays it, which keeps voice
  // and frame counts predictable. The optional argument hands out the object for tests that move,
  // deactivate or destroy it.
  AudioSource& Source(const char* clip, GameObject** object = nullptr) {
    GameObject& o = engine->CreateObject("Speaker");
    if (object) *object = &o;
    AudioSource& s = o.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip.name = clip;
    return s;
  }

  // Frames until the source stops (at most `limit`).
  int FramesUntilSilent(AudioSource& s, int limit = 100, float step = kStep) {
    // Steps first and checks afterwards, so the result includes the frame in which the sound
    // ended. -1 means it was still playing at the limit, and as no test expects that number, it
    // shows up as a failure.
    for (int n = 1; n <= limit; ++n) {
      engine->Frame(step);
      if (!s.isPlaying()) return n;
    }
    return -1;
  }

  int Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.level == level && l.text.find(text) != std::string::npos;
    return n;
  }

  // Members are destroyed in reverse order. The engine holds pointers to the log and the store and
  // was built on the registry, so all of these are declared before it.
  ScratchDir content;
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Audio> audio;  // after the engine: goes first
};

TEST_F(AudioTest, ServiceRegistersItself) {
  EXPECT_EQ(engine->services().audio, audio.get());
  EXPECT_EQ(audio->backend().name(), "null");
  // Destroying the service must clear the engine's pointer to it, as sources look for the service
  // after it has gone.
  audio.reset();
  EXPECT_EQ(engine->services().audio, nullptr);
}

TEST_F(AudioTest, PlaysForTheClipLengthDividedByPitch) {
  // The frame count is length / pitch / 0.25. The half-second clip at pitch 0.25 lasts 2 s, so 8
  // frames.
  struct Case {
    const char* clip;
    float pitch;
    int frames;  // of 0.25 s until not playing
  } cases[] = {{"one", 1, 4}, {"half", 1, 2}, {"one", 2, 2}, {"one", 0.5f, 8}, {"half", 0.25f, 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.clip) + " at pitch " + std::to_string(k.pitch));
    AudioSource& s = Source(k.clip);
    s.pitch = k.pitch;
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(backend().liveVoices(), 1u);
    EXPECT_EQ(FramesUntilSilent(s), k.frames);
    EXPECT_EQ(backend().liveVoices(), 0u);
    EXPECT_EQ(s.time(), 0.0f);
  }
}

TEST_F(AudioTest, TimeAdvancesWithPitchAndSeeks) {
  AudioSource& s = Source("one");
  s.Play();
  engine->Frame(kStep);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  s.pitch = 2;  // a pitch change applies from the next frame on
  engine->Frame(kStep);
  // The first frame added 0.25 at pitch 1 and this one 0.25 * 2 = 0.5.
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
  s.SetTime(0.25f);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  // From 0.25 at pitch 2 each frame covers 0.5 s of the clip: the first reaches 0.75 and the
  // second passes the end.
  EXPECT_EQ(FramesUntilSilent(s), 2);

  // A time set while stopped is where the next Play starts; Play after that starts from 0.
  s.pitch = 1;
  s.SetTime(0.5f);
  s.Play();
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  EXPECT_EQ(FramesUntilSilent(s), 2);
  s.SetTime(5);  // clamped to the clip
  EXPECT_FLOAT_EQ(s.time(), 1.0f);
  // The first Play uses up the position left at the end of the clip. The second starts from 0,
  // which is why all 4 frames follow.
  s.Play();
  s.Play();  // restarts, still one voice
  EXPECT_EQ(backend().liveVoices(), 1u);
  EXPECT_EQ(FramesUntilSilent(s), 4);
}

TEST_F(AudioTest, SoundStartedInAFrameCountsFromThatFrame) {
  GameObject& o = engine->CreateObject("Speaker");
  AudioSource& s = o.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip.name = "one";
  o.AddComponent<StartPlayer>();
  engine->Frame(kStep);  // Start plays at this frame's time; none of this frame counts
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  // Counting starts after the frame that called Start. Had that frame been charged to the sound,
  // only 3 would be left.
  EXPECT_EQ(FramesUntilSilent(s), 4);
}

TEST_F(AudioTest, LoopsUntilStopped) {
  AudioSource& s = Source("one");
  s.loop = true;
  s.Play();
  for (int i = 0; i < 13; ++i) engine->Frame(kStep);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.25f);  // 3.25 s into a 1 s loop
  const NullAudioBackend::Voice* v = backend().LiveVoice(0);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->params.loop);
  s.loop = false;  // the current pass is the last
  // The position is 0.25 s into the pass, so 0.75 s remain, or 3 frames.
  EXPECT_EQ(FramesUntilSilent(s), 3);
  s.loop = true;
  s.Play();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioTest, PauseHoldsAndUnPauseGoesOn) {
  AudioSource& s = Source("one");
  s.Play();
  engine->Frame(kStep);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  // Ten frames are 2.5 s, more than the whole clip, so a pause that failed to hold the position
  // would end the sound.
  for (int i = 0; i < 10; ++i) engine->Frame(kStep);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  EXPECT_TRUE(backend().LiveVoice(0)->paused);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(backend().LiveVoice(0)->paused);
  EXPECT_EQ(FramesUntilSilent(s), 3);
}

TEST_F(AudioTest, OneShotsPlayOverTheClip) {
  AudioSource& s = Source("one");
  s.volume = 0.5f;
  s.PlayOneShot(ResourceRef{"half"}, 0.4f);
  EXPECT_TRUE(s.isPlaying());  // a one-shot alone counts as playing
  EXPECT_EQ(s.clip.name, "one");
  EXPECT_EQ(s.time(), 0.0f);   // the clip itself does not play
  engine->Frame(kStep);
  ASSERT_EQ(backend().liveVoices(), 1u);
  // The source's volume and the scale of the shot multiply: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(backend().LiveVoice(0)->params.gain, 0.2f);
  // The first shot of 0.5 s is halfway through when the clip and the second shot join it. The next
  // frame ends the first shot and leaves the clip at 0.25 s, with 3 frames to go.
  s.Play();
  s.PlayOneShot(ResourceRef{"half"}, 1);
  EXPECT_EQ(backend().liveVoices(), 3u);
  engine->Frame(kStep);
  EXPECT_EQ(backend().liveVoices(), 2u);  // the first one-shot ended
  EXPECT_EQ(FramesUntilSilent(s), 3);     // the clip lasts longest

  // Stop ends one-shots too; past the limit the oldest gives way.
  for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) {
    s.PlayOneShot(ResourceRef{"one"}, 1);
    // The steps are short beside the 1 s clip, so the shots overlap and pile up towards the limit,
    // and each has a start time of its own.
    engine->Frame(0.01f);
  }
  EXPECT_EQ(backend().liveVoices(), static_cast<std::size_t>(AudioSource::kMaxOneShots));
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend().liveVoices(), 0u);

  // Nothing to play: no voice.
  s.PlayOneShot(ResourceRef{}, 1);
  // A null clip pointer is accepted as well as an empty name, so callers need not check what they
  // pass.
  s.PlayOneShot(nullptr, 1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnActivationAndSilenceWhenInactive) {
  GameObject* o = nullptr;
  AudioSource& s = Source("one", &o);
  o->SetActive(false);
  s.playOnAwake = true;
  s.Play();  // an inactive source does not play
  EXPECT_FALSE(s.isPlaying());
  // Activation starts the clip by itself while playOnAwake is set. The earlier Play on the
  // inactive object was refused and not remembered.
  o->SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  engine->Frame(kStep);
  o->SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend().liveVoices(), 0u);
  s.playOnAwake = false;
  o->SetActive(true);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  engine->Destroy(*o);  // removal stops the sound
  // Asks the backend and not the source, whose object has just been destroyed.
  EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioTest, CopiesKeepTheSettingsAndPlayOnActivation) {
  GameObject* original = nullptr;
  AudioSource& s = Source("one", &original);
  // The original stays inactive throughout, so the single live voice below can only belong to the
  // copy.
  original->SetActive(false);
  s.playOnAwake = true;
  s.loop = true;
  s.volume = 0.3f;
  GameObject& copy = engine->Instantiate(*original);
  copy.SetActive(true);
  AudioSource* c = copy.GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(s.isPlaying());
  engine->Frame(kStep);
  ASSERT_EQ(backend().liveVoices(), 1u);
  EXPECT_FLOAT_EQ(backend().LiveVoice(0)->params.gain, 0.3f);
  EXPECT_TRUE(backend().LiveVoice(0)->params.loop);
}

TEST_F(AudioTest, PlaybackFollowsRealTimeNotTheTimeScale) {
  AudioSource& s = Source("one");
  engine->time().timeScale = 0.25f;
  s.Play();
  EXPECT_EQ(FramesUntilSilent(s), 4);  // one real second ...
  EXPECT_NEAR(engine->time().time, 0.25, 1e-6);  // ... a quarter second of game time
  engine->time().timeScale = 0;  // a paused game still hears its sounds end
  s.Play();
  // With a time scale of 0 the game clock stands still, and the count still matches that of an
  // unscaled second.
  EXPECT_EQ(FramesUntilSilent(s), 4);
}

TEST_F(AudioTest, ListenerVolumeIsGlobalAndClamped) {
  struct Case {
    // NaN fails every comparison, so a plain clamp would let it through. It has to be caught
    // separately and is expected to mean silence.
    float set, got;
  } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-1, 0}, {NAN, 0}, {1, 1}};
  for (const Case& k : cases) {
    audio->SetListenerVolume(k.set);
    EXPECT_EQ(audio->listenerVolume(), k.got);
    EXPECT_EQ(backend().listenerGain(), k.got);
  }
  // Through the listener component's reflected property, as scenes and scripts reach it.
  GameObject& ear = engine->CreateObject("Camera");
  Component& listener = ear.AddComponent<AudioListener>();
  const FieldInfo* volume = listener.classInfo().FindField("volume");
  ASSERT_NE(volume, nullptr);
  // Getters and setters take the pointer that the class info derives from the component, not the
  // component pointer itself. The setter returns an error text that is empty on success.
  void* instance = listener.classInfo().instance(&listener);
  ASSERT_TRUE(volume->setter(instance, Value(0.25)).empty());
  EXPECT_EQ(audio->listenerVolume(), 0.25f);
  EXPECT_EQ(volume->getter(instance).number(), 0.25);
}

TEST_F(AudioTest, SpatialBlendAttenuatesAndPlaces) {
  GameObject& ear = engine->CreateObject("Camera");
  ear.AddComponent<AudioListener>();
  // With minDistance 2 and maxDistance 8, a sound 4 away has a gain of 2 / 4 = 0.5, and past 8 it
  // stays at 2 / 8 = 0.25. A blend of 0.5 at distance 8 mixes 1 and 0.25 to 0.625, and mixes
  // straight ahead with the true direction. Turning the listener by 90 degrees puts a sound on the
  // x axis straight ahead.
  struct Case {
    const char* what;
    Vector3 at;
    float listenerYaw;
    float blend;
    float gain;
    Vector3 direction;
  } cases[] = {
      {"2D ignores distance", {40, 0, 0}, 0, 0, 1, {0, 0, 1}},
      {"inside minDistance", {0, 0, 1.5f}, 0, 1, 1, {0, 0, 1}},
      {"minDistance / distance", {4, 0, 0}, 0, 1, 0.5f, {1, 0, 0}},
      {"constant past maxDistance", {0, 0, -100}, 0, 1, 0.25f, {0, 0, -1}},
      {"half blend", {8, 0, 0}, 0, 0.5f, 0.625f, Vector3(0.5f, 0, 0.5f).normalized()},
      {"turned listener", {4, 0, 0}, 90, 1, 0.5f, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ear.transform().SetEulerAngles({0, k.listenerYaw, 0});
    GameObject* o = nullptr;
    AudioSource& s = Source("one", &o);
    o->transform().SetPosition(k.at);
    s.spatialBlend = k.blend;
    s.minDistance = 2;
    s.maxDistance = 8;
    s.Play();
    // Gain and direction are read after a frame, and the step is short enough that the clip is
    // still playing.
    engine->Frame(0.01f);
    const NullAudioBackend::Voice* v = backend().LiveVoice(0);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->params.gain, k.gain, 1e-4f);
    EXPECT_NEAR(v->params.direction.x, k.direction.x, 1e-4f);
    EXPECT_NEAR(v->params.direction.z, k.direction.z, 1e-4f);
    // Removes the voice so that LiveVoice(0) is the next row's voice and not this one's.
    engine->Destroy(*o);
  }
  // Muted: silent but still playing.
  AudioSource& muted = Source("one");
  muted.mute = true;
  muted.Play();
  engine->Frame(0.01f);
  EXPECT_TRUE(muted.isPlaying());
  EXPECT_EQ(backend().LiveVoice(0)->params.gain, 0.0f);
}

TEST_F(AudioTest, ClipsAreCachedAndMissingOnesLoggedOnce) {
  const AudioClip* one = audio->Clip("one");
  ASSERT_NE(one, nullptr);
  // The same pointer, not just an equal clip, shows that the second request loaded nothing.
  EXPECT_EQ(audio->Clip("one"), one);
  EXPECT_FLOAT_EQ(audio->ClipLength("one"), 1.0f);
  EXPECT_FLOAT_EQ(audio->ClipLength("sub/tick"), 2.0f / 8000);  // a WAV in a subfolder
  EXPECT_EQ(audio->ClipLength(""), 0.0f);

  AudioSource& s = Source("nope");
  EXPECT_FLOAT_EQ(s.clipLength(), 0.0f);
  s.Play();
  s.Play();
  s.PlayOneShot(ResourceRef{"nope"}, 1);
  engine->Frame(kStep);
  EXPECT_FALSE(s.isPlaying());
  // Several requests for the unknown name have gone by, so a failed lookup must be remembered just
  // like a loaded clip.
  EXPECT_EQ(Count(LogLevel::Warning, "no sound named 'nope'"), 1);

  s.clip.name = "broken";
  s.Play();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Count(LogLevel::Error, "audio/broken.json: layers[0].envelope.decay: expected a number"), 1);

  // Names that climb out of the folder, are absolute or use a backslash give no clip.
  for (const char* bad : {"../one", "/etc/passwd", "a\\b"}) EXPECT_EQ(audio->Clip(bad), nullptr) << bad;

  // Preload walks the folder; the broken recipe is reported once, not again.
  EXPECT_EQ(audio->Preload(), 3);  // one, half, sub/tick
  EXPECT_EQ(Count(LogLevel::Error, "broken.json"), 1);
}

TEST_F(AudioTest, ServiceGoneMeansSilentNotCrashed) {
  AudioSource& s = Source("one");
  s.Play();
  // The service goes while a voice is playing, so the source must not hold on to anything the
  // service owned. Every call below has to cope without it.
  audio.reset();
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  s.PlayOneShot(ResourceRef{"one"}, 1);
  s.Pause();
  s.UnPause();
  s.SetTime(0.5f);
  engine->Frame(kStep);
  EXPECT_FALSE(s.isPlaying());
  // A new service picks the source up again.
  audio = MakeNullAudio(*engine);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  // A full 4 frames show that the time set while there was no service had no effect on this start.
  EXPECT_EQ(FramesUntilSilent(s), 4);
}

TEST_F(AudioTest, ReflectedUnderTheGameNames) {
  const ClassInfo* cls = registry.Find("AudioSource");
  ASSERT_NE(cls, nullptr);
  for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatialBlend", "minDistance", "maxDistance",
                        "mute", "isPlaying", "time"})
    EXPECT_NE(cls->FindField(f), nullptr) << f;
  for (const char* m : {"Play", "Stop", "Pause", "UnPause", "PlayOneShot"}) EXPECT_NE(cls->FindMethod(m), nullptr) << m;
  EXPECT_EQ(cls->FindField("clip")->type->kind, TypeKind::Resource);

  // Scripts call PlayOneShot with a clip name and a volume scale.
  AudioSource& s = Source("one");
  Value args[] = {Value("half"), Value(0.5)};
  void* instance = cls->instance(&s);
  // Goes the way a script call does, with generic values that are converted to a clip reference
  // and a number. The returned text is an error message, and empty means success.
  EXPECT_EQ(cls->FindMethod("PlayOneShot")->invoke(instance, std::span<const Value>(args), nullptr), "");
  EXPECT_TRUE(s.isPlaying());
  Value playing = cls->FindField("isPlaying")->getter(instance);
  ASSERT_NE(playing.as<bool>(), nullptr);
  EXPECT_TRUE(*playing.as<bool>());
}

// --- OpenAL -----------------------------------------------------------------------------------

// OpenAL Soft reads its driver settings once per process, so each case runs in a child process
// with its own environment. The child reports by exit status.
int RunInChild(const std::vector<std::pair<const char*, std::string>>& env, int (*body)()) {
  pid_t pid = fork();
  if (pid == 0) {
    // These variables are set in the child alone, so the parent and later cases keep their
    // environment. The child leaves through _exit, which skips the exit handlers and buffered
    // output it inherited from the test process.
    for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal is reported as 100 plus the signal number, so a segmentation fault
  // gives 111. That stays clear of the small numbers the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Plays the beep and the heartbeat through OpenAL for half a second of real time.
int PlayThroughOpenAL() {
  ClassRegistry registry;
  RegisterAudioComponents(registry);
  MemoryLog log;
  EngineConfig config;
  config.contentDir = GH_CONTENT_DIR;
  config.log = &log;
  Engine engine(registry, config);
  std::unique_ptr<Audio> audio = MakeOpenALAudio(engine);
  // Each check has its own exit status, as that is all the parent gets to see: 2 for the wrong
  // backend, 3 for a source that does not play, 4 for anything in the log.
  if (audio->backend().name() != "openal") return 2;
  GameObject& o = engine.CreateObject("Speaker");
  engine.CreateObject("Ear").AddComponent<AudioListener>();
  AudioSource& s = o.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip.name = "beep";
  s.spatialBlend = 1;
  o.transform().SetPosition({3, 0, 0});
  s.Play();
  s.PlayOneShot(ResourceRef{"heartbeat"}, 1);
  if (!s.isPlaying()) return 3;
  for (int i = 0; i < 25; ++i) {
    // The device plays in real time, while Frame only moves the engine's clock. Without the sleep
    // all 25 frames would pass at once and the device would have next to nothing to write.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.Frame(0.02f);
  }
  audio.reset();  // closes the device, which finishes the file
  return log.lines.empty() ? 0 : 4;
}

// Without a device: one warning, then the null backend with the same playing state.
int FallBackWithoutDevice() {
  ClassRegistry registry;
  RegisterAudioComponents(registry);
  MemoryLog log;
  EngineConfig config;
  config.contentDir = GH_CONTENT_DIR;
  config.log = &log;
  Engine engine(registry, config);
  std::unique_ptr<Audio> audio = MakeOpenALAudio(engine);
  if (audio->backend().name() != "null") return 2;
  if (log.lines.size() != 1 || log.lines[0].level != LogLevel::Warning ||
      log.lines[0].text != "Audio: no sound device could be opened; running without sound")
    return 3;
  AudioSource& s = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip.name = "heartbeat";
  s.Play();
  // The heartbeat is 1 s long: after three frames 0.25 s are left, and the fourth ends it. The
  // silent backend thus keeps the same timing.
  for (int i = 0; i < 3; ++i) engine.Frame(0.25f);
  if (!s.isPlaying()) return 4;
  engine.Frame(0.25f);
  return s.isPlaying() ? 5 : 0;
}

TEST(OpenALAudio, RendersAudibleSamplesThroughTheWaveWriter) {
  ScratchDir dir;
  std::filesystem::path conf = dir.path() / "alsoft.conf", wave = dir.path() / "out.wav";
  // Sends the output to a file of 16-bit samples, a format ParseWav accepts, so the test needs no
  // sound hardware.
  std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wave.string() << "\n";
  ASSERT_EQ(RunInChild({{"ALSOFT_CONF", conf.string()}, {"ALSOFT_DRIVERS", "wave"}}, &PlayThroughOpenAL), 0);

  std::ifstream in(wave, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AudioClip written;
  std::string error;
  ASSERT_TRUE(ParseWav(bytes, "openal.wav", written, &error)) << error;
  // Far below the half second played, as the amount written depends on how the machine schedules
  // the child.
  EXPECT_GT(written.length, 0.2f);
  std::int16_t peak = 0;
  for (std::int16_t s : written.samples) peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(s)));
  EXPECT_GT(peak, 1000);
}

TEST(OpenALAudio, FallsBackToSilenceWithoutADevice) {
  EXPECT_EQ(RunInChild({{"ALSOFT_DRIVERS", "no-such-driver"}}, &FallBackWithoutDevice), 0);
}


// Starts of watched clips reach the queue with where they come from; others never do, and a
// full queue keeps the newest.
TEST_F(AudioTest, WatchedStartsAreQueuedNewestKept) {
  const AudioClip* one = audio->Clip("one");
  GameObject& ear = engine->CreateObject("Ear");
  ear.AddComponent<AudioListener>();
  ear.transform().SetPosition({1, 0, 0});
  GameObject* speaker = nullptr;
  AudioSource& s = Source("one", &speaker);
  AudioSource& other = Source("half");
  speaker->transform().SetPosition({1, 2, 5});
  s.spatialBlend = 1;
  s.Play();
  EXPECT_EQ(audio->startedSounds().size(), 0u) << "nothing is watched yet";

  // Watching goes by the clip's pointer and starts here, so the Play above leaves nothing in the
  // queue.
  audio->ReportStartsOf(one);
  s.Play();
  other.Play();
  SoundStart got;
  ASSERT_TRUE(audio->startedSounds().Pop(got));
  EXPECT_EQ(got.clip, one);
  EXPECT_TRUE(got.spatial);
  // The offset runs from the listener to the source: (1, 2, 5) minus (1, 0, 0) is (0, 2, 5).
  EXPECT_NEAR((got.fromListener - Vector3(0, 2, 5)).magnitude(), 0, 1e-5f);
  EXPECT_FALSE(audio->startedSounds().Pop(got)) << "the unwatched clip is not reported";
  EXPECT_FALSE(got.loopingOn);
  s.loop = true;
  s.Play();
  ASSERT_TRUE(audio->startedSounds().Pop(got));
  EXPECT_EQ(got.loopingOn.get(), &s) << "a loop names the source that plays it";
  s.PlayOneShot(one);
  ASSERT_TRUE(audio->startedSounds().Pop(got));
  EXPECT_FALSE(got.loopingOn) << "a one-shot never loops";
  s.loop = false;

  // One-shots report too; past the capacity the oldest give way.
  const std::size_t n = SoundStartQueue::kCapacity + 5;
  // The position changes before each shot and no frame runs in between, so every entry must hold
  // the place as it was when its sound started. The offset then also tells which shot an entry
  // came from.
  for (std::size_t i = 0; i < n; ++i) {
    speaker->transform().SetPosition({static_cast<float>(i), 0, 0});
    s.PlayOneShot(one);
  }
  EXPECT_EQ(audio->startedSounds().size(), SoundStartQueue::kCapacity);
  EXPECT_EQ(audio->startedSounds().dropped(), 5u);
  // The listener stands at x 1: the i-th shot is heard at x i - 1. Shots 5 to 20 are left.
  std::vector<float> heard;
  while (audio->startedSounds().Pop(got)) heard.push_back(got.fromListener.x);
  ASSERT_EQ(heard.size(), SoundStartQueue::kCapacity);
  // The first five of the shots have given way, so the oldest left is shot 5, heard at 5 - 1 = 4.
  // The newest is shot n - 1, heard at n - 2.
  EXPECT_FLOAT_EQ(heard.front(), 4);
  EXPECT_FLOAT_EQ(heard.back(), static_cast<float>(n - 2));

  audio->StopReportingStarts();
  s.Play();
  EXPECT_EQ(audio->startedSounds().size(), 0u);
}

}  // namespace
}  // namespace gh
