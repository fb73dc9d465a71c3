// The raycaster at the house's furniture: drawers (locked ones answer like doors, a moving one
// is left alone but still heard), lamps that need power, the wall clock's time on the info
// line, and a door dragged open on its hinge.

#include "src/kit/bombs.h"
#include "src/kit/furniture.h"
#include "src/kit/power.h"
#include "src/kit/raycast_manager.h"
#include "src/platform/render.h"
#include "tests/kit/inventory_world.h"

namespace gh::test {
namespace {

// Answers "Alert" as a clown does, and counts.
class AlertProbe : public Component {
 public:
  // Runs up over a whole test with no reset, so the checks are on totals.
  int alerts = 0;
  void Alert() { ++alerts; }
  // Messages are sent by name, and this entry ties the name "Alert" to the method.
  static void Reflect(ClassBuilder<AlertProbe>& c) { c.method<&AlertProbe::Alert>("Alert"); }
};

// Notes which of the interactables' messages it got.
class MessageProbe : public Component {
 public:
  // Keeps the latest message only, and stays empty until one arrives.
  std::string heard;
  void RestorePower() { heard = "RestorePower"; }
  void Interact() { heard = "Interact"; }
  void InteractDropable() { heard = "InteractDropable"; }
  static void Reflect(ClassBuilder<MessageProbe>& c) {
    c.method<&MessageProbe::RestorePower>("RestorePower")
        .method<&MessageProbe::Interact>("Interact")
        .method<&MessageProbe::InteractDropable>("InteractDropable");
  }
};

// Adds a clown that counts alerts to the inventory world. The raycast tests put an object in the
// view's path, let a few frames pass so that the raycaster picks it up, then work the button and
// read the result off the component, the info line or a probe.
class RaycastFurniture : public InventoryWorld {
 public:
  // The constructor runs before SetUp, so both probe types are registered by the time the world is
  // built and components are added.
  RaycastFurniture() {
    registry.Register<AlertProbe>("AlertProbe");
    registry.Register<MessageProbe>("MessageProbe");
  }
  void SetUp() override {
    InventoryWorld::SetUp();
    clown = &Make("ClownEnemy").AddComponent<AlertProbe>();
  }
  AlertProbe* clown = nullptr;
};

TEST_F(RaycastFurniture, ADrawerSlidesOutAndBackAndIsHeard) {
  GameObject& o = MakeAimed("Drawer", interactType::Door);
  auto& drawer = o.AddComponent<ZUL_Drawer>();
  // Shorter than the 0.4 s runs below, so each of them sees the slide through to its end.
  drawer.animationTime = 0.3f;
  Frames(3);
  ASSERT_EQ(ray->raycastedObject.get(), o.GetComponent<ZUL_InteractObject>());
  Press("Interact");
  // isOpen changes as the slide starts, not when it ends; moving tells whether the drawer is still
  // on its way.
  EXPECT_TRUE(drawer.isOpen);
  EXPECT_TRUE(drawer.moving);
  EXPECT_EQ(clown->alerts, 1);
  EXPECT_TRUE(Logged("Alerting Sounds"));
  Press("Interact");  // still on its rails: left alone, but heard
  EXPECT_TRUE(drawer.isOpen);
  EXPECT_EQ(clown->alerts, 2);
  Run(0.4f);
  EXPECT_FALSE(drawer.moving);
  // Shut, the drawer stands at z = 2, and open it stands openOffset.z from there. Coming back to 2
  // at the end shows that the slide adds no drift.
  EXPECT_NEAR(o.transform().position().z, 2 + drawer.openOffset.z, 1e-4f);
  Press("Interact");
  Run(0.4f);
  EXPECT_FALSE(drawer.isOpen);
  EXPECT_NEAR(o.transform().position().z, 2, 1e-4f);
}

TEST_F(RaycastFurniture, ALockedDrawerAnswersLikeADoorAndAlertsNobody) {
  for (SafeMode mode : {SafeMode::Locked, SafeMode::Jammed}) {
    GameObject& o = MakeAimed("Drawer", interactType::Door);
    auto& drawer = o.AddComponent<ZUL_Drawer>();
    drawer.TypeOfSafe = mode;
    Frames(3);
    Press("Interact");
    EXPECT_FALSE(drawer.isOpen);
    EXPECT_EQ(InfoLine(), mode == SafeMode::Locked ? "IT'S LOCKED" : "IT'S JAMMED");
    EXPECT_EQ(clown->alerts, 0);
    // Removed before the next pass, so that the ray cannot meet this drawer in place of the new
    // one.
    engine->Destroy(o);
    Frames(1);
  }
  // A key aimed at a locked drawer unlocks it; another lock state is left as it is.
  GameObject& o = MakeAimed("Drawer", interactType::Door);
  auto& drawer = o.AddComponent<ZUL_Drawer>();
  drawer.TypeOfSafe = SafeMode::Jammed;
  // Called directly, without the raycaster: UnlockDoor turns Locked into Open and leaves Jammed
  // alone.
  drawer.UnlockDoor();
  EXPECT_EQ(drawer.TypeOfSafe, SafeMode::Jammed);
  drawer.TypeOfSafe = SafeMode::Locked;
  drawer.UnlockDoor();
  EXPECT_EQ(drawer.TypeOfSafe, SafeMode::Open);
}

TEST_F(RaycastFurniture, ALampSwitchesUnlessItWantsPower) {
  GameObject& o = MakeAimed("Lamp", interactType::Lamp);
  GameObject& bulb = Make("Bulb", &o);
  Light& bulbLight = bulb.AddComponent<Light>();
  auto& switchable = o.AddComponent<ZUL_SwitchableLamp>();
  switchable.lights = {&bulbLight};
  // Switch and power are separate states, and this bulb needs both. isOn is true from the start,
  // so the bulb is dark at first for want of power alone.
  switchable.needsPower = true;
  switchable.hasPower = false;
  Frames(3);
  EXPECT_FALSE(bulbLight.enabled()) << "no power, no light";
  Press("Interact");
  EXPECT_EQ(InfoLine(), "RESTORE THE POWER TO USE THIS LIGHT SWITCH");
  EXPECT_TRUE(switchable.isOn) << "the switch did not move";
  // The refused press left isOn true, so the bulb lights as soon as the power returns, without
  // another press.
  engine->SendMessage(o, "RestorePower");
  EXPECT_TRUE(bulbLight.enabled());
  Press("Interact");
  EXPECT_FALSE(switchable.isOn);
  EXPECT_FALSE(bulbLight.enabled());
  // Cut while the switch is off: the press that follows must not be remembered, or the one after
  // the power returns would switch the lamp off instead of on.
  switchable.CutPower();
  Press("Interact");
  EXPECT_FALSE(switchable.isOn) << "a blackout leaves the switch where it was";
  switchable.RestorePower();
  Press("Interact");
  EXPECT_TRUE(switchable.isOn);
  EXPECT_TRUE(bulbLight.enabled());
}

TEST_F(RaycastFurniture, TheClockPutsItsTimeIntoItsDescription) {
  GameObject& o = MakeAimed("WallClock", interactType::Clock);
  auto& clock = o.AddComponent<ZUL_Clock>();
  clock.startHour = 23;
  clock.startMinute = 58;
  // One game minute per second: from 23:58, about 2.5 seconds make two whole minutes, so the hour
  // wraps to 00:00. The spare half second keeps the reading clear of a minute's edge.
  clock.minutesPerSecond = 1;
  // The clock's time takes the place of %1$s when the description is shown.
  o.AddComponent<ZUL_InventoryItem>().itemInfo = "IT IS %1$s. NOT LONG TILL DAWN.";
  Frames(3);
  Run(2.5f);  // two more minutes: past midnight
  Press("Interact");
  EXPECT_EQ(InfoLine(), "IT IS 00:00. NOT LONG TILL DAWN.");
}

TEST_F(RaycastFurniture, TheOtherKindsSendTheirMessage) {
  struct Case {
    interactType kind;
    const char* message;
  };
  for (const Case c : {Case{interactType::PowerControl, "RestorePower"}, Case{interactType::Interact, "Interact"},
                       Case{interactType::Dropable, "InteractDropable"}}) {
    GameObject& o = MakeAimed("Thing", c.kind);
    // A new probe for each kind, so heard starts empty and a message from the previous pass cannot
    // satisfy the check.
    auto& heard = o.AddComponent<MessageProbe>();
    Frames(3);
    Press("View");
    EXPECT_EQ(heard.heard, "") << "only Interact works it";
    Press("Interact");
    EXPECT_EQ(heard.heard, c.message);
    engine->Destroy(o);
    Frames(1);
  }
}

// Bombs are armed by Interact, unless armed (or, the timed one, blown) already.
TEST_F(RaycastFurniture, ABombIsArmedOnceByInteract) {
  GameObject& timed = MakeAimed("TimedBomb", interactType::NormalBomb);
  auto& bomb = timed.AddComponent<ZUL_TimedBomb>();
  // Far longer than the test runs, so the bomb cannot go off during it.
  bomb.timeToExplode = 60;
  Frames(3);
  Press("Interact");
  EXPECT_TRUE(bomb.activated);
  // Were the second press to arm it again, timeLeft would be back near 60 and not about half a
  // second below this value.
  const float left = bomb.timeLeft;
  Run(0.5f);
  Press("Interact");
  EXPECT_LT(bomb.timeLeft, left) << "armed once: the countdown goes on";
  engine->Destroy(timed);
  Frames(1);

  GameObject& clock = MakeAimed("ClockBomb", interactType::ClockBomb);
  auto& clockBomb = clock.AddComponent<ZUL_ClockBomb>();
  clockBomb.timeToExplode = 60;
  // The light is the sign of arming here, since arming a clock bomb leaves activated as it was.
  Light& armed = Make("ArmedLight", &clock).AddComponent<Light>();
  armed.SetEnabled(false);
  clockBomb.armed_light = &armed;
  Frames(3);
  clockBomb.activated = true;  // the player may not arm it now
  Press("Interact");
  EXPECT_FALSE(armed.enabled()) << "no arming while activated";
  clockBomb.activated = false;
  Press("Interact");
  EXPECT_TRUE(armed.enabled());
}

// The porch door: its hinge left of the view, the door across it, dragged by holding Interact.
TEST_F(RaycastFurniture, ADraggedDoorSwingsOnItsHingeAndStaysWhenLetGo) {
  GameObject& o = Make("PorchDoor");
  o.transform().SetPosition({-0.7f, 0.5f, 1.5f});
  BoxCollider& box = o.AddComponent<BoxCollider>();
  // The object's origin is the hinge. From x = -0.7 the box's centre lies at x = 0 and y = 0.5 +
  // 1.1 = 1.6, so the door spans -0.7 to 0.7 across the view.
  box.center = {0.7f, 1.1f, 0};
  box.size = {1.4f, 2.2f, 0.05f};
  o.AddComponent<ZUL_InteractObject>().interactableType = interactType::Door;
  auto& porch = o.AddComponent<ZUL_DraggableDoor>();
  porch.width = 1.4f;
  porch.TypeOfSafe = SafeMode::Locked;
  Frames(3);
  ASSERT_EQ(ray->raycastedObject.get(), o.GetComponent<ZUL_InteractObject>());
  engine->input().SetButton("Interact", true);
  Frames(3);
  EXPECT_EQ(InfoLine(), "IT'S LOCKED");
  EXPECT_EQ(porch.angle(), 0);
  // Let go for two frames, so that the pull on the unlocked door starts as a new grab.
  engine->input().SetButton("Interact", false);
  Frames(2);

  porch.TypeOfSafe = SafeMode::Open;
  engine->input().SetButton("Interact", true);
  Run(0.6f);
  const float pulled = porch.angle();
  // Angles away from the view are negative, which makes minAngle the limit of this swing.
  EXPECT_LT(pulled, -15) << "swung away from the view, toward where it points";
  EXPECT_GE(pulled, porch.minAngle);
  engine->input().SetButton("Interact", false);
  // Time for the swing to run down; the angle must then hold for a further second.
  Run(1.5f);
  const float settled = porch.angle();
  Run(1);
  EXPECT_FLOAT_EQ(porch.angle(), settled) << "let go, it comes to rest";
  EXPECT_NEAR(o.transform().position().x, -0.7f, 1e-5f) << "the hinge stays put";
}

}  // namespace
}  // namespace gh::test
