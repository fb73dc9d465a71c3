#pragma once
// Runs a parsed scenario script against an engine, headless, frame by frame.
// Exit statuses: 0 every expectation met, 1 a failed expectation (or a command that could not
// act), 2 a script that cannot run at all (reported before any frame).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario/script.h"
#include "src/platform/engine.h"

namespace gh::scenario {

struct RunnerConfig {
  ClassRegistry* registry = nullptr;
  std::filesystem::path contentDir;
  KeyValueStore* store = nullptr;
  std::uint64_t seed = 1;
  std::ostream* out = nullptr;  // log lines (standard output)
  std::ostream* err = nullptr;  // failures and "get" lines (standard error)
  // Commands whose services this build lacks; each is refused up front with the reason.
  std::vector<std::pair<Cmd, std::string>> unsupported;
  // Called once the runner's engine exists (to attach services), and after every frame
  // (a windowed run shows the frame).
  std::function<void(Engine&)> attach;
  std::function<void(Engine&)> afterFrame;
  // Called before the runner's engine goes: what attach made must go first.
  std::function<void(Engine&)> detach;
};

// The commands that need services still to come, with the reason printed when a script uses one.
std::vector<std::pair<Cmd, std::string>> DefaultUnsupported();

int RunScript(const Script& script, const RunnerConfig& config);

}  // namespace gh::scenario
