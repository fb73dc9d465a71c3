// The firegun firing every frame at a wooden target that takes damage: every frame has a shot,
// a hit, a bullet mark from the pool and a hit marker sent upwards to the hand-held items
// manager above the gun. Reports the frame time and the heap allocations per steady frame (the
// target is none).
//
//   game_bench --benchmark_filter=ItemsFiregun

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/kit/fire_weapon.h"
#include "src/kit/weapons_manager.h"
#include "src/platform/physics.h"
#include "src/platform/scene.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

// Takes the shots and counts them.
class ItemsBenchTarget : public Component {
 public:
  int hits = 0;
  void ApplyDamage(float) { ++hits; }
  static void Reflect(ClassBuilder<ItemsBenchTarget>& c) { c.method<&ItemsBenchTarget::ApplyDamage>("ApplyDamage"); }
};

constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "tag": "Player", "components": [
      { "type": "CharacterController", "fields": { "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0] } } ],
    "children": [ { "name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "children": [
     { "name": "HandHeldHolder", "components": [
          { "type": "AudioSource", "fields": { "playOnAwake": false } },
          { "type": "ZUL_WeaponsManager", "fields": { "hitSound": "handheld_hit" } } ],
       "children": [
      { "name": "Firegun", "id": "gun", "components": [
          { "type": "AudioSource", "fields": { "playOnAwake": false } },
          { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } },
          { "type": "ZUL_FireWeapon", "fields": {
              "Animations": { "weaponAnim": { "ref": "arms", "component": "Animation" },
                "anim_Draw": "items_Draw", "anim_Undraw": "items_Undraw", "anim_Idle": "items_Idle",
                "anim_Fire": "items_GunFire", "anim_FireLast": "items_GunFire" },
              "Sounds": { "aSource": { "ref": "gun", "component": "AudioSource" }, "soundFire": "items_pistol_shot" },
              "Bulletmarks": { "Wood": { "ref": "markWood" }, "Untagged": { "ref": "markDefault" } },
              "automatic": true, "fireRate": 0, "bulletsPerMagazine": 1000000000, "bulletsLeft": 1000000000 } } ],
        "children": [ { "name": "Arms", "id": "arms", "components": [
          { "type": "Animation", "fields": { "clips": ["items_Draw", "items_Undraw", "items_Idle", "items_GunFire"], "playAutomatically": false } } ] } ] } ] } ] } ] },
  { "name": "Marks", "active": false, "children": [
    { "name": "MarkWood", "id": "markWood", "components": [ { "type": "MeshRenderer" } ] },
    { "name": "MarkDefault", "id": "markDefault", "components": [ { "type": "MeshRenderer" } ] } ] },
  { "name": "Target", "tag": "Wood", "position": [0, 1.6, 6], "components": [
    { "type": "BoxCollider", "fields": { "size": [3, 3, 0.2] } },
    { "type": "ItemsBenchTarget" } ] }
] })";

void BM_ItemsFiregunFiringFrame(benchmark::State& state) {
  bench::GameWorld world;
  world.registry.Register<ItemsBenchTarget>("ItemsBenchTarget");
  Engine& engine = *world.engine;
  std::string err;
  auto parsed = engine.scenes().Parse(kScene, "items_bench.json", "scene", &err);
  if (parsed) err = engine.Build(*parsed, nullptr, nullptr);
  if (!err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  engine.Frame(kFrame);
  engine.services().physics->SyncTransforms();
  auto* gun = engine.FindObjectOfType<ZUL_FireWeapon>();
  auto* target = engine.FindObjectOfType<ItemsBenchTarget>();
  gun->DrawGun();
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  engine.input().SetButton("Fire", true);
  for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // warm-up: every pooled mark has been used

  const int shotsBefore = gun->shotsFired;
  const int hitsBefore = target->hits;
  const bench::FrameRun run = bench::RunFrames(state, engine, kFrame);
  const std::uint64_t allocations = run.allocations;
  const std::int64_t frames = run.frames;
  state.counters["shots_per_frame"] = static_cast<double>(gun->shotsFired - shotsBefore) / static_cast<double>(frames);
  if (target->hits == hitsBefore) state.SkipWithError("no shot hit the target");
  // The manager shows the marker (its opacity is up) only when the hit markers reached it.
  auto* manager = engine.FindObjectOfType<ZUL_WeaponsManager>();
  if (!manager || !(manager->hitAlpha() > 0)) state.SkipWithError("no hit marker reached the manager");
  if (allocations > 0)
    std::fprintf(stderr, "items firing frame: %llu allocations in %lld frames\n",
                 static_cast<unsigned long long>(allocations), static_cast<long long>(frames));
}
BENCHMARK(BM_ItemsFiregunFiringFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
