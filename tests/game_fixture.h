#pragma once
// A world for game tests: every class of the game registered, an engine over the real content
// folder (or a test's own), an in-memory log and store, and the headless services (null audio,
// retained and immediate interfaces, physics, navigation, animation).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/grinhouse/services.h"
#include "src/platform/engine.h"
#include "src/platform/scene.h"
#include "src/platform/store.h"
#include "src/shared/game_modes.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {

class GameTest : public ::testing::Test {
 public:
  // contentDir empty: the game's own content folder.
  explicit GameTest(std::filesystem::path contentDir = GH_CONTENT_DIR) {
    modes::Reset();  // every test starts with a game that runs: nothing paused, open or held
    RegisterGameClasses(registry);
    registry.Register<Recorder>("Recorder");
    registry.Register<Actor>("Actor");
    EngineConfig config;
    config.contentDir = std::move(contentDir);
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    services = std::make_unique<GameServices>(
        *engine, ServiceOptions{.dataDir = data.path(), .sound = false, .openLinks = false, .interface = true});
  }

  void Frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine->Frame(seconds);
  }
  // Runs frames of `seconds` each until `total` seconds of frame time have passed.
  void Run(float total, float seconds = kFrame) {
    for (float t = 0; t < total; t += seconds) engine->Frame(seconds);
  }

  // Loads a scene of the content folder by name and runs its first frame.
  void Load(std::string_view scene) {
    std::string err = engine->LoadScene(std::string(scene));
    ASSERT_EQ(err, "") << err;
    engine->Frame(kFrame);
  }

  // Parses scene text and builds it; the error, if any, lands in *error.
  std::vector<GameObject*> BuildScene(std::string_view text, std::string* error = nullptr) {
    std::string err;
    std::vector<GameObject*> roots;
    auto parsed = engine->scenes().Parse(text, "t.json", "scene", &err);
    if (parsed) err = engine->Build(*parsed, nullptr, &roots);
    if (error) *error = err;
    else EXPECT_EQ(err, "");
    return roots;
  }

  GameObject& Make(std::string name, GameObject* parent = nullptr) {
    return engine->CreateObject(std::move(name), parent);
  }

  // The object at a path from a root (inactive ones too), and a component on it; a miss fails
  // the test where it is asked.
  GameObject& Obj(std::string_view path) {
    GameObject* o = engine->FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) {
    T* c = Obj(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }

  // Informational lines written since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (; taken_ < log.lines.size(); ++taken_)
      if (log.lines[taken_].level == LogLevel::Info) out.push_back(log.lines[taken_].text);
    return out;
  }
  bool Logged(std::string_view line) const {
    for (const auto& l : log.lines)
      if (l.text == line) return true;
    return false;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }

  TempDir data;
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameServices> services;  // last: goes before the engine

  ~GameTest() override {
    services.reset();
    modes::Reset();
  }

 private:
  std::size_t taken_ = 0;
};

}  // namespace gh::test
