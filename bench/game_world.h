#pragma once
// A headless game for benchmarks: every game class, an engine over the real content folder,
// an in-memory log and store, a temporary data folder and the game's services (null audio).

#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/grinhouse/services.h"
#include "bench/alloc_count.h"
#include "src/platform/engine.h"
#include "src/platform/log.h"
#include "src/platform/store.h"

namespace gh::bench {

class GameWorld {
 public:
  // `logSink` replaces the in-memory log (a bench whose frames write log lines can count them
  // without keeping copies). `keptData` is a data folder to use and leave in place; by
  // default a fresh one is made and removed.
  explicit GameWorld(LogSink* logSink = nullptr, std::filesystem::path keptData = {}) {
    hashScope = RegisterGameClasses(registry);
    char pattern[] = "/tmp/gh_bench_XXXXXX";
    if (!keptData.empty()) {
      dataDir = std::move(keptData);
      keepData_ = true;
    } else if (mkdtemp(pattern)) {
      dataDir = pattern;
    }
    EngineConfig config;
    config.contentDir = GH_CONTENT_DIR;
    config.store = store.get();
    config.log = logSink ? logSink : &log;
    engine = std::make_unique<Engine>(registry, config);
    services = std::make_unique<GameServices>(
        *engine, ServiceOptions{.dataDir = dataDir, .sound = false, .openLinks = false, .interface = true});
  }
  ~GameWorld() {
    services.reset();
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty() && !keepData_) std::filesystem::remove_all(dataDir, ec);
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // Loads a scene and runs its first frame; the error text, empty on success.
  std::string Load(const std::string& scene, float frame = 1.0f / 60) {
    std::string err = engine->LoadScene(scene);
    if (err.empty()) engine->Frame(frame);
    return err;
  }

  ClassRegistry registry;
  HashScope hashScope;  // what a recording's state hash covers
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameServices> services;

 private:
  bool keepData_ = false;
};

// The timed loop of a frame benchmark: one engine frame per iteration, and the heap
// allocations those frames made, reported as "allocs_per_frame".
struct FrameRun {
  std::uint64_t allocations = 0;
  std::int64_t frames = 0;
  double perFrame() const { return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0; }
};

// `after` runs after each frame, inside the timed loop.
template <class After>
FrameRun RunFrames(benchmark::State& state, Engine& engine, float frame, After&& after) {
  FrameRun run;
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    engine.Frame(frame);
    after();
    ++run.frames;
  }
  run.allocations = Allocations() - before;
  state.counters["allocs_per_frame"] = run.perFrame();
  return run;
}

inline FrameRun RunFrames(benchmark::State& state, Engine& engine, float frame = 1.0f / 60) {
  return RunFrames(state, engine, frame, [] {});
}

}  // namespace gh::bench
