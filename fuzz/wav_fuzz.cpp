// Feeds arbitrary bytes to the WAV reader: no input may crash or read out of bounds, and what
// parses is a consistent clip that writes back to the same samples.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "src/platform/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gh::AudioClip clip;
  std::string error;
  if (!gh::ParseWav(std::span<const std::uint8_t>(data, size), "fuzz.wav", clip, &error)) {
    if (error.rfind("fuzz.wav: ", 0) != 0) std::abort();  // errors name the file
    return 0;
  }
  if (clip.channels != 1 && clip.channels != 2) std::abort();
  if (clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) std::abort();
  if (clip.sampleRate <= 0 || !(clip.length >= 0)) std::abort();
  gh::AudioClip again;
  if (!gh::ParseWav(gh::EncodeWav(clip), "again.wav", again, &error) || again.samples != clip.samples) std::abort();
  return 0;
}
