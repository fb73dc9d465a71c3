// Engine-core benchmarks: named messages against virtual calls, broadcasts, the frame loop's
// per-component cost, and heap allocations in a steady frame. Run by hand:
//
//   engine_bench                               all benchmarks, then a summary against the targets
//   engine_bench --benchmark_repetitions=5     the summary uses the medians
//   engine_bench --callgrind 1000000           only the message / virtual-call loops, for
//                                              `valgrind --tool=callgrind` instruction counts
//   GH_BENCH_TRACE_ALLOCS=1 engine_bench --benchmark_filter=SteadyFrame 2>trace.txt
//                                              prints a backtrace of each allocation made in a
//                                              counted steady frame (at most 20); for source lines:
//     grep -o '(+0x[0-9a-f]*)' trace.txt | tr -d '()' | xargs addr2line -f -C -i -p -e engine_bench
//
// The process exits with 1 when a steady frame allocated.

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "src/platform/engine.h"

#include "bench/alloc_count.h"

using gh::bench::Allocations;
using gh::bench::SetTraceAllocations;

namespace gh {
namespace {

// ---------------------------------------------------------------------------------------------
// Test components

// A virtual twin of the reflected method, for the baseline call through a base pointer.
class Hittable : public Component {
 public:
  virtual void VirtualHit() = 0;
};

class Receiver : public Hittable {
 public:
  std::int64_t hits = 0;
  void Hit() { ++hits; }
  void VirtualHit() override { ++hits; }
  static void Reflect(ClassBuilder<Receiver>& c) {
    // The same method under a name too long for the small-string buffer.
    c.method<&Receiver::Hit>("Hit").method<&Receiver::Hit>("OnPlayerReachedTheCellar");
  }
};

// A second override, so the virtual call has more than one possible target.
class Decoy : public Hittable {
 public:
  std::int64_t hits = 0;
  void VirtualHit() override { --hits; }
};

class Ticker : public Component {
 public:
  std::int64_t ticks = 0;
  void Update() override { ++ticks; }
};

// Every frame: an update, a repeating timed call and a sequence that never ends.
class Busy : public Component {
 public:
  float period = 0;  // of the repeating call; set before the first frame
  std::int64_t ticks = 0, calls = 0, steps = 0, polls = 0;

  void Tick() { ++calls; }
  void Update() override { ++ticks; }
  void Start() override {
    InvokeRepeating("Tick", period, period);
    StartSequence(Loop());
  }
  static void Reflect(ClassBuilder<Busy>& c) { c.method<&Busy::Tick>("Tick"); }

