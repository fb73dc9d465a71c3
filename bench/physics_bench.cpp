// Physics query benchmarks: a ray cast through our layer against Bullet's own rayTest in the
// same world of 1,000 colliders, sphere casts and overlaps, and a count of heap allocations per
// query at steady state. Run by hand:
//
//   physics_bench                               all benchmarks, then the summary
//   physics_bench --benchmark_repetitions=5     the summary uses the medians
//
// The process exits with 1 when the ray cast costs more than 1.2 times Bullet's (measured in
// alternating rounds, which a busy machine disturbs least), or when a query allocated.

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "src/platform/backends/bullet/bullet_physics.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"
#include "src/platform/store.h"

// ---------------------------------------------------------------------------------------------
// Allocation counting: the global operators for our code, Bullet's allocator hooks for its own
// (Bullet allocates through btAlignedAlloc, not operator new). This executable is separate from
// engine_bench, which replaces the operators in its own way.

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> bulletAllocations{0};  // the part made through Bullet's allocator
int traceLeft = 0;  // GH_BENCH_TRACE_ALLOCS: backtraces of the first counted allocations
void Trace() {
  if (traceLeft <= 0) return;
  --traceLeft;
  void* frames[24];
  int n = backtrace(frames, 24);
  backtrace_symbols_fd(frames, n, 2);
  std::fputs("--\n", stderr);
}
void* CountedAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* BulletAlloc(std::size_t size, int alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return std::aligned_alloc(static_cast<std::size_t>(alignment), (size + alignment - 1) / alignment * alignment);
}
void BulletFree(void* p) { std::free(p); }
void* BulletPlainAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return std::malloc(size);
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace gh {
namespace {

// A world of 1,000 boxes on a 10 x 10 x 10 grid with gaps, on varied layers, some triggers.
struct BenchWorld {
  BenchWorld() {
    RegisterPhysicsComponents(registry);
    EngineConfig config;
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    physics = MakeBulletPhysics(*engine);
    for (int i = 0; i < 1000; ++i) {
      int x = i % 10, y = (i / 10) % 10, z = i / 100;
      GameObject& o = engine->CreateObject("Box" + std::to_string(i));
      o.transform().SetPosition({static_cast<float>(x) * 3, static_cast<float>(y) * 3, static_cast<float>(z) * 3});
      o.SetLayer(i % 7 == 0 ? 23 : 0);
      auto& box = o.AddComponent<BoxCollider>();
      box.size = {1, 1, 1};
      box.isTrigger = i % 11 == 0;
    }
    engine->Frame(0.02f);
    // Rays through the grid from outside, each toward a different box.
    for (int i = 0; i < 256; ++i) {
      float a = static_cast<float>(i) * 0.37f;
      Vector3 from{-5, 13.5f + std::sin(a) * 10, 13.5f + std::cos(a) * 10};
      Vector3 target{static_cast<float>(i % 10) * 3, static_cast<float>((i / 10) % 10) * 3, static_cast<float>(i % 7) * 3};
      origins.push_back(from);
      directions.push_back((target - from).normalized());
    }
  }
  ~BenchWorld() { physics.reset(); }

  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Physics> physics;
  std::vector<Vector3> origins, directions;
};

BenchWorld& World() {
  static BenchWorld* world = new BenchWorld();  // lives for the process; benchmarks share it
  return *world;
}

// The Bullet world of our service is private to it, so the side-by-side rayTest runs on a
// Bullet world built the same way: the same boxes, the same broadphase.
struct RawWorld {
  RawWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &config) {
    shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < 1000; ++i) {
      int x = i % 10, y = (i / 10) % 10, z = i / 100;
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x * 3.0f, y * 3.0f, z * 3.0f)));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    // One collision pass, as our world had one physics step: the broadphase settles the same way.
    world.performDiscreteCollisionDetection();
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btCollisionWorld world;
  std::unique_ptr<btBoxShape> shape;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

RawWorld& Raw() {
  static RawWorld* world = new RawWorld();
  return *world;
}

constexpr float kRayLength = 100;
constexpr int kSightMask = ~(1 << 23);

