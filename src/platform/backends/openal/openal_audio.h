#pragma once
// The Audio service on OpenAL Soft: one buffer per cached clip, a fixed pool of sources.

#include <memory>
#include <string>

#include "src/platform/audio.h"

namespace gh {

// Opens the default sound device; null with *error set when none can be opened.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error);

// The service on OpenAL. Without a device it says so in one log line and runs on the null
// backend: the game plays on, silently.
std::unique_ptr<Audio> MakeOpenALAudio(Engine& engine);

}  // namespace gh
