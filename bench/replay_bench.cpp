// The house's headless frame side by side: as it runs, and while a recording keeps its input
// (and a state hash every 60 frames, as --record does by default); and the state hash alone.
// The input changes every frame (a swinging stick, Jump held now and then), so every frame
// writes records. Reports the frame time and the heap allocations per steady frame (the
// target is none).
//
//   game_bench --benchmark_filter=Replay

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/platform/replay.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

// The devices' share as a player at the keyboard and stick would write it.
class SwingingDevices final : public InputSource {
 public:
  explicit SwingingDevices(InputRig& rig) : jump_(rig.Button("Jump")), move_(rig.Axis("Horizontal")) {}
  void Sample(InputRig& rig) override {
    ++frame_;
    rig.SetDeviceButton(jump_, frame_ % 90 == 0);
    rig.SetDeviceAxis(move_, static_cast<float>(frame_ % 40) / 40.0f - 0.5f);
  }

 private:
  int frame_ = 0;
  InputRig::Control jump_, move_;
};

struct House {
  bench::GameWorld world;
  std::unique_ptr<SwingingDevices> devices;
  std::string Start() {
    std::string err = world.Load("Gameplay");
    if (!err.empty()) return err;
    devices = std::make_unique<SwingingDevices>(world.engine->input());
    world.engine->input().SetSource(devices.get());
    return {};
  }
};

void Warm(Engine& engine, ReplayRecorder* recorder) {
  for (int i = 0; i < 240; ++i) {
    engine.Frame(kFrame);
    if (recorder) recorder->EndFrame(engine);
  }
}

void Report(const char* what, const bench::FrameRun& run) {
  if (run.allocations > 0)
    std::fprintf(stderr, "%s: %llu allocations in %lld frames\n", what, static_cast<unsigned long long>(run.allocations),
                 static_cast<long long>(run.frames));
}

void BM_ReplayHouseFrame(benchmark::State& state) {
  House house;
  if (std::string err = house.Start(); !err.empty()) return state.SkipWithError(err.c_str());
  Engine& engine = *house.world.engine;
  Warm(engine, nullptr);
  Report("house frame", bench::RunFrames(state, engine, kFrame));
}
BENCHMARK(BM_ReplayHouseFrame)->Unit(benchmark::kMicrosecond);

void BM_ReplayHouseFrameRecording(benchmark::State& state) {
  House house;
  if (std::string err = house.Start(); !err.empty()) return state.SkipWithError(err.c_str());
  Engine& engine = *house.world.engine;
  ReplayHeader header;
  header.scene = "Gameplay";
  ReplayRecorder recorder(house.world.dataDir / "bench.ghr", header, house.world.hashScope);
  if (!recorder.error().empty()) return state.SkipWithError(recorder.error().c_str());
  recorder.Attach(engine.input(), engine.services().ui);
  Warm(engine, &recorder);
  const bench::FrameRun run = bench::RunFrames(state, engine, kFrame, [&] { recorder.EndFrame(engine); });
  Report("recording house frame", run);
}
BENCHMARK(BM_ReplayHouseFrameRecording)->Unit(benchmark::kMicrosecond);

void BM_ReplayStateHash(benchmark::State& state) {
  House house;
  if (std::string err = house.Start(); !err.empty()) return state.SkipWithError(err.c_str());
  Engine& engine = *house.world.engine;
  Warm(engine, nullptr);
  StateHasher hasher(house.world.hashScope);
  hasher.Compute(engine);
  const std::uint64_t before = bench::Allocations();
  std::int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hasher.Compute(engine));
    ++n;
  }
  state.counters["entries"] = static_cast<double>(hasher.entries().size());
  state.counters["allocs_per_hash"] = n ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(n) : 0;
}
BENCHMARK(BM_ReplayStateHash)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
