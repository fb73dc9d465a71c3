// grinhouse: the game. Runs a scene in a window (or headless), or a scenario script with its
// exit status. Without a display it says so and plays a minute of the headless demo.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <optional>
#include <thread>

#include "app/grinhouse/content_dir.h"
#include "app/grinhouse/frame_loop.h"
#include "app/grinhouse/services.h"
#include "app/scenario/console.h"
#include "app/scenario/runner.h"
#include "src/frontend/settings.h"
#include "src/platform/backends/imgui/imgui_overlay.h"
#include "src/platform/backends/sdl_gl/graphics.h"
#include "src/platform/backends/sqlite/sqlite_store.h"
#include "src/platform/application.h"
#include "src/platform/input_bindings.h"
#include "src/platform/render.h"
#include "src/platform/replay.h"
#include "src/platform/ui.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStartScene = "Splash";  // the splash, then the main menu
constexpr const char* kDemoScene = "Gameplay";  // the house, for the demo without a display
#ifdef NDEBUG
constexpr bool kConsoleByDefault = false;  // a release build opens the console only when asked
#else
constexpr bool kConsoleByDefault = true;
#endif

volatile std::sig_atomic_t gStop = 0;  // set by SIGINT/SIGTERM: end the run loop cleanly

fs::path DefaultDataDir() {
#ifdef __EMSCRIPTEN__
  return "/data";  // the page keeps this folder in the browser's storage
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "grinhouse";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/grinhouse";
  return fs::current_path() / "grinhouse-data";
}

using NoRenderer = gh::Renderer;  // keeps the settings of a run without a window, draws nothing

// Opens the window when asked for one; says in one line why not when it cannot.
void AttachGraphics(gh::Engine& engine, gh::Graphics& graphics, std::unique_ptr<gh::ImGuiOverlay>& overlay,
                    NoRenderer& fallback, bool windowed) {
  if (windowed) {
    graphics = gh::OpenGraphics(engine, {});
    if (!graphics.window) std::cerr << "No window (" << graphics.error << "): running headless.\n";
  }
  if (graphics.window) {
    // The interface is drawn over each frame; made while the window's GL context is current.
    overlay = std::make_unique<gh::ImGuiOverlay>();
    graphics.renderer->SetOverlay(overlay.get());
  }
  gh::Renderer& renderer = graphics.window ? *graphics.renderer : fallback;
  if (graphics.window) engine.AddService(*graphics.service);
  engine.services().renderer = &renderer;
  if (std::string err = renderer.LoadQualityLevels(engine.contentDir()); !err.empty()) std::cerr << err << '\n';
}

// The touch controls of the bindings table, for drawing: one shape per region.
std::vector<gh::TouchControlShape> TouchShapes(const std::vector<gh::InputBinding>& bindings) {
  std::vector<gh::TouchControlShape> shapes;
  for (const gh::InputBinding& b : bindings) {
    if (b.source.kind != gh::SourceKind::Touch) continue;
    const gh::ScreenRect& r = b.source.region;
    auto kind = b.source.touchMode == gh::TouchMode::Stick  ? gh::TouchControlShape::Kind::Stick
                : b.source.touchMode == gh::TouchMode::Drag ? gh::TouchControlShape::Kind::LookPad
                                                            : gh::TouchControlShape::Kind::Button;
    bool seen = std::any_of(shapes.begin(), shapes.end(), [&](const gh::TouchControlShape& s) {
      return s.x0 == r.x0 && s.y0 == r.y0 && s.x1 == r.x1 && s.y1 == r.y1;
    });
    if (!seen) shapes.push_back({kind, r.x0, r.y0, r.x1, r.y1, b.name == "escape" ? "Back" : b.name});
  }
  return shapes;
}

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

// A replay plays on a store in memory that starts as the recorded run's did: the player's own
// store is never touched.
std::unique_ptr<gh::KeyValueStore> ReplayStore(const gh::ReplayHeader& header) {
  auto store = gh::MakeMemoryStore();
  for (const auto& [key, value] : header.store) store->Put(key, value);
  return store;
}

