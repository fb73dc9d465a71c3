#pragma once
// A small world for engine tests: a registry with the probe components and a few test-only
// ones, an engine with an in-memory log and store, and a fresh content folder per test.

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/probes.h"
#include "src/platform/scene.h"
#include "src/platform/store.h"

namespace gh::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gh_engine_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Logs every hook it receives, per-frame ones included (FixedUpdate only when asked), as
// "<name> <Hook>" where the name is its label or, when that is empty, its object's name.
class Recorder : public Component {
 public:
  std::string label;
  bool logFixed = false;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (logFixed) Note("FixedUpdate");
  }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Tick() { Note("Tick"); }
  void Hear() { Note("Hear"); }
  void HearNumber(int n) { Note("Hear " + std::to_string(n)); }

  void Note(std::string_view what) {
    std::string line = label.empty() ? gameObject().name() : label;
    line += ' ';
    line += what;
    engine().Log(line);
  }

  static void Reflect(ClassBuilder<Recorder>& c) {
    c.field<&Recorder::label>("label")
        .method<&Recorder::Tick>("Tick")
        .method<&Recorder::Hear>("Hear")
        .method<&Recorder::HearNumber>("HearNumber");
  }
};

// Runs test code from its hooks; the functions are set after the component is added.
class Actor : public Component {
 public:
  std::function<void(Actor&)> onStart, onFixedUpdate, onUpdate, onLateUpdate, onHear;

  void Start() override { if (onStart) onStart(*this); }
  void FixedUpdate() override { if (onFixedUpdate) onFixedUpdate(*this); }
  void Update() override { if (onUpdate) onUpdate(*this); }
  void LateUpdate() override { if (onLateUpdate) onLateUpdate(*this); }
  void Hear() { if (onHear) onHear(*this); }

  static void Reflect(ClassBuilder<Actor>& c) { c.method<&Actor::Hear>("Hear"); }
};

// Removes its own object as soon as it wakes: the duplicate-singleton pattern.
class SelfRemover : public Component {
 public:
  void Awake() override {
    engine().Log(gameObject().name() + " SelfRemover Awake");
    engine().Destroy(gameObject());
  }
  void OnDestroy() override { engine().Log(gameObject().name() + " SelfRemover OnDestroy"); }
};

// Reports the frame's position to the log, as "svc <Point>".
class RecordingService : public EngineService {
 public:
  void FixedStep(Engine& e) override { e.Log("svc FixedStep"); }
  void Animate(Engine& e) override { e.Log("svc Animate"); }
  void Render(Engine& e) override { e.Log("svc Render"); }
};

// Public members: test cases written as lambdas reach the fixture through a reference.
class EngineTest : public ::testing::Test {
 public:
  EngineTest() {
    RegisterProbeComponents(registry);
    registry.Register<Recorder>("Recorder");
    registry.Register<Actor>("Actor");
    registry.Register<SelfRemover>("SelfRemover");
    EngineConfig config;
    config.contentDir = dir.path();
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
  }

  void Frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine->Frame(seconds);
  }

  // Informational lines written since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (; taken_ < log.lines.size(); ++taken_)
      if (log.lines[taken_].level == LogLevel::Info) out.push_back(log.lines[taken_].text);
    return out;
  }

  void ClearLog() {
    log.lines.clear();
    taken_ = 0;
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }

  GameObject& Make(std::string name, GameObject* parent = nullptr) {
    return engine->CreateObject(std::move(name), parent);
  }

  // Writes a file below the test's content folder ("scenes/A.json", "templates/T.json" ...).
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = dir.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Parses scene text and builds it; the error, if any, lands in *error.
  std::vector<GameObject*> BuildScene(std::string_view text, std::string* error = nullptr) {
    std::string err;
    std::vector<GameObject*> roots;
    auto data = engine->scenes().Parse(text, "t.json", "scene", &err);
    if (data) err = engine->Build(*data, nullptr, &roots);
    if (error) *error = err;
    else EXPECT_EQ(err, "");
    return roots;
  }

  std::size_t ObjectCount() const {
    std::size_t n = 0;
    engine->ForEachObject([&](GameObject&) { return ++n, true; });
    return n;
  }

  TempDir dir;
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;  // last: removed before the log and store it writes to

 private:
  std::size_t taken_ = 0;
};

using Lines = std::vector<std::string>;

}  // namespace gh::test
