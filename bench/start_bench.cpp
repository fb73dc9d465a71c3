// A cold start, headless, to the end of the first frame of a scene: the engine and the
// game's services are made, the scene is read and built (its navigation mesh, clips and
// templates with it) and one frame runs. Arg 1: the data folder is fresh (nothing cached
// from an earlier start); arg 0: the data folder of an earlier start is reused.
//
//   game_bench --benchmark_filter=ColdStart

#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <string>

#include "bench/game_world.h"

namespace gh {
namespace {

void ColdStart(benchmark::State& state, const char* scene) {
  const bool fresh = state.range(0) != 0;
  char pattern[] = "/tmp/gh_bench_start_XXXXXX";
  const std::filesystem::path kept = mkdtemp(pattern) ? pattern : "";
  {
    bench::GameWorld warm(nullptr, kept);  // the earlier start
    if (std::string err = warm.Load(scene); !err.empty()) state.SkipWithError(err.c_str());
  }
  for (auto _ : state) {
    bench::GameWorld world(nullptr, fresh ? std::filesystem::path{} : kept);
    if (std::string err = world.Load(scene); !err.empty()) {
      state.SkipWithError(err.c_str());
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
}

void BM_ColdStartGameplay(benchmark::State& state) { ColdStart(state, "Gameplay"); }
void BM_ColdStartSplash(benchmark::State& state) { ColdStart(state, "Splash"); }
BENCHMARK(BM_ColdStartGameplay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartSplash)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
