/*
 * Writes templates and a scene as JSON text, lets the engine build a level from them, and gives
 * the tests helpers to drive it. The content folder is shared by the whole test run, while the
 * scene text is made anew for each level and names its player and clown templates by their file
 * names there. StartLevel has to come before the helpers that reach into the level, since several
 * dereference what they look up. After it, KillAndFail carries one day to its end and, while days
 * remain, into the next.
 */
#pragma once
// A small gameplay world for the day-cycle, health and damage tests: a content folder that
// shares the game's sounds, animations and resources and adds a bare test player (collider,
// health, its three audio sources) and four test clowns that say which difficulty they are,
// and a scene with the controller, the start marker, the HUD references and the screens.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/damage_trigger.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"
#include "src/platform/probes.h"
#include "src/platform/ui_components.h"
#include "src/shared/gui_references.h"
#include "src/shared/player_health.h"
#include "tests/game_fixture.h"

namespace gh::test {

// Each axis is checked by itself, so the tolerance bounds a box around the point and not the
// distance to it.
inline bool VecNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read straight away.
inline void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file) << text;
}

inline std::string TestPlayerTemplate(float maxHealth) {
  std::string max = std::to_string(static_cast<int>(maxHealth));
  return R"({ "root": { "name": "Player", "id": "p", "tag": "Player",
    "components": [
      { "type": "CharacterController", "fields": { "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0] } },
      { "type": "ZUL_PlayerHealth", "fields": { "Health": )" + max + R"(, "maxHealth": )" + max + R"(,
          "Falling_audioSource": { "ref": "fall", "component": "AudioSource" },
          "HeartSound": "heartbeat",
          "Heart_audioSource": { "ref": "heart", "component": "AudioSource" },
          "HurtsSounds": ["gameplay_hurt_1", "gameplay_hurt_2"],
          "Hurts_audioSource": { "ref": "hurt", "component": "AudioSource" },
          "Hurts_volume": 0.7, "deadReplacement": "DeadPlayer" } } ],
    "children": [
      { "name": "heart", "id": "heart", "components": [ { "type": "AudioSource", "fields": { "loop": true, "playOnAwake": false } } ] },
      { "name": "hurt", "id": "hurt", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
      { "name": "fall", "id": "fall", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] } ] } })";
}

// The Counter only carries the difficulty as text, which lets a test read off the spawned clown
// which template it came from. The position differs from the start marker's, so a clown moved to
// the marker would be noticed.
inline std::string TestClownTemplate(std::string_view difficulty) {
  return R"({ "root": { "name": "TestClown", "position": [1, 0, 5],
    "components": [ { "type": "Counter", "fields": { "text": ")" + std::string(difficulty) + R"(" } },
                    { "type": "FinalAttack" } ] } })";
}

// Made once per test run; removed at exit.
inline const std::filesystem::path& GameplayTestContent() {
  // Declared before the flag below, whose initialiser fills this folder; both are set up on the
  // first call only.
  static TempDir dir;
  static const bool made = [] {
    namespace fs = std::filesystem;
    const fs::path real = GH_CONTENT_DIR;
    // These are links to the real folders, so anything written below them would land in the game's
    // own content.
    for (const char* shared : {"audio", "animation", "resources", "meshes", "localization"})
      fs::create_directory_symlink(real / shared, dir.path() / shared);
    fs::create_directory(dir.path() / "scenes");
    const fs::path templates = dir.path() / "templates";
    // A real folder and not a link, so the test templates stay out of the game's own; only
    // DeadPlayer, which the test player names as its replacement, is linked in.
    fs::create_directory(templates);
    fs::create_symlink(real / "templates" / "DeadPlayer.json", templates / "DeadPlayer.json");
    // The file names are what the scene's Player and Clown fields refer to, so renaming one means
    // changing the scene text or the tests too.
    WriteText(templates / "TestPlayer.json", TestPlayerTemplate(100));
    WriteText(templates / "TestPlayer90.json", TestPlayerTemplate(90));
    for (const char* d : {"Ghost", "Easy", "Medium", "Hard"})
      WriteText(templates / ("TestClown_" + std::string(d) + ".json"), TestClownTemplate(d));
    return true;
  }();
  (void)made;
  return dir.path();
}

// The defaults let a test name only what it changes, as in StartLevel({.maxDays = 1}).
struct DayScene {
  int maxDays = 5;
  std::string player = "TestPlayer";
};

