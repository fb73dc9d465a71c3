#pragma once
// Runs a parsed scenario script against an engine, headless, frame by frame.
// Exit statuses: 0 every expectation met, 1 a failed expectation (or a command that could not
// act), 2 a script that cannot run at all (reported before any frame), 128 + N a run stopped
// by signal N (SIGINT, SIGTERM) between two frames.
// The developer console runs the same commands one at a time on the game's engine (Session).

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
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
  // Where a relative screenshot name is written (empty: the current folder).
  std::filesystem::path screenshotDir;
  // Set (to the signal's number) by a signal handler: the run ends before its next frame or
  // command, with status 128 + that number, so the caller can clean up.
  const volatile std::sig_atomic_t* stop = nullptr;
};

// The commands that need services still to come, with the reason printed when a script uses one.
std::vector<std::pair<Cmd, std::string>> DefaultUnsupported();

int RunScript(const Script& script, const RunnerConfig& config);

// Runs commands one at a time on an engine that the game owns and steps: the developer
// console's side of the runner, with the scripts' commands and meanings. The commands that
// advance frames (frames, seconds, until) and frametime are refused with the reason, since the
// game's own loop runs the frames in real time; so is a command whose service is missing.
class Session {
 public:
  struct Config {
    ClassRegistry* registry = nullptr;
    KeyValueStore* store = nullptr;
    std::filesystem::path screenshotDir;  // where relative screenshot names go (empty: the current folder)
  };
  // The engine's services (its interface in particular) must exist by now.
  Session(Engine& engine, const Config& config);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one command; true when it passed. "get" lines go to report, and so does a failure, as
  // "WHERE:LINE: message", the form a script's failure takes.
  bool Execute(const Command& command, std::string_view where, std::ostream& report);
  // Every line the engine logs, for the log expectations.
  void Record(std::string_view line);
  // Why the console does not run this command; empty when it does.
  static std::string_view Refusal(Cmd cmd);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace gh::scenario
