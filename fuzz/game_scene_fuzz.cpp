// Feeds arbitrary bytes to the scene and template readers with every class and service of the
// game, builds what parses and plays a few frames: no input may crash the game's components.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/grinhouse/services.h"
#include "fuzz/fuzz_files.h"
#include "src/platform/scene.h"
#include "src/platform/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gh::ClassRegistry registry;
  static const bool registered = (gh::RegisterGameClasses(registry), true);
  (void)registered;
  gh::fuzz::NullLog log;
  auto store = gh::MakeMemoryStore();
  gh::Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  gh::GameServices services(engine, {.dataDir = gh::fuzz::ProcessFolder("game_scene_fuzz"),
                                     .sound = false, .openLinks = false, .interface = true});
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  for (std::string_view kind : {"scene", "template"}) {
    auto scene = engine.scenes().Parse(text, "fuzz.json", kind, &error);
    if (!scene) continue;
    engine.Build(*scene, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);
  }
  return 0;
}