// The player name is pasted in unescaped, so it must hold no quote or backslash. The floor is one
// metre high and centred at -0.5, which puts its top at height 0, level with the start marker; its
// 40 metres reach 20 each way, enough for a damage zone at (10, 10). The banner starts inactive,
// so finding it active shows that the day start switched it on.
inline std::string DaySceneText(const DayScene& s) {
  return R"({ "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Start", "id": "start", "position": [3, 0, -2], "rotation": [0, 90, 0] },
    { "name": "TrainPoint", "id": "train" },
    { "name": "InhalerPoint", "id": "inhaler" },
    { "name": "MainDoor", "id": "door" },
    { "name": "Lamp", "id": "lamp" },
    { "name": "Radio", "id": "radio" },
    { "name": "Controller", "components": [ { "type": "GamePlayController", "fields": {
        "MaxDays": )" + std::to_string(s.maxDays) + R"(, "ClownObjectName": "ClownEnemy", "Player": ")" + s.player + R"(",
        "Clown_Ghost": "TestClown_Ghost", "Clown_Easy": "TestClown_Easy",
        "Clown_Medium": "TestClown_Medium", "Clown_Hard": "TestClown_Hard",
        "PlayerInitialPosition": { "ref": "start" },
        "ToDisableOnPlayerDeath": [ { "ref": "lamp" }, { "ref": "radio" } ],
        "ToFadeOutOnStart": [ { "ref": "fade", "component": "ZUL_UIFade" } ],
        "TrainDestination": { "ref": "train" }, "InhallerDestination": { "ref": "inhaler" },
        "MainDoor": { "ref": "door" }, "MisionStart": { "ref": "banner" } } } ] },
    { "name": "Screens", "components": [ { "type": "GameplayScreensHandler", "fields": { "GFScreen": { "ref": "fail" } } } ] },
    { "name": "HUD", "components": [
        { "type": "Canvas" },
        { "type": "ZUL_GUIReferences", "fields": {
            "HealthIconAnimation": { "ref": "icon", "component": "Animator" },
            "HealthIndicator": { "ref": "indicator" } } } ],
      "children": [
        { "name": "HealthIcon", "id": "icon", "components": [ { "type": "Image" }, { "type": "Animator", "fields": { "controller": "HudHealthIcon" } } ] },
        { "name": "HealthIndicator", "id": "indicator", "components": [ { "type": "Image", "fields": { "type": "Filled", "fillMethod": "Horizontal" } } ] },
        { "name": "FadePanel", "id": "fade", "components": [ { "type": "CanvasGroup" }, { "type": "ZUL_UIFade", "fields": { "TextIn": true } } ] },
        { "name": "Banner", "id": "banner", "active": false },
        { "name": "GameFailScreen", "id": "fail" }, { "name": "GameCompleteScreen" } ] }
  ] })";
}

class GameplayTest : public GameTest {
 public:
  GameplayTest() : GameTest(GameplayTestContent()) {}

  // Builds the day scene; the controller starts day 1 as it is created. Runs one frame.
  void StartLevel(const DayScene& s = {}) {
    BuildScene(DaySceneText(s));
    Frames(1);
  }

  GamePlayController& controller() const { return *engine->FindObjectOfType<GamePlayController>(); }
  // Looked up by name on every call, because each new day brings a new player object; a pointer
  // kept from the day before must not be used. Null between a death and the next day.
  GameObject* player() const { return engine->Find("Player"); }
  ZUL_PlayerHealth* health() const {
    GameObject* p = player();
    return p ? p->GetComponent<ZUL_PlayerHealth>() : nullptr;
  }
  Animator& icon() const { return *engine->FindPath("HUD/HealthIcon")->GetComponent<Animator>(); }
  // Takes the child's name, "heart", "hurt" or "fall", and needs a living player.
  AudioSource& source(std::string_view child) const {
    return *player()->transform().Find(child)->gameObject().GetComponent<AudioSource>();
  }
  // Runs `what` in the next frame's updates, where removals wait for the frame's end (a call
  // from outside a frame that removes an object frees it at once).
  void InFrame(std::function<void()> what) {
    GameObject& o = Make("InFrame");
    // The flag keeps the call to a single run, however often the actor is updated.
    o.AddComponent<Actor>().onUpdate = [what = std::move(what), done = false](Actor&) mutable {
      if (!done) what();
      done = true;
    };
    Frames(1);
    // This runs outside a frame, so the object is freed at once and must not be touched
    // afterwards.
    engine->Destroy(o);
  }
  // The final attack's part of a day's end: the lethal hit, then the failure a frame later.
  void KillAndFail() {
    // 200 is more than either template's maximum, so the hit kills on any day. With the player
    // already dead it is skipped and only the failure follows.
    if (ZUL_PlayerHealth* h = health()) h->TakeDamage(200);
    // Lets the frame finish the death before the failure arrives, yet stays far below the three
    // seconds after which a death ends the day by itself.
    Frames(1);
    controller().GameDidFailed();
    // Gives the new day's player its first frame, in which health is clamped and the icon speed
    // set.
    Frames(1);
  }
  int Count(std::string_view name) const {
    int n = 0;
    engine->ForEachObject([&](GameObject& o) {
      // Objects already marked for removal are passed over, so an old clown still waiting to go
      // does not count beside the new one.
      if (o.name() == name && !o.destroyed()) ++n;
      return true;
    });
    return n;
  }
};

}  // namespace gh::test