bool ReadText(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// The local wall clock now, as Time::localClockAtStart keeps it.
std::int64_t LocalClockNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<std::int64_t>(timegm(&local));  // the local date read as universal time
}

// What a recording keeps of how its run starts.
gh::ReplayHeader RecordingHeader(std::uint64_t seed, std::uint32_t hashEvery, std::int64_t clock,
                                 const gh::KeyValueStore* store) {
  gh::ReplayHeader header;
  header.seed = seed;
  header.hashEvery = hashEvery;
  header.clock = clock;
  if (store) header.store = gh::SnapshotStore(*store);
  return header;
}

// A recorder writing to `file`, or null (with the reason printed).
std::unique_ptr<gh::ReplayRecorder> StartRecording(const std::string& file, const gh::ReplayHeader& header,
                                                   gh::HashScope scope) {
  auto recorder = std::make_unique<gh::ReplayRecorder>(file, header, std::move(scope));
  if (!recorder->error().empty()) {
    std::cerr << recorder->error() << '\n';
    return nullptr;
  }
  return recorder;
}

// Window events: a recording notes them on their way to the engine; a replay drops the live
// ones (it plays the recorded ones).
void HandleAppEvents(gh::Window& window, gh::ReplayRecorder* recorder, bool replaying) {
  if (replaying) {
    window.SetAppEventHandler([](gh::Engine&, bool, bool) {});
  } else if (recorder) {
    window.SetAppEventHandler([recorder](gh::Engine& e, bool focus, bool on) {
      recorder->NoteAppEvent(focus, on);
      if (focus) e.ApplicationFocus(on);
      else e.ApplicationPause(on);
    });
  }
}

// The end of a recording: its file closed and the count printed; false when it could not be
// written whole.
bool EndRecording(gh::ReplayRecorder& recorder, const std::string& file) {
  if (std::string err = recorder.Finish(); !err.empty()) {
    std::cerr << err << '\n';
    return false;
  }
  std::cout << "Recorded " << recorder.frames() << " frames to " << file << '\n';
  return true;
}

