// The gameplay scene with the clown pursuing: every frame its sight casts rays at the player's
// aim points and refreshes the pursuit, and its agent re-plans toward the player, who keeps
// walking a small circle in the hallway. The clown's speeds are held at 0 so the chase
// never ends in an attack or a search: the steady frame is the pursuit itself. Reports the
// median frame time and the heap allocations per steady frame (the target is none).
// Arguments: the number of clowns (0: the same frame without the clown, for its share; more
// than 1: copies standing behind it, pursuing too) and the number of static box colliders
// added far below the house (each one more collider for every physics step to keep).
//
//   game_bench --benchmark_filter=Clown --benchmark_repetitions=5
//   valgrind --tool=callgrind --toggle-collect='*SteadyFrame*' game_bench --benchmark_filter=Clown
//                                  instructions of the timed frames only (divide by the iterations)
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

#include <vector>

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

// One timed frame, kept out of line so callgrind can count the timed frames alone.
[[gnu::noinline]] void SteadyFrame(Engine& engine) { engine.Frame(kFrame); }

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
  const auto clowns = static_cast<int>(state.range(0));
  const auto statics = static_cast<int>(state.range(1));
  const bool withClown = clowns != 0;
  if (!withClown) {
    // The same frame without the clown: the difference is the clown's share.
    engine.Destroy(*clown);
    engine.Frame(kFrame);
  }
  // More clowns stand in a file behind the first, 0.8 m apart, held still like it.
  const Vector3 behind = clown->transform().forward() * -0.8f;
  std::vector<ScaryClownAI*> copies;
  for (int i = 1; i < clowns; ++i) {
    GameObject& copy = engine.Instantiate(*clown);
    copy.transform().SetPosition(clown->transform().position() + behind * static_cast<float>(i));
    engine.Teleported(copy);
    auto* copyAi = copy.GetComponent<ScaryClownAI>();
    copyAi->RunSpeed = copyAi->WalkSpeed = copyAi->FlashSpeed = 0;
    copy.GetComponent<RayofSight>()->InitiateAttackDistance = sight->AttackDistance;
  }
  // Static boxes on a 1.5 m grid 50 m below the floor: nothing meets them.
  for (int i = 0; i < statics; ++i) {
    GameObject& box = engine.CreateObject("BenchStaticBox");
    box.transform().SetPosition({static_cast<float>(i % 32) * 1.5f, -50, static_cast<float>(i / 32) * 1.5f});
    box.AddComponent<BoxCollider>();
  }
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);

  Navigation& nav = *engine.services().navigation;
  const std::uint64_t searchesBefore = nav.pathSearches();
  const bool trace = std::getenv("GH_BENCH_TRACE_ALLOCS") != nullptr;
  bench::SetTraceAllocations(trace);
  const std::uint64_t before = bench::Allocations();
  std::int64_t frames = 0, seen = 0;
  for (auto _ : state) {
    SteadyFrame(engine);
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
// {clowns, extra static colliders}: the clown pursuing, the frame without it, then each count
// on its own (the curves of cost per frame against clowns and against colliders).
BENCHMARK(BM_ClownPursuitFrame)
    ->ArgNames({"clowns", "statics"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->ArgsProduct({{2, 4, 8}, {0}})
    ->ArgsProduct({{1}, {100, 400, 1600}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
