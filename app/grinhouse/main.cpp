// grinhouse: the game. Runs a scene (windowed once the renderer lands; headless now), or a
// scenario script headless with its exit status.

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/scenario/runner.h"
#include "src/platform/backends/sqlite/sqlite_store.h"
#include "src/platform/probes.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t gStop = 0;  // set by SIGINT/SIGTERM: end the run loop cleanly

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "grinhouse";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/grinhouse";
  return fs::current_path() / "grinhouse-data";
}

// Every component class the game knows.
void RegisterAll(gh::ClassRegistry& registry) { gh::RegisterProbeComponents(registry); }

// A throw-away data folder for a script run, removed when the run ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "grinhouse-script-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

gh::StoreOpenResult OpenStore(const fs::path& dataDir) {
  gh::StoreOpenResult r = gh::OpenSqliteStore(dataDir / "prefs.db");
  if (!r.error.empty()) std::cerr << "Store: " << r.error << '\n';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Grinhouse: a clown hunts you through a house for five days. Find the key and get out."};
  bool headless = false;
  std::string scene = "EngineTest";
  std::string dataDir;
  std::string contentDir = GH_CONTENT_DIR;
  std::uint64_t seed = 1;
  std::string script;
  long long frames = -1;
  app.add_flag("--headless", headless, "Run without a window or sound card");
  app.add_option("--scene", scene, "Scene to start in")->capture_default_str();
  app.add_option("--data-dir", dataDir, "Where the store, screenshots, analytics and log go");
  app.add_option("--content", contentDir, "The game's content folder")->capture_default_str();
  app.add_option("--seed", seed, "Seed of the random generator (reproducible runs)")->capture_default_str();
  app.add_option("--script", script, "Run a scenario script headless and exit with its result");
  app.add_option("--frames", frames, "Stop after this many frames (headless runs)");
  CLI11_PARSE(app, argc, argv);

  gh::ClassRegistry registry;
  RegisterAll(registry);

  if (!script.empty()) {
    auto parsed = gh::scenario::LoadScript(script);
    if (auto* err = std::get_if<gh::scenario::ParseError>(&parsed)) {
      std::cerr << err->message << '\n';
      return 2;
    }
    // Scripts never touch the player's own data unless asked to.
    TempDir temp;
    fs::path data = dataDir.empty() ? temp.path() : fs::path(dataDir);
    if (data.empty()) {
      std::cerr << "cannot create a temporary data folder\n";
      return 2;
    }
    auto store = OpenStore(data);
    gh::scenario::RunnerConfig config;
    config.registry = &registry;
    config.contentDir = contentDir;
    config.store = store.store.get();
    config.seed = seed;
    config.out = &std::cout;
    config.err = &std::cerr;
    config.unsupported = gh::scenario::DefaultUnsupported();
    return gh::scenario::RunScript(std::get<gh::scenario::Script>(parsed), config);
  }

  fs::path data = dataDir.empty() ? DefaultDataDir() : fs::path(dataDir);
  auto store = OpenStore(data);
  if (!headless) std::cerr << "No renderer in this build yet: running headless.\n";
  gh::Engine engine(registry, {seed, contentDir, store.store.get(), nullptr});
  if (std::string err = engine.LoadScene(scene); !err.empty()) return 1;

  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  // Headless frames take their time from the frame clock: 60 per second, paced in real time
  // unless a frame count asks for a quick run.
  constexpr float kFrame = 1.0f / 60.0f;
  auto next = std::chrono::steady_clock::now();
  for (long long n = 0; !gStop && (frames < 0 || n < frames); ++n) {
    engine.Frame(kFrame);
    if (frames < 0) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  return 0;
}
