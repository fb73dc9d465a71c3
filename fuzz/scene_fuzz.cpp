// Feeds arbitrary bytes to the scene, template and settings-asset readers, and builds what
// parses: no input may crash, leak or leave the engine inconsistent.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "src/platform/probes.h"
#include "src/platform/scene.h"

namespace {

struct Settings {
  static constexpr std::string_view kTypeName = "FuzzSettings";
  int count = 0;
  float scale = 1;
  std::string label;
  std::vector<int> steps;
  static void Reflect(gh::StructBuilder<Settings>& s) {
    s.field<&Settings::count>("count").field<&Settings::scale>("scale").field<&Settings::label>("label").field<&Settings::steps>("steps");
  }
};

class NullLog final : public gh::LogSink {
 public:
  void Write(gh::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gh::ClassRegistry registry;
  static const bool registered = (gh::RegisterProbeComponents(registry), true);
  (void)registered;
  NullLog log;
  auto store = gh::MakeMemoryStore();
  // The content folder holds no templates, so template names fail cleanly.
  gh::Engine engine(registry, {1, "/nonexistent-content", store.get(), &log});
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  for (std::string_view kind : {"scene", "template"}) {
    auto scene = engine.scenes().Parse(text, "fuzz.json", kind, &error);
    if (scene) {
      engine.Build(*scene, nullptr, nullptr);
      for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    }
  }
  // The same bytes as a settings asset.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("gh_scene_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "resources");
    return d;
  }();
  std::ofstream(dir / "resources" / "F.json", std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  Settings settings;
  bool found = false;
  gh::LoadSettingsAsset(dir, "F", settings, &found, &error);
  return 0;
}