void ReportReplay(std::int64_t frames, std::int64_t hashes, const std::string& file) {
  std::cout << "Replayed " << frames << " frames of " << file << ": " << hashes << " state hashes matched\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Grinhouse: a clown hunts you through a house for five days. Find the key and get out."};
  bool headless = false;
  std::string scene;  // empty: the start scene
  std::string dataDir;
  std::string contentDir;  // empty: found next to the executable or where it is installed
  std::uint64_t seed = 1;
  std::string script;
  long long frames = -1;
  bool touch = false;
  app.add_flag("--headless", headless, "Run without a window or sound card");
  app.add_option("--scene", scene, "Scene to start in (default: the start scene, which leads to the main menu)");
  app.add_option("--data-dir", dataDir, "Where the store, screenshots, analytics and log go");
  app.add_option("--content", contentDir,
                 "The game's content folder (default: next to the executable, else the installed one)");
  app.add_option("--seed", seed, "Seed of the random generator (reproducible runs)")->capture_default_str();
  app.add_option("--script", script, "Run a scenario script headless and exit with its result");
  app.add_option("--frames", frames, "Stop after this many frames (headless runs)");
  app.add_flag("--touch", touch, "Draw the touch controls (as on phones)");
  bool console = kConsoleByDefault;
  app.add_flag("--console,!--no-console", console,
               "The developer console (backquote or F1 opens it; on by default in debug builds)");
  std::string record, replay;
  std::uint32_t hashEvery = 60;
  app.add_option("--record", record, "Record the run's inputs and state hashes to this file");
  app.add_option("--replay", replay, "Play a recorded run back and check its state hashes");
  app.add_option("--hash-every", hashEvery, "While recording, keep a state hash every N frames (0: none)")
      ->capture_default_str();
  long long drawEvery = 1;
  app.add_option("--draw-every", drawEvery,
                 "In a windowed script run, draw every Nth frame (0: only the screenshots it takes)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  const gh::ContentSearch content = gh::FindContent(contentDir, gh::ExecutablePath(), GH_INSTALLED_SHARE);
  if (content.found.empty()) {
    std::cerr << gh::DescribeMissingContent(content) << '\n';
    return 1;
  }
  contentDir = content.found.string();

  gh::ClassRegistry registry;
  const gh::HashScope hashScope = gh::RegisterGameClasses(registry);

  if (!record.empty() && !replay.empty()) {
    std::cerr << "--record and --replay cannot go together\n";
    return 2;
  }
  std::unique_ptr<gh::ReplayTape> tape;
  std::string scriptText;
  std::int64_t clock = LocalClockNow();  // the dates the run reads count from here
  if (!replay.empty()) {
    if (!script.empty()) {
      std::cerr << "--replay plays the script it recorded: give no --script\n";
      return 2;
    }
    std::string err;
    tape = gh::LoadReplay(replay, &err);
    if (!tape) {
      std::cerr << "Replay: " << err << '\n';
      return 2;
    }
    seed = tape->header.seed;
    clock = tape->header.clock;
    scene = tape->header.scene;
    script = tape->header.scriptName;
    scriptText = tape->header.script;
  } else if (!script.empty() && !record.empty() && !ReadText(script, scriptText)) {
    std::cerr << script << ": cannot be read\n";
    return 2;
  }

  if (!script.empty()) {
    // A recorded or replayed script is parsed from the text the recording keeps.
    auto parsed = scriptText.empty() ? gh::scenario::LoadScript(script) : gh::scenario::ParseScript(scriptText, script);
    if (auto* err = std::get_if<gh::scenario::ParseError>(&parsed)) {
      std::cerr << err->message << '\n';
      return 2;
    }
    // Scripts never touch the player's own data unless asked to (a replay never). A signal stops
    // the run between two frames (it exits 128 + the signal), so the temporary folder is still
    // removed.
    std::signal(SIGINT, [](int sig) { gStop = sig; });
    std::signal(SIGTERM, [](int sig) { gStop = sig; });
    std::optional<TempDir> temp;
    if (dataDir.empty() || tape) temp.emplace();
    fs::path data = temp ? temp->path() : fs::path(dataDir);
    if (data.empty()) {
      std::cerr << "cannot create a temporary data folder\n";
      return 2;
    }
    auto store = OpenStore(data);
    if (tape) store.store = ReplayStore(tape->header);
    std::unique_ptr<gh::ReplayRecorder> recorder;
    if (!record.empty()) {
      gh::ReplayHeader header = RecordingHeader(seed, hashEvery, clock, store.store.get());
      header.scriptName = script;
      header.script = scriptText;
      recorder = StartRecording(record, header, hashScope);
      if (!recorder) return 2;
    }
    std::unique_ptr<gh::ReplayPlayer> player;
    if (tape) player = std::make_unique<gh::ReplayPlayer>(*tape, hashScope);
    bool differs = false;
    gh::scenario::RunnerConfig config;
    config.registry = &registry;
    config.contentDir = contentDir;
    config.store = store.store.get();
    config.seed = seed;
    config.out = &std::cout;
    config.err = &std::cerr;
    config.unsupported = gh::scenario::DefaultUnsupported();
    config.stop = &gStop;
    // Relative screenshot names land in the data folder asked for; a temporary one goes with
    // the run, so without --data-dir they land in the current folder.
    if (!dataDir.empty()) config.screenshotDir = data;
    // A windowed script run shows its frames and can take screenshots.
    gh::Graphics graphics;
    std::unique_ptr<gh::ImGuiOverlay> overlay;  // goes before the window it draws in
    NoRenderer noRenderer;
    if (!headless) std::erase_if(config.unsupported, [](const auto& u) { return u.first == gh::scenario::Cmd::Screenshot; });
    std::unique_ptr<gh::GameServices> services;
    config.attach = [&](gh::Engine& e) {
      e.time().localClockAtStart = clock;
      // The runner brings its own interface; links are never opened from a script.
      services = std::make_unique<gh::GameServices>(
          e, gh::ServiceOptions{.dataDir = data, .sound = false, .openLinks = false, .interface = false});
      if (!services->errors().empty()) std::cerr << services->errors() << '\n';
      AttachGraphics(e, graphics, overlay, noRenderer, !headless);
      if (graphics.window) graphics.renderer->drawFrames = drawEvery == 1;
      gh::DefaultSettings::ApplyAtStartUp(e);  // as the game starts, before the script's commands
      if (overlay && touch) overlay->SetTouchControls(TouchShapes(services->devices().bindings()));
      // The script itself clicks and slides: only the devices' share is recorded.
      if (recorder) recorder->Attach(e.input(), nullptr);
      if (player) player->Attach(e.input(), nullptr);
      if (graphics.window) HandleAppEvents(*graphics.window, recorder.get(), player != nullptr);
    };
    config.detach = [&](gh::Engine&) {
      if (recorder && !EndRecording(*recorder, record)) differs = true;
      recorder.reset();
      player.reset();
      services.reset();
    };
    long long sinceDrawn = 0;
    config.afterFrame = [&](gh::Engine& e) {
      if (recorder) recorder->EndFrame(e);
      if (player && !differs && !player->EndFrame(e)) {
        differs = true;
        std::cerr << player->mismatch() << '\n';
      }
      // The next frame's recorded window events (the live ones never reach the engine).
      if (player && !differs) player->BeforeFrame(e);
      if (!graphics.window) return;
      graphics.window->PumpEvents(e);
      if (graphics.renderer->drawFrames) graphics.window->Present();
      // A screenshot draws its own frame, so a run that only takes pictures need not draw the
      // frames between them (the software renderer of a test machine is slow).
      sinceDrawn = drawEvery == 0 ? 0 : (sinceDrawn + 1) % drawEvery;
      graphics.renderer->drawFrames = drawEvery != 0 && sinceDrawn == 0;
    };
    std::int64_t replayed = 0, hashes = 0;
    if (tape) {
      // Read before the runner's detach lets the player go.
      config.detach = [&, detach = config.detach](gh::Engine& e) {
        replayed = player->frame();
        hashes = player->hashesChecked();
        detach(e);
      };
    }
    int status = gh::scenario::RunScript(std::get<gh::scenario::Script>(parsed), config);
    if (tape && !differs) {
      if (replayed != static_cast<std::int64_t>(tape->frames.size())) {
        std::cerr << "Replay: the script ran " << replayed << " frames; the recording has " << tape->frames.size() << '\n';
        differs = true;
      } else {
        ReportReplay(replayed, hashes, replay);
      }
    }
    return differs ? 3 : status;
  }

  std::optional<TempDir> replayData;  // a replay writes nothing where the player's data is
  if (tape) replayData.emplace();
  fs::path data = tape ? replayData->path() : dataDir.empty() ? DefaultDataDir() : fs::path(dataDir);
  auto store = OpenStore(data);
  if (tape) store.store = ReplayStore(tape->header);
  // The store as the run starts, before the game's first-run settings go in.
  const gh::ReplayHeader header = record.empty() ? gh::ReplayHeader{} : RecordingHeader(seed, hashEvery, clock, store.store.get());
  // The console shows the game's log, so it is the engine's log sink (it prints it as well).
  std::unique_ptr<gh::scenario::Console> devConsole;
  if (console && !headless) devConsole = std::make_unique<gh::scenario::Console>();
  gh::Engine engine(registry, {seed, contentDir, store.store.get(), devConsole ? &devConsole->log() : nullptr});
  engine.time().localClockAtStart = clock;
  gh::GameServices services(engine, {.dataDir = data, .sound = !headless, .openLinks = !headless, .interface = true});
  if (!services.errors().empty()) {
    std::cerr << services.errors() << '\n';
    return 1;
  }
  gh::Graphics graphics;
  std::unique_ptr<gh::ImGuiOverlay> overlay;  // goes before the window it draws in
  NoRenderer noRenderer;
  AttachGraphics(engine, graphics, overlay, noRenderer, !headless);
  if (graphics.window) graphics.window->SetInput(&services.devices());
  if (devConsole && graphics.window) {
    devConsole->Attach(engine, registry, store.store.get(), data);
    graphics.window->SetConsole(devConsole.get());
    overlay->SetConsole(devConsole.get());
  }
  if (overlay && touch) overlay->SetTouchControls(TouchShapes(services.devices().bindings()));
  // A fresh install plays with the first-run settings, settings screen opened or not.
  gh::DefaultSettings::ApplyAtStartUp(engine);
  // Asked for a window and none could open: the headless demo plays a minute and ends.
  const bool demo = !headless && !graphics.window;
  if (demo && frames < 0) frames = 60 * 60;
  // Without a display nobody can use the menus: the demo plays the house.
  if (scene.empty()) scene = demo ? kDemoScene : kStartScene;
  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  std::unique_ptr<gh::ReplayRecorder> recorder;
  if (!record.empty()) {
    gh::ReplayHeader withScene = header;
    withScene.scene = scene;
    recorder = StartRecording(record, withScene, hashScope);
    if (!recorder) return 2;
  }
  if (std::string err = engine.LoadScene(scene); !err.empty()) return 1;
  gh::Interface* ui = engine.services().ui;
  if (recorder) recorder->Attach(engine.input(), ui);
  if (graphics.window) HandleAppEvents(*graphics.window, recorder.get(), tape != nullptr);

  if (tape) {
    // The recorded frames, each with its own time step, as fast as they run (a window shows
    // them as they go; its own input plays no part).
    gh::ReplayPlayer player(*tape, hashScope);
    player.Attach(engine.input(), ui);
    if (graphics.window) graphics.window->SetInput(nullptr);
    while (!player.done() && !gStop) {
      if (graphics.window && !graphics.window->PumpEvents(engine)) break;
      player.BeforeFrame(engine);
      engine.Frame(player.frameTime());
      if (!player.EndFrame(engine)) {
        std::cerr << player.mismatch() << '\n';
        return 3;
      }
      if (graphics.window) graphics.window->Present();
    }
    if (!player.done()) {
      std::cerr << "Replay: stopped at frame " << player.frame() << " of " << tape->frames.size() << '\n';
      return 1;
    }
    ReportReplay(player.frame(), player.hashesChecked(), replay);
    return 0;
  }

  using Clock = std::chrono::steady_clock;
  auto finish = [&] { return recorder && !EndRecording(*recorder, record) ? 1 : 0; };
  if (graphics.window) {
    // Windowed frames take real time; vertical sync paces them.
    auto last = Clock::now();
    long long n = 0;
    auto frame = [&] {
      if (gStop || (frames >= 0 && n >= frames)) return false;
      if (!graphics.window->PumpEvents(engine) || services.application().quitRequested()) return false;
      auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      if (recorder) recorder->SetFrameTime(dt);
      engine.Frame(dt);
      if (recorder) recorder->EndFrame(engine);
      last = now;
      graphics.window->Present();
      ++n;
#ifndef __EMSCRIPTEN__
      // Without vertical sync a target frame rate paces the loop (the browser paces its own).
      const gh::QualitySettings& q = graphics.renderer->quality;
      if (q.active.vSyncCount == 0 && q.targetFrameRate > 0)
        std::this_thread::sleep_until(now + std::chrono::microseconds(1'000'000 / q.targetFrameRate));
#endif
      return true;
    };
    gh::RunFrames(frame);
    return finish();
  }
  // Headless frames take their time from the frame clock: 60 per second, paced in real time
  // unless a frame count asks for a quick run.
  constexpr float kFrame = 1.0f / 60.0f;
  auto next = Clock::now();
  bool paced = headless && frames < 0;
  for (long long n = 0; !gStop && (frames < 0 || n < frames) && !services.application().quitRequested(); ++n) {
    engine.Frame(kFrame);
    if (recorder) recorder->EndFrame(engine);
    if (paced) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  return finish();
}
