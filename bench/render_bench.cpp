// Frame time of the renderer in a real window at 1280x720 (run it under `xvfb-run -a` for
// Mesa's software renderer), the draw calls per frame, and the heap allocations of the render
// path at steady state. Two scenes:
//   primitives  500 lit primitives on a grid, lit by a sun, a spot and six point lights
//   house       the gameplay scene from the player's start, with its interface drawn over it,
//               once at every quality level
// Run by hand (LP_NUM_THREADS sets the software renderer's threads):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/test/bench/render_bench [scene] [frames] [content] [pictures]
// (content: another content folder, for comparing builds on the same content; pictures: a
// folder for one picture of the house per quality level)

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/grinhouse/services.h"
#include "bench/alloc_count.h"
#include "src/platform/backends/imgui/imgui_overlay.h"
#include "src/platform/backends/sdl_gl/graphics.h"
#include "src/platform/render.h"

namespace {

class DropLog final : public gh::LogSink {
 public:
  void Write(gh::LogLevel, std::string_view) override {}
};

struct Timing {
  double ms = 0;
  double cpuMs = 0;  // the process's processor time (every thread), steadier on a busy machine
  double allocationsPerFrame = 0;
};

// Warms up (buffers and caches reach their size), then times `frames` frames.
Timing TimeFrames(gh::Engine& engine, gh::Window& window, int frames) {
  for (int i = 0; i < 30; ++i) {
    engine.Frame(1.0f / 60);
    window.Present();
  }
  const std::uint64_t allocationsBefore = gh::bench::Allocations();
  const std::clock_t cpuStart = std::clock();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    engine.Frame(1.0f / 60);
    window.Present();
  }
  Timing t;
  t.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  t.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / frames;
  t.allocationsPerFrame = static_cast<double>(gh::bench::Allocations() - allocationsBefore) / frames;
  return t;
}

gh::Graphics Open(gh::Engine& engine) {
  gh::Graphics graphics = gh::OpenGraphics(engine, {"render bench", 1280, 720, 0});
  if (!graphics.window) {
    std::fprintf(stderr, "no window: %s\n", graphics.error.c_str());
    return graphics;
  }
  engine.AddService(*graphics.service);
  engine.services().renderer = graphics.renderer.get();
  return graphics;
}

int Primitives(int frames) {
  gh::ClassRegistry registry;
  gh::RegisterRenderComponents(registry);
  DropLog log;
  auto store = gh::MakeMemoryStore();
  gh::Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  gh::Graphics graphics = Open(engine);
  if (!graphics.window) return 1;
  graphics.renderer->settings.fog = true;
  graphics.renderer->settings.fogEndDistance = 60;

  const char* meshes[] = {"Cube", "Sphere", "Cylinder", "Capsule"};
  for (int i = 0; i < 500; ++i) {
    gh::GameObject& o = engine.CreateObject("Prop");
    o.transform().SetPosition({static_cast<float>(i % 25) * 2 - 24, 0.5f, static_cast<float>(i / 25) * 2 + 4});
    auto& r = o.AddComponent<gh::MeshRenderer>();
    r.mesh = meshes[i % 4];
    r.material.color = gh::Color(0.3f + 0.7f * static_cast<float>(i % 7) / 7, 0.4f, 0.5f, 1);
  }
  gh::GameObject& sun = engine.CreateObject("Sun");
  sun.transform().SetEulerAngles({50, 30, 0});
  sun.AddComponent<gh::Light>().type = gh::LightType::Directional;
  for (int i = 0; i < 6; ++i) {
    gh::GameObject& l = engine.CreateObject("Lamp");
    l.transform().SetPosition({static_cast<float>(i) * 8 - 20, 3, 20});
    l.AddComponent<gh::Light>().range = 12;
  }
  gh::GameObject& cam = engine.CreateObject("Camera");
  cam.transform().SetPosition({0, 6, -10});
  cam.transform().SetEulerAngles({20, 0, 0});
  cam.AddComponent<gh::Camera>();
  cam.AddComponent<gh::Light>().type = gh::LightType::Spot;

  Timing t = TimeFrames(engine, *graphics.window, frames);
  std::printf("500 lit primitives at 1280x720: %.2f ms per frame (%.0f fps), %d draw calls per frame, %.2f heap allocations per frame\n",
              t.ms, 1000.0 / t.ms, graphics.renderer->drawCalls(), t.allocationsPerFrame);
  return 0;
}

// The gameplay scene with every game service, as the game runs it (no sound), at each level.
int House(int frames, const char* contentDir, const char* picturesDir) {
  gh::ClassRegistry registry;
  gh::RegisterGameClasses(registry);
  DropLog log;
  auto store = gh::MakeMemoryStore();
  char pattern[] = "/tmp/gh_render_bench_XXXXXX";
  const std::filesystem::path dataDir = mkdtemp(pattern) ? pattern : "";
  int status = 0;
  {
    gh::Engine engine(registry, {1, contentDir, store.get(), &log});
    gh::GameServices services(engine, {.dataDir = dataDir, .sound = false, .openLinks = false, .interface = true});
    gh::Graphics graphics = Open(engine);
    if (!graphics.window) return 1;
    auto overlay = std::make_unique<gh::ImGuiOverlay>();
    graphics.renderer->SetOverlay(overlay.get());
    gh::Renderer& renderer = *graphics.renderer;
    if (std::string err = renderer.LoadQualityLevels(engine.contentDir()); !err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
    if (std::string err = engine.LoadScene("Gameplay"); !err.empty()) {
      std::fprintf(stderr, "%s\n", err.c_str());
      status = 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    for (int level = 0; status == 0 && level < static_cast<int>(renderer.quality.levels.size()); ++level) {
      renderer.quality.SetQualityLevel(level);
      renderer.quality.active.vSyncCount = 0;  // the bench times the drawing, not the display
      Timing t = TimeFrames(engine, *graphics.window, frames);
      std::printf("house at 1280x720, level %d %-7s threads %s: %6.2f ms per frame (%5.1f fps), %6.2f ms processor time, "
                  "%3d draw calls, %.2f heap allocations per frame\n",
                  level, renderer.quality.active.name.c_str(), threads ? threads : "default", t.ms, 1000.0 / t.ms, t.cpuMs,
                  renderer.drawCalls(), t.allocationsPerFrame);
      if (picturesDir) {
        const std::string path = std::string(picturesDir) + "/house_level" + std::to_string(level) + ".png";
        if (std::string err = renderer.CaptureScreenshot(path, 1); !err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
      }
    }
    graphics.renderer->SetOverlay(nullptr);
  }
  std::error_code ec;
  if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scene = argc > 1 ? argv[1] : "primitives";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  if (scene == "primitives") return Primitives(frames);
  if (scene == "house") return House(frames, argc > 3 ? argv[3] : GH_CONTENT_DIR, argc > 4 ? argv[4] : nullptr);
  std::fprintf(stderr, "usage: render_bench [primitives|house] [frames] [content] [pictures]\n");
  return 2;
}