 private:
  Sequence Loop() {
    for (;;) {
      co_await Seconds(0.05);
      ++steps;
      co_await NextFrame();
      co_await Until([this] { return ++polls % 3 == 0; });
    }
  }
};

// Destroys every object of its list in its next Update once armed.
class Reaper : public Component {
 public:
  std::vector<GameObject*> doomed;
  bool armed = false;
  void Update() override {
    if (!armed) return;
    for (GameObject* o : doomed) engine().Destroy(*o);
    armed = false;
  }
};

class NullLog final : public LogSink {
 public:
  void Write(LogLevel, std::string_view) override {}
};

ClassRegistry& RegisterBenchClasses(ClassRegistry& registry) {
  registry.Register<Receiver>("Receiver");
  registry.Register<Decoy>("Decoy");
  registry.Register<Ticker>("Ticker");
  registry.Register<Busy>("Busy");
  registry.Register<Reaper>("Reaper");
  return registry;
}

constexpr float kFrame = 1 / 60.f;

// One engine with the bench classes, a memory store and a silent log.
struct World {
  ClassRegistry registry;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  NullLog log;
  Engine engine{RegisterBenchClasses(registry), {1, {}, store.get(), &log}};

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

constexpr int kBroadcastObjects = 10000;
constexpr int kUpdateObjects = 2000;
constexpr int kBusyObjects = 1000;

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------------------------
// 1. A named message to one object against a virtual call

void BM_MessageById(benchmark::State& state) {
  World w;
  GameObject& target = w.engine.CreateObject("Target");
  target.AddComponent<Receiver>();
  const MessageId hit = w.registry.Intern("Hit");
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.engine.SendMessage(target, hit));
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MessageById);

void BM_VirtualCall(benchmark::State& state) {
  World w;
  GameObject& a = w.engine.CreateObject("Target");
  GameObject& b = w.engine.CreateObject("Decoy");
  Hittable* candidates[] = {&a.AddComponent<Receiver>(), &b.AddComponent<Decoy>()};
  std::size_t pick = 0;
  benchmark::DoNotOptimize(pick);  // the compiler cannot tell which class it calls
  Hittable* target = candidates[pick];
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    target->VirtualHit();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_VirtualCall);

void MessageByName(benchmark::State& state, const char* name) {
  World w;
  GameObject& target = w.engine.CreateObject("Target");
  target.AddComponent<Receiver>();
  w.engine.SendMessage(target, std::string_view(name));  // the first send interns the name
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.engine.SendMessage(target, std::string_view(name)));
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}
void BM_MessageByName(benchmark::State& state) { MessageByName(state, "Hit"); }
void BM_MessageByLongName(benchmark::State& state) { MessageByName(state, "OnPlayerReachedTheCellar"); }
BENCHMARK(BM_MessageByName);
BENCHMARK(BM_MessageByLongName);

// ---------------------------------------------------------------------------------------------
// 2. A broadcast to 10,000 active objects

void BM_Broadcast10k(benchmark::State& state) {
  World w;
  for (int i = 0; i < kBroadcastObjects; ++i) w.engine.CreateObject("Listener").AddComponent<Receiver>();
  const MessageId hit = w.registry.Intern("Hit");
  w.engine.Broadcast(hit);  // sizes the engine's target list
  const std::uint64_t before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(w.engine.Broadcast(hit));
  ReportAllocations(state, before);
  state.counters["per_object"] =
      benchmark::Counter(kBroadcastObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Broadcast10k)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// 3. The frame loop: 2,000 updates through the engine against the same calls made directly

void BM_Frame2000Updates(benchmark::State& state) {
  World w;
  for (int i = 0; i < kUpdateObjects; ++i) w.engine.CreateObject("Ticking").AddComponent<Ticker>();
  w.Frames(3);  // Start runs in the first frame
  const std::uint64_t before = Allocations();
  for (auto _ : state) w.engine.Frame(kFrame);
  ReportAllocations(state, before);
  state.counters["per_update"] =
      benchmark::Counter(kUpdateObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame2000Updates)->Unit(benchmark::kMicrosecond);

void BM_DirectUpdates2000(benchmark::State& state) {
  World w;
  std::vector<Component*> tickers;
  for (int i = 0; i < kUpdateObjects; ++i) tickers.push_back(&w.engine.CreateObject("Ticking").AddComponent<Ticker>());
  for (auto _ : state) {
    for (Component* c : tickers) c->Update();
    benchmark::ClobberMemory();
  }
  state.counters["per_update"] =
      benchmark::Counter(kUpdateObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectUpdates2000)->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame with nothing to tick, for reading the figures above.
void BM_EmptyFrame(benchmark::State& state) {
  World w;
  w.Frames(3);
  for (auto _ : state) w.engine.Frame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// ---------------------------------------------------------------------------------------------
// Removing many objects: each iteration builds N ticking roots (untimed), then removes them
// all. Arg 1: in creation order by a hook during one frame (game code destroying things);
// arg 0: one by one outside a frame, newest first (as a scene switch and shutdown go).
// The time should grow with N, not N squared.

void BM_RemoveObjects(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const bool inFrame = state.range(1) != 0;
  World w;
  Reaper& reaper = w.engine.CreateObject("Reaper").AddComponent<Reaper>();
  for (auto _ : state) {
    state.PauseTiming();
    reaper.doomed.clear();
    for (int i = 0; i < n; ++i) {
      reaper.doomed.push_back(&w.engine.CreateObject("Doomed"));
      reaper.doomed.back()->AddComponent<Ticker>();
    }
    reaper.armed = false;
    w.engine.Frame(kFrame);  // every Start has run
    state.ResumeTiming();
    if (inFrame) {
      reaper.armed = true;
      w.engine.Frame(kFrame);
    } else {
      for (auto it = reaper.doomed.rbegin(); it != reaper.doomed.rend(); ++it) w.engine.Destroy(**it);
    }
    state.PauseTiming();
    if (w.engine.roots().size() != 1) state.SkipWithError("objects are left");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveObjects)
    ->ArgsProduct({{1000, 8000, 64000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---------------------------------------------------------------------------------------------
// 4. Heap allocations in a steady frame with timed calls and sequences running

void BM_SteadyFrameWithTimers(benchmark::State& state) {
  World w;
  const float periods[] = {0, kFrame, 0.1f, 0.5f};  // 0: every frame
  std::vector<Busy*> busy;
  for (int i = 0; i < kBusyObjects; ++i) {
    busy.push_back(&w.engine.CreateObject("Busy").AddComponent<Busy>());
    busy.back()->period = periods[i % 4];
  }
  w.Frames(180);  // three game seconds: every list has reached its working size
  if (w.engine.runningSequences() != kBusyObjects) state.SkipWithError("the sequences did not start");
  auto work = [&](std::int64_t Busy::*field) {
    std::int64_t sum = 0;
    for (const Busy* b : busy) sum += b->*field;
    return static_cast<double>(sum);
  };
  const double callsBefore = work(&Busy::calls), stepsBefore = work(&Busy::steps);

  const bool trace = std::getenv("GH_BENCH_TRACE_ALLOCS") != nullptr;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = Allocations();
    SetTraceAllocations(trace);
    w.engine.Frame(kFrame);
    SetTraceAllocations(false);
    allocations += Allocations() - before;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  // The load that frame carries: timed calls run and sequence steps past a Seconds wait.
  state.counters["calls/frame"] = benchmark::Counter(work(&Busy::calls) - callsBefore, benchmark::Counter::kAvgIterations);
  state.counters["steps/frame"] = benchmark::Counter(work(&Busy::steps) - stepsBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyFrameWithTimers)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The summary: each target against its figure (medians when repeated)

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so redirected runs stay plain text.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Figure& f = figures_[run.run_name.function_name];
      if (f.fromMedian && !median) continue;
      f.fromMedian = median;
      f.seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto it = run.counters.find("allocs/frame");
      if (it != run.counters.end()) f.allocsPerFrame = it->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    Print("\n--- targets (CPU time%s) ---\n", AnyMedian() ? ", medians" : "");
    const Figure* message = Get("BM_MessageById");
    const Figure* virt = Get("BM_VirtualCall");
    if (message && virt) {
      double ratio = message->seconds / virt->seconds;
      Print("message by id %.2f ns vs virtual call %.2f ns: %.2fx (target <= 2x) %s\n", message->seconds * 1e9,
                  virt->seconds * 1e9, ratio, Verdict(ratio <= 2));
    }
    if (const Figure* b = Get("BM_Broadcast10k"))
      Print("broadcast to %d objects: %.3f ms (target < 1 ms) %s\n", kBroadcastObjects, b->seconds * 1e3,
                  Verdict(b->seconds < 1e-3));
    const Figure* frame = Get("BM_Frame2000Updates");
    const Figure* direct = Get("BM_DirectUpdates2000");
    if (frame && direct) {
      double perUpdate = frame->seconds / kUpdateObjects * 1e9;
      double directPerUpdate = direct->seconds / kUpdateObjects * 1e9;
      double overhead = perUpdate - directPerUpdate;
      Print("frame per update %.2f ns - direct call %.2f ns = engine overhead %.2f ns (target < 20 ns) %s\n",
                  perUpdate, directPerUpdate, overhead, Verdict(overhead < 20));
    }
    if (const Figure* s = Get("BM_SteadyFrameWithTimers")) {
      allocationFault_ = s->allocsPerFrame != 0;
      Print("steady-frame heap allocations: %g per frame, %d objects with timed calls and sequences "
                  "(target 0) %s\n",
                  s->allocsPerFrame, kBusyObjects, Verdict(!allocationFault_));
    }
  }

  bool allocationFault() const { return allocationFault_; }

 private:
  struct Figure {
    double seconds = 0;
    double allocsPerFrame = 0;
    bool fromMedian = false;
  };
  const Figure* Get(const std::string& name) const {
    auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }
  bool AnyMedian() const {
    for (const auto& [name, f] : figures_)
      if (f.fromMedian) return true;
    return false;
  }
  // Through the reporter's own stream, so the summary follows the table it sums up.
  template <class... A>
  void Print(const char* format, A... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    GetOutputStream() << line << std::flush;
  }
  static const char* Verdict(bool met) { return met ? "MET" : "MISSED"; }

  std::map<std::string, Figure> figures_;
  bool allocationFault_ = false;
};

// ---------------------------------------------------------------------------------------------
// Fixed-count loops for callgrind: inclusive instructions of each function / calls = per call.

[[gnu::noinline]] void CallgrindMessages(Engine& engine, GameObject& target, MessageId id, long calls) {
  for (long i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(engine.SendMessage(target, id));
    benchmark::ClobberMemory();
  }
}

[[gnu::noinline]] void CallgrindMessagesByName(Engine& engine, GameObject& target, long calls) {
  for (long i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(engine.SendMessage(target, std::string_view("Hit")));
    benchmark::ClobberMemory();
  }
}

[[gnu::noinline]] void CallgrindVirtualCalls(Hittable* target, long calls) {
  for (long i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(target);
    target->VirtualHit();
    benchmark::ClobberMemory();
  }
}

int RunCallgrindLoops(long calls) {
  World w;
  GameObject& a = w.engine.CreateObject("Target");
  GameObject& b = w.engine.CreateObject("Decoy");
  Receiver& receiver = a.AddComponent<Receiver>();
  Hittable* candidates[] = {&receiver, &b.AddComponent<Decoy>()};
  std::size_t pick = 0;
  benchmark::DoNotOptimize(pick);
  const MessageId hit = w.registry.Intern("Hit");
  CallgrindMessages(w.engine, a, hit, calls);
  CallgrindMessagesByName(w.engine, a, calls);
  CallgrindVirtualCalls(candidates[pick], calls);
  std::printf("%ld calls each; receiver hits %lld\n", calls, static_cast<long long>(receiver.hits));
  return receiver.hits == 3 * calls ? 0 : 1;
}

}  // namespace
}  // namespace gh

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--callgrind") == 0) return gh::RunCallgrindLoops(std::atol(argv[2]));
  if (std::getenv("GH_BENCH_TRACE_ALLOCS")) {
    void* frames[4];
    backtrace(frames, 4);  // the first call loads the unwinder; do it outside the counted frames
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gh::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.allocationFault()) {
    std::printf("FAIL: a steady frame allocated; rerun with GH_BENCH_TRACE_ALLOCS=1 to see where\n");
    return 1;
  }
  return 0;
}
