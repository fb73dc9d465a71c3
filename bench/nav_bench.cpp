// Navigation: building the mesh of a house of ten rooms, and a path query through our layer
// side by side with Detour's own findPath + findStraightPath on the same mesh.
//   build/bench/nav_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "src/platform/backends/detour/detour_navigation.h"
#include "src/platform/navigation.h"
#include "src/platform/store.h"


namespace gh {
namespace {

// Allocations per iteration of the timed loop.
struct AllocationCount {
  // Heap allocations of this process, to show that queries and steering make none.
  std::uint64_t start = bench::Allocations();
  void Report(benchmark::State& state) const {
    state.counters["allocs"] = static_cast<double>(bench::Allocations() - start) / static_cast<double>(state.iterations());
  }
};

struct Geometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  void Box(Vector3 min, Vector3 max) { AppendBoxTriangles((min + max) * 0.5f, (max - min) * 0.5f, vertices, indices); }
};

// Two rows of five 6 x 6 rooms under one ceiling, 3 units high, walls 0.2 thick with a door
// of 1.4 between neighbours and from each room to the other row, a table and a cabinet in
// each room.
Geometry House() {
  constexpr float kRoom = 6, kHigh = 3, kWall = 0.1f, kDoor = 0.7f;
  constexpr int kCols = 5, kRows = 2;
  const float width = kCols * kRoom, depth = kRows * kRoom;
  Geometry g;
  g.Box({-1, -0.2f, -1}, {width + 1, 0, depth + 1});             // ground
  g.Box({0, kHigh, 0}, {width, kHigh + 0.2f, depth});             // ceiling
  g.Box({-kWall, 0, -kWall}, {width + kWall, kHigh, kWall});      // outer walls
  g.Box({-kWall, 0, depth - kWall}, {width + kWall, kHigh, depth + kWall});
  g.Box({-kWall, 0, 0}, {kWall, kHigh, depth});
  g.Box({width - kWall, 0, 0}, {width + kWall, kHigh, depth});
  for (int c = 1; c < kCols; ++c)  // walls between neighbours, a door in each room's side
    for (int r = 0; r < kRows; ++r) {
      const float x = c * kRoom, z0 = r * kRoom, mid = z0 + kRoom / 2;
      g.Box({x - kWall, 0, z0}, {x + kWall, kHigh, mid - kDoor});
      g.Box({x - kWall, 0, mid + kDoor}, {x + kWall, kHigh, z0 + kRoom});
    }
  for (int c = 0; c < kCols; ++c) {  // the wall between the rows
    const float x0 = c * kRoom, mid = x0 + kRoom / 2;
    g.Box({x0, 0, depth / 2 - kWall}, {mid - kDoor, kHigh, depth / 2 + kWall});
    g.Box({mid + kDoor, 0, depth / 2 - kWall}, {x0 + kRoom, kHigh, depth / 2 + kWall});
  }
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) {
      const float x0 = c * kRoom, z0 = r * kRoom;
      g.Box({x0 + 1.5f, 0, z0 + 1.5f}, {x0 + 3, 0.8f, z0 + 2.5f});  // table
      g.Box({x0 + 4.5f, 0, z0 + 0.3f}, {x0 + 5.7f, 2, z0 + 0.9f});  // cabinet
    }
  return g;
}

// The agent size of the house: a radius of 0.4 passes its doors.
NavMeshSettings HouseSettings() {
  NavMeshSettings s;
  s.agentRadius = 0.4f;
  return s;
}

struct World {
  World() {
    RegisterNavigationComponents(registry);
    EngineConfig config;
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    nav = MakeDetourNavigation(*engine);
    nav->Build(house.vertices, house.indices, HouseSettings());
  }
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Navigation> nav;
  Geometry house = House();
};

// From the first room to the far corner of the last: through several doors.
constexpr Vector3 kFrom(1, 0, 1), kTo(29, 0, 11);

void BM_BuildHouseMesh(benchmark::State& state) {
  World w;
  for (auto _ : state) benchmark::DoNotOptimize(w.nav->Build(w.house.vertices, w.house.indices, HouseSettings()));
  state.counters["polygons"] = w.nav->polygonCount();
  state.counters["triangles"] = static_cast<double>(w.house.indices.size() / 3);
}
BENCHMARK(BM_BuildHouseMesh)->Unit(benchmark::kMillisecond);

void BM_PathDetour(benchmark::State& state) {
  World w;
  float corners[3 * 128];
  int n = 0;
  AllocationCount allocs;
  for (auto _ : state) {
    n = RawDetourPath(*w.nav, kFrom, kTo, corners, 128);
    benchmark::DoNotOptimize(corners);
  }
  allocs.Report(state);
  state.counters["corners"] = n;
  if (n < 2) state.SkipWithError("no path");
}
BENCHMARK(BM_PathDetour)->Unit(benchmark::kMicrosecond);

void BM_PathOurs(benchmark::State& state) {
  World w;
  std::vector<Vector3> corners(128);
  int n = 0;
  NavPathStatus status = NavPathStatus::Invalid;
  AllocationCount allocs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(status = w.nav->CalculatePath(kFrom, kTo, corners, &n));
    benchmark::DoNotOptimize(corners.data());
  }
  allocs.Report(state);
  state.counters["corners"] = n;
  if (status != NavPathStatus::Complete) state.SkipWithError("no complete path");
}
BENCHMARK(BM_PathOurs)->Unit(benchmark::kMicrosecond);

// An agent's SetDestination, alternating between two far targets so that each call searches.
void BM_PathAgent(benchmark::State& state) {
  World w;
  GameObject& o = w.engine->CreateObject("Clown");
  o.transform().SetPosition(kFrom);
  NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
  const Vector3 targets[2] = {kTo, kTo - Vector3(0, 0, 0.5f)};
  int i = 0;
  AllocationCount allocs;
  for (auto _ : state) benchmark::DoNotOptimize(agent.SetDestination(targets[i++ & 1]));
  allocs.Report(state);
  if (agent.pathStatus() != NavPathStatus::Complete) state.SkipWithError("no complete path");
}
BENCHMARK(BM_PathAgent)->Unit(benchmark::kMicrosecond);

// Steering ten agents for a frame each, at steady state.
void BM_SteerTenAgents(benchmark::State& state) {
  World w;
  std::vector<NavMeshAgent*> agents;
  for (int k = 0; k < 10; ++k) {
    GameObject& o = w.engine->CreateObject("Agent");
    o.transform().SetPosition({1.0f + 6 * (k % 5), 0, k < 5 ? 1.0f : 7.0f});
    agents.push_back(&o.AddComponent<NavMeshAgent>());
  }
  int frame = 0;
  double moving = 0;
  w.engine->Frame(1.0f / 60.0f);  // the engine's first frame sets itself up
  AllocationCount allocs;
  for (auto _ : state) {
    if (frame++ % 600 == 0)  // new errands every ten seconds
      for (std::size_t k = 0; k < agents.size(); ++k)
        agents[k]->SetDestination(frame % 1200 == 1 ? kTo - Vector3(static_cast<float>(k), 0, 0) : kFrom);
    w.engine->Frame(1.0f / 60.0f);
    for (NavMeshAgent* a : agents) moving += a->velocity() != Vector3::zero();
  }
  allocs.Report(state);
  state.counters["moving"] = moving / static_cast<double>(frame);  // agents moving per frame
}
BENCHMARK(BM_SteerTenAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh

BENCHMARK_MAIN();
