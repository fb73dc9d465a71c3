// The interactables test scene at rest: the security camera sweeps, the marker follows the
// radio, the laser casts its ray, the radio, the vehicle and the lamp read their state and keys
// every frame. Reports the frame time and the heap allocations per steady frame (the target is
// none).
//
//   game_bench --benchmark_filter=Interactables

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/alloc_count.h"
#include "bench/game_world.h"

namespace gh {
namespace {

void BM_InteractablesSceneFrame(benchmark::State& state) {
  bench::GameWorld world;
  if (std::string err = world.Load("InteractablesTest"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine& engine = *world.engine;
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60);
  const bench::FrameRun run = bench::RunFrames(state, engine);
  if (run.allocations > 0)
    std::fprintf(stderr, "interactables frame: %llu allocations in %lld frames\n",
                 static_cast<unsigned long long>(run.allocations), static_cast<long long>(run.frames));
}
BENCHMARK(BM_InteractablesSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
