// The gameplay scene with the clown pursuing: every frame its sight casts rays at the player's
// aim points and refreshes the pursuit, and its agent re-plans toward the player, who keeps
// walking a small circle in the hallway. The clown's speeds are held at 0 so the chase
// never ends in an attack or a search: the steady frame is the pursuit itself. Reports the
// median frame time and the heap allocations per steady frame (the target is none); the run
// with argument 0 is the same frame without the clown, for the clown's share.
//
//   game_bench --benchmark_filter=Clown --benchmark_repetitions=5
//   GH_BENCH_TRACE_ALLOCS=1 game_bench --benchmark_filter=Clown 2>trace.txt
//                                  a backtrace of each allocation in a steady frame (at most 20)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/platform/engine.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

void BM_ClownPursuitFrame(benchmark::State& state) {
  bench::GameWorld world;
  world.store->SetInt("DifficultyLevel", 3);  // a clown that sees
  if (std::string err = world.Load("Gameplay"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine& engine = *world.engine;

  GameObject* clown = engine.Find("ClownEnemy");
  GameObject* player = engine.Find("Player");
  auto* ai = clown ? clown->GetComponent<ScaryClownAI>() : nullptr;
  auto* sight = clown ? clown->GetComponent<RayofSight>() : nullptr;
  auto* controller = player ? player->GetComponent<CharacterController>() : nullptr;
  if (!ai || !sight || !controller) {
    state.SkipWithError("the gameplay scene lacks the clown or the player");
    return;
  }
  ai->RunSpeed = ai->WalkSpeed = ai->FlashSpeed = 0;
  // The player walks a small circle in the hallway, 7 to 10 m ahead of the clown on its start
  // point: always in sight, never in attack range; the saw is kept out of it so that no log
  // line is written in the steady frames.
  sight->InitiateAttackDistance = sight->AttackDistance;
  player->transform().SetPosition({0.6f, 0, 5.0f});
  engine.Teleported(*player);
  engine.input().SetAxis("Vertical", 1);
  engine.input().SetAxis("Mouse X", 1.2f);
  float nearest = 1e9f, farthest = 0;
  for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // warm-up: the pursuit starts, buffers grow
  if (!ai->isFollowingPlayer() || !sight->isInSight) {
    state.SkipWithError("the clown is not pursuing the player");
    return;
  }
  const bool withClown = state.range(0) != 0;
  if (!withClown) {
    // The same frame without the clown: the difference is the clown's share.
    engine.Destroy(*clown);
    engine.Frame(kFrame);
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  }

  Navigation& nav = *engine.services().navigation;
  const std::uint64_t searchesBefore = nav.pathSearches();
  const bool trace = std::getenv("GH_BENCH_TRACE_ALLOCS") != nullptr;
  bench::SetTraceAllocations(trace);
  const std::uint64_t before = bench::Allocations();
  std::int64_t frames = 0, seen = 0;
  for (auto _ : state) {
    engine.Frame(kFrame);
    if (withClown) {
      seen += sight->isInSight ? 1 : 0;
      nearest = std::min(nearest, sight->distance);
      farthest = std::max(farthest, sight->distance);
    }
    ++frames;
  }
  const std::uint64_t allocations = bench::Allocations() - before;
  bench::SetTraceAllocations(false);
  const double n = static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["path_searches_per_frame"] = static_cast<double>(nav.pathSearches() - searchesBefore) / n;
  if (withClown) {
    state.counters["seen_share"] = static_cast<double>(seen) / n;
    state.counters["nearest_m"] = nearest;
    state.counters["farthest_m"] = farthest;
    if (!ai->isFollowingPlayer()) state.SkipWithError("the pursuit ended during the run");
  }
  if (allocations > 0)
    std::fprintf(stderr, "clown pursuit frame: %llu allocations in %lld frames\n",
                 static_cast<unsigned long long>(allocations), static_cast<long long>(frames));
}
// Arg 1: the clown pursuing; arg 0: the same frame after the clown is removed.
BENCHMARK(BM_ClownPursuitFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
