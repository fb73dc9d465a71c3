// Frame time of a scene of 500 lit primitives at 1280x720 in a real window (run it under
// `xvfb-run -a` for Mesa's software renderer), the draw calls per frame, and the heap
// allocations of the render path at steady state. Run by hand:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/test/bench/render_bench [frames]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/alloc_count.h"
#include "src/platform/backends/sdl_gl/graphics.h"
#include "src/platform/render.h"

namespace {

class DropLog final : public gh::LogSink {
 public:
  void Write(gh::LogLevel, std::string_view) override {}
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  gh::ClassRegistry registry;
  gh::RegisterRenderComponents(registry);
  DropLog log;
  auto store = gh::MakeMemoryStore();
  gh::Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  gh::Graphics graphics = gh::OpenGraphics(engine, {"render bench", 1280, 720, 0});
  if (!graphics.window) {
    std::fprintf(stderr, "no window: %s\n", graphics.error.c_str());
    return 1;
  }
  engine.AddService(*graphics.service);
  engine.services().renderer = graphics.renderer.get();
  graphics.renderer->settings.fog = true;
  graphics.renderer->settings.fogEndDistance = 60;

  // 500 primitives on a 25 x 20 grid, four kinds, lit by a sun, a spot and six point lights.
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

  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 30; ++i) {  // warm up: buffers reach their size
    engine.Frame(1.0f / 60);
    graphics.window->Present();
  }
  const std::uint64_t allocationsBefore = gh::bench::Allocations();
  auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    engine.Frame(1.0f / 60);
    graphics.window->Present();
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
  const std::uint64_t allocations = gh::bench::Allocations() - allocationsBefore;
  std::printf("500 lit primitives at 1280x720: %.2f ms per frame (%.0f fps), %d draw calls per frame, %.2f heap allocations per frame\n",
              ms, 1000.0 / ms, graphics.renderer->drawCalls(), static_cast<double>(allocations) / frames);
  return 0;
}
