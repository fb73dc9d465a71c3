// Feeds arbitrary bytes to the sound-recipe renderer: no input may crash, allocate without
// bound or render an inconsistent clip.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/platform/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gh::AudioClip clip;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!gh::RenderSoundRecipe(text, "fuzz.json", clip, &error)) {
    if (error.rfind("fuzz.json", 0) != 0) __builtin_trap();  // errors name the file
    return 0;
  }
  if (clip.channels != 1 && clip.channels != 2) __builtin_trap();
  if (clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) __builtin_trap();
  if (clip.sampleRate <= 0 || !(clip.length >= 0)) __builtin_trap();
  return 0;
}
