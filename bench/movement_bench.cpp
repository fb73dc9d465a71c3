// The player walking up a long staircase while sliding along the wall beside it, with the head
// bob, both look controllers and the stamina running: the cost of the controller's physics step
// alone, and of a whole frame (one physics step each), with the heap allocations per steady
// step or frame. The player is put back at the foot of the stairs outside the timing when it
// nears the top.
//
//   game_bench --benchmark_filter=Movement

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"
#include "src/platform/scene.h"

namespace gh {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame
constexpr int kStairs = 60;
constexpr float kRise = 0.18f, kRun = 0.3f;

// A floor, a staircase of kStairs steps climbing toward +Z and a wall along its east side.
std::string StairsScene() {
  std::string s = R"({ "objects": [
    { "name": "Floor", "tag": "Wood", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 80] } } ] },
    { "name": "Wall", "position": [1.6, 6, 10],
      "components": [ { "type": "BoxCollider", "fields": { "size": [0.2, 14, 30] } } ] })";
  for (int i = 0; i < kStairs; ++i) {
    const float top = kRise * static_cast<float>(i + 1);
    s += R"(, { "name": "Step", "tag": "Wood", "position": [0, )" + std::to_string(top * 0.5f) + ", " +
         std::to_string(1 + kRun * static_cast<float>(i) + kRun * 0.5f) +
         R"(], "components": [ { "type": "BoxCollider", "fields": { "size": [3, )" + std::to_string(top) + ", " +
         std::to_string(kRun) + R"(] } } ] })";
  }
  s += "] }";
  return s;
}

struct MovementRig {
  bench::GameWorld world;
  GameObject* player = nullptr;
  FirstPersonController* fpc = nullptr;
  std::string error;

  MovementRig() {
    Engine& e = *world.engine;
    std::string err;
    auto parsed = e.scenes().Parse(StairsScene(), "stairs.json", "scene", &err);
    if (parsed) err = e.Build(*parsed, nullptr, nullptr);
    if (!err.empty()) {
      error = err;
      return;
    }
    player = e.Spawn(TemplateRef{"Player"}, nullptr, &err);
    if (!player) {
      error = err.empty() ? "no player" : err;
      return;
    }
    fpc = player->GetComponent<FirstPersonController>();
    if (!fpc || !player->GetComponentInChildren<HeadBobController>()) {
      error = "the player template lacks the controller or the head bob";
      return;
    }
    ToFoot();
    for (int i = 0; i < 30; ++i) e.Frame(kStep);
    // Up the stairs, pressed against the wall on the right, looking around.
    e.input().SetAxis("Vertical", 1);
    e.input().SetAxis("Horizontal", 0.6f);
    e.input().SetAxis("Mouse X", 0.05f);
    e.input().SetAxis("Mouse Y", 0.02f);
    for (int i = 0; i < 300; ++i) Frame();  // warm-up: buffers reach their size
  }
  void ToFoot() {
    player->transform().SetPosition({0.8f, 0.05f, -1});
    world.engine->Teleported(*player);
  }
  bool NearTop() const { return player->transform().position().z > 1 + kRun * (kStairs - 4); }
  // Looks left and right in turn, so the walk keeps its heading up the stairs.
  void Look(std::int64_t frame) {
    if (frame % 60 == 0) world.engine->input().SetAxis("Mouse X", (frame / 60) % 2 ? -0.05f : 0.05f);
  }
  void Frame() {
    Look(frames_++);
    world.engine->Frame(kStep);
    if (NearTop()) ToFoot();
  }
  std::int64_t frames_ = 0;
};

void Report(benchmark::State& state, std::uint64_t allocations, std::int64_t n, const char* what) {
  state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(n);
  if (allocations > 0)
    std::fprintf(stderr, "%s: %llu allocations in %lld iterations\n", what,
                 static_cast<unsigned long long>(allocations), static_cast<long long>(n));
}

void BM_MovementFrameOnStairs(benchmark::State& state) {
  MovementRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  std::uint64_t allocations = 0;
  std::int64_t frames = 0;
  float highest = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::Allocations();
    rig.Look(frames);
    rig.world.engine->Frame(kStep);
    allocations += bench::Allocations() - before;
    ++frames;
    highest = std::max(highest, rig.player->transform().position().y);
    if (rig.NearTop()) {
      state.PauseTiming();
      rig.ToFoot();
      state.ResumeTiming();
    }
  }
  Report(state, allocations, frames, "movement frame");
  state.counters["highest"] = highest;  // metres climbed: the stairs are being walked
  state.counters["sides_touched"] = (rig.fpc->m_CollisionFlags & kCollidedSides) ? 1 : 0;
}
BENCHMARK(BM_MovementFrameOnStairs)->Unit(benchmark::kMicrosecond);

// The controller's own physics step (move with its sphere cast and slide, step cycle, camera
// dip, crouch), called as the engine calls it, without the rest of the frame.
void BM_MovementPhysicsStep(benchmark::State& state) {
  MovementRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  // Steps called back to back start step sounds faster than frames end them: let the audio
  // backend's voice pool grow to that rate first.
  for (int i = 1; i <= 4096; ++i) {
    rig.fpc->FixedUpdate();
    if ((i & 63) == 0) rig.Frame();
  }
  std::uint64_t allocations = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::Allocations();
    rig.fpc->FixedUpdate();
    allocations += bench::Allocations() - before;
    ++steps;
    if ((steps & 63) == 0) {
      state.PauseTiming();
      rig.Frame();  // the rest of the world moves on now and then
      state.ResumeTiming();
    }
  }
  Report(state, allocations, steps, "movement physics step");
}
BENCHMARK(BM_MovementPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