// Against the same boxes as Bullet's world: every layer, triggers hit like solids.
void BM_RaycastOurs(benchmark::State& state) {
  BenchWorld& w = World();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += w.physics->Raycast(w.origins[i], w.directions[i], kRayLength, kAllLayers, QueryTriggers::Collide, &hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % w.origins.size();
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastOurs);

// The clown's sight ray: layer 23 and triggers let through, so rays go farther.
void BM_RaycastSightMask(benchmark::State& state) {
  BenchWorld& w = World();
  std::size_t i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    benchmark::DoNotOptimize(
        w.physics->Raycast(w.origins[i], w.directions[i], kRayLength, kSightMask, QueryTriggers::Ignore, &hit));
    i = (i + 1) % w.origins.size();
  }
}
BENCHMARK(BM_RaycastSightMask);

void BM_RaycastBullet(benchmark::State& state) {
  BenchWorld& w = World();
  RawWorld& raw = Raw();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    btVector3 from(w.origins[i].x, w.origins[i].y, w.origins[i].z);
    Vector3 t = w.origins[i] + w.directions[i] * kRayLength;
    btVector3 to(t.x, t.y, t.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    raw.world.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
    i = (i + 1) % w.origins.size();
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBullet);

void BM_SphereCast(benchmark::State& state) {
  BenchWorld& w = World();
  std::size_t i = 0;
  for (auto _ : state) {
    RaycastHit hit;
    benchmark::DoNotOptimize(w.physics->SphereCast(w.origins[i], 0.3f, w.directions[i], &hit, kRayLength));
    i = (i + 1) % w.origins.size();
  }
}
BENCHMARK(BM_SphereCast);

void BM_OverlapSphere(benchmark::State& state) {
  BenchWorld& w = World();
  Collider* out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    Vector3 c{static_cast<float>(i % 10) * 3, static_cast<float>((i / 10) % 10) * 3, 6};
    benchmark::DoNotOptimize(w.physics->OverlapSphere(c, 4, out));
    i = (i + 1) % 100;
  }
}
BENCHMARK(BM_OverlapSphere);

// Heap allocations over many queries of each kind, after a warm-up pass.
std::map<std::string, std::uint64_t> CountAllocations() {
  BenchWorld& w = World();
  Collider* out[64];
  RaycastHit hits[16];
  auto pass = [&] {
    for (std::size_t i = 0; i < w.origins.size(); ++i) {
      RaycastHit hit;
      w.physics->Raycast(w.origins[i], w.directions[i], kRayLength, kSightMask, QueryTriggers::UseGlobal, &hit);
      w.physics->RaycastAll(w.origins[i], w.directions[i], hits, kRayLength);
      w.physics->SphereCast(w.origins[i], 0.3f, w.directions[i], &hit, kRayLength);
      w.physics->OverlapSphere(w.origins[i] + w.directions[i] * 15, 4, out);
    }
  };
  pass();
  std::map<std::string, std::uint64_t> counts;
  auto count = [&](const char* name, auto&& f) {
    std::uint64_t before = allocations.load();
    for (std::size_t i = 0; i < w.origins.size(); ++i) f(i);
    counts[name] = allocations.load() - before;
  };
  count("Raycast", [&](std::size_t i) {
    RaycastHit hit;
    w.physics->Raycast(w.origins[i], w.directions[i], kRayLength, kSightMask, QueryTriggers::UseGlobal, &hit);
  });
  count("RaycastAll", [&](std::size_t i) { w.physics->RaycastAll(w.origins[i], w.directions[i], hits, kRayLength); });
  count("SphereCast", [&](std::size_t i) {
    RaycastHit hit;
    w.physics->SphereCast(w.origins[i], 0.3f, w.directions[i], &hit, kRayLength);
  });
  count("OverlapSphere", [&](std::size_t i) { w.physics->OverlapSphere(w.origins[i] + w.directions[i] * 15, 4, out); });
  return counts;
}

