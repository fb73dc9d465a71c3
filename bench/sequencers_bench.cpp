// Every scene sequencer at work in one scene (the sequencers' test scene): a countdown ticking
// every second, the enable rules watching every frame, two door rules, a typer, the two
// rotators changing every 5 s, an invisible panel, a turning camera. Reports the frame time
// and the heap allocations per steady frame (the target is none). Log lines are counted, not
// kept, so the sink's own copies do not count as the sequencers' allocations.
//
//   game_bench --benchmark_filter=Sequencers

#include <benchmark/benchmark.h>

#include <string>

#include "bench/game_world.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

class CountingLog final : public LogSink {
 public:
  void Write(LogLevel, std::string_view) override { ++lines; }
  std::int64_t lines = 0;
};

void BM_SequencersFrame(benchmark::State& state) {
  CountingLog sink;
  bench::GameWorld world(&sink);
  Engine& engine = *world.engine;
  std::string err = world.Load("SequencersTest", kFrame);
  if (!err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  // The counting runs past its end (without self-removal it goes on), the rotators have each
  // changed a few times, and the one-off helpers are done.
  for (int i = 0; i < 60 * 30; ++i) engine.Frame(kFrame);
  const std::int64_t before = sink.lines;
  bench::FrameRun run = bench::RunFrames(state, engine, kFrame);
  state.counters["log_lines"] = static_cast<double>(sink.lines - before);
  (void)run;
}
BENCHMARK(BM_SequencersFrame)->Iterations(60 * 120);

}  // namespace
}  // namespace gh
