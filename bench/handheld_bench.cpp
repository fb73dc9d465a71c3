// The player kit's hand-held items in a steady frame: the firegun equipped through the
// inventory, taken out with 1 and firing at a target every frame, so every frame has a shot,
// a hit, a hit marker, sway and tilt. Reports the frame time and the heap allocations per
// steady frame (the target is none).
//
//   game_bench --benchmark_filter=Handheld

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/kit/fire_weapon.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/weapons_manager.h"
#include "src/platform/engine.h"

namespace gh {
namespace {

// Takes the shots, so the gun reports hits.
class HandheldBenchTarget : public Component {
 public:
  float taken = 0;
  void ApplyDamage(float amount) { taken += amount; }
  static void Reflect(ClassBuilder<HandheldBenchTarget>& c) {
    c.method<&HandheldBenchTarget::ApplyDamage>("ApplyDamage");
  }
};

constexpr float kFrame = 1.0f / 60;

void BM_HandheldFiringFrame(benchmark::State& state) {
  bench::GameWorld world;
  world.registry.Register<HandheldBenchTarget>("HandheldBenchTarget");
  if (std::string err = world.Load("HandheldTest"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  Engine& engine = *world.engine;

  GameObject* gunObject = engine.FindPath("Player/Camera/HandHeldHolder/Firegun");
  auto* inventory = engine.FindObjectOfType<ZUL_InventoryManager>();
  auto* manager = engine.FindObjectOfType<ZUL_WeaponsManager>();
  GameObject* target = engine.Find("Target");
  if (!gunObject || !inventory || !manager || !target || inventory->lootSlots.empty()) {
    state.SkipWithError("the hand-held test scene lacks the gun, the inventory or the target");
    return;
  }
  auto& hits = target->AddComponent<HandheldBenchTarget>();
  auto* gun = gunObject->GetComponent<ZUL_FireWeapon>();
  gun->automatic = true;
  gun->fireRate = 0;
  gun->bulletsPerMagazine = gun->bulletsLeft = 1 << 30;

  // Equip it into slot 1 through the inventory and take it out.
  inventory->AddItem("FIREGUN", "", {}, ItemType::Firegun, 0, 0, nullptr, gunObject, nullptr, nullptr);
  inventory->lootSlots[0]->CheckSlot();
  inventory->EquipItem();
  engine.Frame(kFrame);
  engine.input().TapKey("1");
  for (int i = 0; i < 90; ++i) engine.Frame(kFrame);
  if (manager->activeItemType != usableItemType::Firegun) {
    state.SkipWithError("the firegun did not come out");
    return;
  }
  engine.input().SetButton("Fire", true);
  engine.input().SetAxis("Mouse X", 0.3f);
  engine.input().SetAxis("Mouse Y", -0.2f);
  for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // warm-up: buffers reach their size

  const int shotsBefore = gun->shotsFired;
  const bench::FrameRun run = bench::RunFrames(state, engine, kFrame);
  const std::uint64_t allocations = run.allocations;
  const std::int64_t frames = run.frames;
  state.counters["shots_per_frame"] = static_cast<double>(gun->shotsFired - shotsBefore) / static_cast<double>(frames);
  state.counters["hit_marker"] = manager->hitAlpha();
  if (hits.taken <= 0) state.SkipWithError("no shot hit the target");
  if (allocations > 0) std::fprintf(stderr, "handheld firing frame: %llu allocations in %lld frames\n",
                                    static_cast<unsigned long long>(allocations), static_cast<long long>(frames));
}
BENCHMARK(BM_HandheldFiringFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
