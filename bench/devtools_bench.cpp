// The playtest bot walking the gameplay scene, clown off: back and forth between the bedroom
// and the hallway through the bedroom door, a whole frame each iteration. Reports the heap
// allocations per steady frame (the target is none); the frames in which a step ends or the
// next one is queued are left out, since those write their log line.
//
//   game_bench --benchmark_filter=PlaytestBot
//   GH_BENCH_TRACE_ALLOCS=1 game_bench --benchmark_filter=PlaytestBot 2>trace.txt

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/devtools/playtest_bot.h"
#include "src/platform/engine.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

void BM_PlaytestBotWalkFrame(benchmark::State& state) {
  bench::GameWorld world;
  if (std::string err = world.Load("Gameplay"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine& engine = *world.engine;
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  GameObject* clown = engine.Find("ClownEnemy");
  GameObject* player = engine.Find("Player");
  if (!clown || !player) {
    state.SkipWithError("the gameplay scene lacks the clown or the player");
    return;
  }
  clown->GetComponent<ScaryClownAI>()->SetEnabled(false);
  clown->GetComponent<RayofSight>()->SetEnabled(false);
  auto& bot = player->AddComponent<PlaytestBot>();
  const char* spots[] = {"BedroomSpot", "HallSpot"};
  engine.CreateObject(spots[0]).transform().SetPosition({-5, 0, -3});
  engine.CreateObject(spots[1]).transform().SetPosition({0, 0, 1});
  // Warm-up: the first walk opens the door and every buffer reaches its size.
  int next = 1;
  bot.Do(spots[next], "Reach");
  for (int i = 0; i < 1200 && bot.Busy; ++i) engine.Frame(kFrame);
  if (!bot.Failure.empty() || bot.Busy) {
    state.SkipWithError(("the bot did not reach the hallway: " + bot.Failure).c_str());
    return;
  }

  bench::SetTraceAllocations(std::getenv("GH_BENCH_TRACE_ALLOCS") != nullptr);
  std::uint64_t allocations = 0;
  std::int64_t frames = 0, failures = 0;
  for (auto _ : state) {
    if (!bot.Busy) {
      state.PauseTiming();
      if (!bot.Failure.empty()) ++failures;
      next = 1 - next;
      bot.Do(spots[next], "Reach");
      state.ResumeTiming();
      engine.Frame(kFrame);
      continue;
    }
    const int done = bot.StepsDone;
    const std::uint64_t before = bench::Allocations();
    engine.Frame(kFrame);
    if (bot.StepsDone != done || !bot.Busy) continue;
    allocations += bench::Allocations() - before;
    ++frames;
  }
  bench::SetTraceAllocations(false);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["failed_steps"] = static_cast<double>(failures);
}
BENCHMARK(BM_PlaytestBotWalkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