// Heap allocations of steady physics steps: bodies resting on a floor, a kinematic body
// sweeping through a trigger, a controller walking into a wall.
struct StepCount {
  std::uint64_t total, bullet;
};
StepCount CountStepAllocations() {
  ClassRegistry registry;
  RegisterPhysicsComponents(registry);
  MemoryLog log;
  auto store = MakeMemoryStore();
  EngineConfig config;
  config.store = store.get();
  config.log = &log;
  Engine engine(registry, config);
  auto physics = MakeBulletPhysics(engine);
  auto box = [&](const char* name, Vector3 p, Vector3 size, bool trigger) -> GameObject& {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(p);
    auto& b = o.AddComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return o;
  };
  box("Floor", {0, -0.5f, 0}, {40, 1, 40}, false);
  box("Wall", {5, 1, 0}, {1, 2, 40}, false);
  box("Zone", {0, 1, 5}, {4, 2, 4}, true);
  for (int i = 0; i < 20; ++i)
    box("Crate", {static_cast<float>(i % 5) * 1.5f - 3, 0.5f, static_cast<float>(i / 5) * 1.5f - 8}, {1, 1, 1}, false)
        .AddComponent<Rigidbody>();
  GameObject& sweeper = box("Sweeper", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false);
  sweeper.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& player = engine.CreateObject("Player");
  player.transform().SetPosition({0, 1.05f, -2});
  auto& cc = player.AddComponent<CharacterController>();
  auto frame = [&](int i) {
    sweeper.transform().SetPosition({0, 1, static_cast<float>(i % 200) * 0.05f});
    cc.Move({0.05f, -0.1f, 0});
    engine.Frame(0.02f);
  };
  for (int i = 0; i < 400; ++i) frame(i);  // settle, and warm every buffer once
  std::uint64_t before = allocations.load(), bulletBefore = bulletAllocations.load();
  if (std::getenv("GH_BENCH_TRACE_ALLOCS")) traceLeft = 5;
  for (int i = 0; i < 400; ++i) frame(i);
  traceLeft = 0;
  StepCount n{allocations.load() - before, bulletAllocations.load() - bulletBefore};
  physics.reset();
  return n;
}

// Ours against Bullet's in alternating rounds of the same 256 rays, so that a busy machine
// slows both alike; the median of the rounds' ratios.
double PairedRayRatio() {
  BenchWorld& w = World();
  RawWorld& raw = Raw();
  auto ours = [&] {
    int hits = 0;
    for (std::size_t i = 0; i < w.origins.size(); ++i) {
      RaycastHit hit;
      hits += w.physics->Raycast(w.origins[i], w.directions[i], kRayLength, kAllLayers, QueryTriggers::Collide, &hit);
    }
    return hits;
  };
  auto theirs = [&] {
    int hits = 0;
    for (std::size_t i = 0; i < w.origins.size(); ++i) {
      btVector3 from(w.origins[i].x, w.origins[i].y, w.origins[i].z);
      Vector3 t = w.origins[i] + w.directions[i] * kRayLength;
      btVector3 to(t.x, t.y, t.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      raw.world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    return hits;
  };
  auto time = [](auto&& f) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int round = 0; round < 41; ++round) ratios.push_back(time(ours) / time(theirs));
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// Keeps the per-iteration times of the two ray benchmarks for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      bool aggregate = r.run_type == Run::RT_Aggregate;
      if (aggregate && r.aggregate_name != "median") continue;
      std::string base = r.benchmark_name();
      if (aggregate) base = base.substr(0, base.size() - std::string("_median").size());
      double ns = r.GetAdjustedRealTime();
      if (!aggregate && times.count(base)) continue;  // the first repetition, unless a median comes
      times[base] = ns;
    }
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace gh

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(BulletPlainAlloc, BulletFree);
  btAlignedAllocSetCustomAligned(BulletAlloc, BulletFree);
  benchmark::Initialize(&argc, argv);
  gh::Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool ok = true;
  double ours = reporter.times["BM_RaycastOurs"], bullet = reporter.times["BM_RaycastBullet"];
  if (ours > 0 && bullet > 0) {
    double ratio = ours / bullet;
    std::printf("\nray cast: ours %.1f ns, Bullet rayTest %.1f ns, ratio %.2f (target <= 1.20)%s\n", ours, bullet,
                ratio, ratio <= 1.2 ? "" : "  OVER");
  }
  double paired = gh::PairedRayRatio();
  std::printf("ray cast, alternating rounds: median ratio %.2f (target <= 1.20)%s\n", paired, paired <= 1.2 ? "" : "  OVER");
  ok = ok && paired <= 1.2;
  for (const auto& [name, n] : gh::CountAllocations()) {
    std::printf("heap allocations in 256 steady %s calls: %llu%s\n", name.c_str(), static_cast<unsigned long long>(n),
                n == 0 ? "" : "  FAIL");
    ok = ok && n == 0;
  }
  auto steps = gh::CountStepAllocations();
  std::printf("heap allocations in 400 steady frames of a small world: %llu, of which in Bullet %llu%s\n",
              static_cast<unsigned long long>(steps.total), static_cast<unsigned long long>(steps.bullet),
              steps.total == 0 ? "" : "  (reported, not a failure)");
  return ok ? 0 : 1;
}
