// The world test room in its busy steady state: the generator running and trembling, both
// lamps lit, one stuttering without end, the timed bomb ticking toward a blast that never
// comes, a barrel burning a fuse that never ends and an explosion effect that never fades.
// Reports the frame time and the heap allocations per steady frame (the target is none).
//
//   game_bench --benchmark_filter=World

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/kit/bombs.h"
#include "src/kit/exploding_barrel.h"
#include "src/kit/explosion.h"
#include "src/kit/light_flicker.h"
#include "src/kit/power.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

void BM_WorldBusyRoomFrame(benchmark::State& state) {
  bench::GameWorld world;
  Engine& engine = *world.engine;
  if (std::string err = world.Load("WorldTest"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  GameObject* gen = engine.Find("Generator");
  GameObject* bomb = engine.Find("TimedBomb");
  GameObject* barrel = engine.Find("Barrel");
  GameObject* lamp = engine.Find("RoomLamp");
  if (!gen || !bomb || !barrel || !lamp) {
    state.SkipWithError("the world test room is missing a piece");
    return;
  }
  gen->GetComponent<ZUL_PowerGenerator>()->interactGenerator();
  auto* timed = bomb->GetComponent<ZUL_TimedBomb>();
  timed->timeToExplode = 1e9f;
  timed->attiva();
  auto* drum = barrel->GetComponent<ZUL_ExplodingBarrel>();
  drum->fuseTime = 1e9f;
  Value hit(100.0f);
  engine.SendMessage(*barrel, "ApplyDamage", &hit);
  lamp->GetComponent<ZUL_SwitchableLamp>()->flicker->StartFlicker();
  std::string error;
  if (GameObject* fx = engine.Spawn(TemplateRef{"Explosion"}, nullptr, &error))
    fx->GetComponent<ZUL_ExplosionEffect>()->lifetime = 1e9f;
  for (int i = 0; i < 180; ++i) engine.Frame(kFrame);  // warm-up: the generator runs, clips are loaded
  if (!gen->GetComponent<ZUL_PowerGenerator>()->running || !drum->burning) {
    state.SkipWithError("the room is not busy");
    return;
  }

  const bench::FrameRun run = bench::RunFrames(state, engine, kFrame);
  if (run.allocations > 0)
    std::fprintf(stderr, "world busy frame: %llu allocations in %lld frames\n",
                 static_cast<unsigned long long>(run.allocations), static_cast<long long>(run.frames));
}
BENCHMARK(BM_WorldBusyRoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
