// Parses arbitrary bytes as a scenario script and runs what parses against a small headless
// engine (the probe components, the game's content folder, a memory store). Waits are capped
// so that one input plays at most a few hundred frames: no script may crash the runner.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <variant>

#include "app/scenario/runner.h"
#include "src/platform/probes.h"
#include "src/platform/store.h"

namespace {

using gh::scenario::Cmd;

constexpr std::uint64_t kFramesPerCommand = 30;
constexpr double kSecondsPerCommand = 0.5;
constexpr double kShortestFrame = 1.0 / 120;
constexpr long kMaxFrames = 50'000;  // far above what the caps allow: more is a runaway loop
// The probes do as many rolls or ticks as they are told: arguments stay small.
constexpr double kLargestArgument = 1000;

class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Bounds every wait so an input cannot ask for a day of frames, and every number handed to a
// method or message so it cannot ask for a billion log lines.
void CapWaits(gh::scenario::Script& script) {
  for (gh::scenario::Command& c : script.commands) {
    if (c.cmd == Cmd::Call || c.cmd == Cmd::Send || c.cmd == Cmd::Broadcast)
      for (gh::scenario::Value& v : c.values) v.number = std::clamp(v.number, -kLargestArgument, kLargestArgument);
    if (c.cmd == Cmd::Frames) c.integer = std::min(c.integer, kFramesPerCommand);
    if (c.cmd == Cmd::Seconds) c.number = std::min(c.number, kSecondsPerCommand);
    if (c.cmd == Cmd::Until) c.maxSeconds = std::min(c.maxSeconds, kSecondsPerCommand);
    if (c.cmd == Cmd::FrameTime) c.number = std::max(c.number, kShortestFrame);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gh::ClassRegistry registry;
  static const bool registered = (gh::RegisterProbeComponents(registry), true);
  (void)registered;
  auto parsed = gh::scenario::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ghs");
  auto* script = std::get_if<gh::scenario::Script>(&parsed);
  if (!script) return 0;
  CapWaits(*script);
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  auto store = gh::MakeMemoryStore();
  gh::scenario::RunnerConfig config;
  config.registry = &registry;
  config.contentDir = GH_CONTENT_DIR;
  config.store = store.get();
  config.out = &quiet;
  config.err = &quiet;
  config.unsupported = gh::scenario::DefaultUnsupported();
  long frames = 0;
  config.afterFrame = [&](gh::Engine&) {
    if (++frames > kMaxFrames) __builtin_trap();
  };
  const int status = gh::scenario::RunScript(*script, config);
  if (status < 0 || status > 2) __builtin_trap();
  return 0;
}
