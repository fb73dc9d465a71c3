// The way out of the gameplay scene as it is wired: each step of the chain switches on or
// unlocks the next, the train's countdown ends its errand within three minutes, and exactly one
// completion trigger waits just outside the main door, where the player can walk.
#include <cmath>

#include "src/clown/errands.h"
#include "src/gameplay/counters.h"
#include "src/gameplay/enable_rules.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/kit/inventory_item.h"
#include "src/kit/normal_door.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class EscapeChain : public GameTest {
 protected:
  void SetUp() override {
    Load("Gameplay");
    Run(0.5f);  // the day starts: the player and the clown are spawned
  }
};

TEST_F(EscapeChain, EveryStepLeadsToTheNext) {
  // Keys unlock their doors when taken.
  struct Key {
    const char* item;
    const char* door;
  };
  for (const Key& k : {Key{"TRAIN ENGINE", "ToyTrain/Engine/TrainHatch"}, Key{"POISON", "MedicineBox/MedicineBoxLid"}}) {
    SCOPED_TRACE(k.item);
    EXPECT_EQ(Get<ZUL_InventoryItem>(k.item).TargetObject.get(), &Obj(k.door));
    EXPECT_EQ(Get<ZUL_NormalDoor>(k.door).TypeOfSafe, SafeMode::Locked);
  }
  // Doors opened switch the errands on.
  struct Opening {
    const char* door;
    const char* errand;
  };
  for (const Opening& o : {Opening{"ToyTrain/Engine/TrainHatch", "Errands/TrainErrand"},
                           Opening{"MedicineBox/MedicineBoxLid", "Errands/InhalerErrand"}}) {
    SCOPED_TRACE(o.door);
    const auto& objects = Get<EnableWhenOpen>(o.door).Objects;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].get(), &Obj(o.errand));
    EXPECT_FALSE(Obj(o.errand).activeSelf());
  }
  // The train's countdown ends the train errand, and the inhaler errand waits for it.
  auto& countdown = Get<EnableOnCounterOnEnable>("HUD/HudGameplay/CounterHarmless");
  EXPECT_GT(countdown.Time_S, 0);
  EXPECT_LE(countdown.Time_S, 180);
  ASSERT_EQ(countdown.ToEnable.size(), 1u);
  EXPECT_EQ(countdown.ToEnable[0].get(), &Obj("Errands/TrainErrandEnd"));
  EXPECT_EQ(Get<UponFinalInhallerPlaced>("Errands/InhalerErrand").TrainCounter.get(), &Obj("HUD/HudGameplay/CounterHarmless"));
  EXPECT_EQ(Get<UponTrainCompletion>("Errands/TrainErrand").PassCode.get(), &Obj("HUD/HudGameplay/PasscodeDisplay"));
  // The final key, on the clown, opens the main door.
  EXPECT_EQ(Get<ZUL_InventoryItem>("ClownEnemy/Model/FinalKey").TargetObject.get(), &Obj("House/Doors/MainDoor"));
  EXPECT_EQ(Get<ZUL_NormalDoor>("House/Doors/MainDoor").TypeOfSafe, SafeMode::Locked);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(EscapeChain, OneCompletionTriggerWaitsAtTheMainDoorOnWalkableGround) {
  std::vector<GameCompleteTrigger*> triggers;
  engine->FindObjectsOfType(triggers, /*includeInactive=*/true);
  EXPECT_EQ(triggers.size(), 1u);
  GameObject& wayOut = Obj("Errands/WayOut");
  EXPECT_TRUE(wayOut.activeInHierarchy());
  const Vector3 at = wayOut.transform().position();
  const float door = Obj("House/Doors/MainDoor").transform().position().z;
  EXPECT_GT(at.z, door) << "outside, at the door";
  EXPECT_LT(at.z, door + 1.5f);
  // Its volume holds the point 0.2 m in front of it at its height: a player standing there is in.
  const BoxCollider& box = Get<BoxCollider>("Errands/WayOut");
  EXPECT_TRUE(box.isTrigger);
  EXPECT_GE(box.center.z + box.size.z / 2, 0.2f);
  EXPECT_LE(std::abs(box.center.x), box.size.x / 2);
  EXPECT_LE(std::abs(box.center.y), box.size.y / 2);
  Vector3 onMesh;
  ASSERT_TRUE(engine->services().navigation->SamplePosition(at, 1.5f, &onMesh));
  Vector3 corners[64];
  int count = 0;
  EXPECT_EQ(engine->services().navigation->CalculatePath(Obj("House/Markers/PlayerStart").transform().position(), onMesh,
                                                         corners, &count),
            NavPathStatus::Complete);
}

}  // namespace
}  // namespace gh::test
