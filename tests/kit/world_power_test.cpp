// Power: the generator, lamps that need power, the fuse box's blackouts, and the light flicker.

#include <gtest/gtest.h>

#include "src/kit/light_flicker.h"
#include "src/kit/power.h"
#include "tests/kit/world_fixture.h"

namespace gh {
namespace {

// Wires lamps to a generator or a fuse box, works them by message and checks that power reaches
// the lamps and leaves them again. A lamp keeps its switch and its power apart, and both decide
// whether it shines. The second fixture holds a bare light with a flicker and watches its
// intensity frame by frame. There the rule is that the flicker moves the light only below a base
// value and hands that value back when it ends.
class WorldPowerTest : public test::WorldTest {
 protected:
  // No frame runs here, so a caller can still set the other fields or wire the lamp to its source
  // before its first update.
  ZUL_SwitchableLamp& Lamp(std::string name, bool hasPower) {
    GameObject* root = SpawnAt("BasementLamp", Vector3(0, 2.6f, 0));
    EXPECT_NE(root, nullptr);
    root->SetName(std::move(name));
    auto* lamp = root->GetComponent<ZUL_SwitchableLamp>();
    lamp->hasPower = hasPower;
    return *lamp;
  }
  // Looks at what a player would see, not at the lamp's own answer. Both the light and the glow of
  // the bulb must be on, so a false result means that at least one is dark. The lamp needs at
  // least one light and one bulb, since the first of each is read.
  static bool Lit(const ZUL_SwitchableLamp& lamp) {
    const Light* l = lamp.lights.front().get();
    const MeshRenderer* bulb = lamp.bulbs.front().get();
    return l->enabled() && bulb->material.emission != Color::black();
  }
};

TEST_F(WorldPowerTest, StartingTheGeneratorPowersItsLampsAfterTheCrank) {
  ZUL_SwitchableLamp& lamp = Lamp("WorkLamp", false);
  GameObject* root = SpawnAt("Generator", Vector3(2, 0, 0));
  ASSERT_NE(root, nullptr);
  auto* gen = root->GetComponent<ZUL_PowerGenerator>();
  // Wired by hand and before the first frame, so the generator starts out knowing its lamp.
  gen->poweredObjects = {Ref<GameObject>(&lamp.gameObject())};
  Frames(1);
  EXPECT_FALSE(Lit(lamp)) << "no power yet";
  EXPECT_FALSE(gen->indicator->enabled());

  // The checks below run without a frame between, so the message itself must begin the cranking.
  engine->SendMessage(*root, "interactGenerator");
  EXPECT_TRUE(gen->starting);
  EXPECT_EQ(gen->asource->clip.name, "world_generator_start");
  Run(1.0f);
  EXPECT_FALSE(gen->running);
  EXPECT_FALSE(Lit(lamp)) << "still cranking";
  // One second was too short for the crank. If this message began it anew, the half second that
  // follows would be too short as well and the generator would not be running.
  engine->SendMessage(*root, "interactGenerator");  // worked again while cranking: nothing new
  Run(0.5f);
  ASSERT_TRUE(gen->running);
  EXPECT_FALSE(gen->starting);
  EXPECT_TRUE(lamp.hasPower);
  EXPECT_TRUE(Lit(lamp));
  EXPECT_TRUE(gen->indicator->enabled());
  EXPECT_EQ(gen->asource->clip.name, "world_generator_loop");
  EXPECT_TRUE(gen->asource->loop);
  EXPECT_TRUE(gen->asource->isPlaying());

  // Stopping takes no time: the lamp has lost its power when the call returns.
  gen->StopGenerator();
  EXPECT_FALSE(gen->running);
  EXPECT_FALSE(lamp.hasPower);
  EXPECT_FALSE(Lit(lamp));
  EXPECT_FALSE(gen->asource->loop);
}

// Lit while switched on and, if it needs power, powered.
TEST_F(WorldPowerTest, LampLightsByItsSwitchAndItsPower) {
  struct Case {
    bool isOn, needsPower, hasPower, lit;
  };
  // The fourth row is the lamp off the circuit: it needs no power, so it lights with hasPower
  // false. The last row shows that its switch still counts.
  const Case cases[] = {
      {true, true, true, true},   {true, true, false, false}, {false, true, true, false},
      {true, false, false, true}, {false, false, true, false},
  };
  for (const Case& c : cases) {
    ZUL_SwitchableLamp& lamp = Lamp("Lamp", c.hasPower);
    lamp.isOn = c.isOn;
    lamp.needsPower = c.needsPower;
    Frames(1);
    // The lamp's own answer and the visible light are checked apart, so that they cannot drift
    // from each other.
    EXPECT_EQ(lamp.IsLit(), c.lit) << c.isOn << c.needsPower << c.hasPower;
    EXPECT_EQ(Lit(lamp), c.lit) << c.isOn << c.needsPower << c.hasPower;
    engine->Destroy(lamp.gameObject());
    Frames(1);
  }
}

TEST_F(WorldPowerTest, SwitchingByMessageClicksAndAnUnpoweredLampStaysDark) {
  ZUL_SwitchableLamp& lamp = Lamp("Lamp", true);
  Frames(1);
  engine->SendMessage(lamp.gameObject(), "SwitchOff");
  EXPECT_FALSE(Lit(lamp));
  EXPECT_TRUE(lamp.asource->isPlaying()) << "the switch clicks";
  // Power is cut while the lamp is off, then it is switched on in the dark. Since isOn is
  // remembered, RestorePower alone lights it, with no second switching.
  engine->SendMessage(lamp.gameObject(), "CutPower");
  engine->SendMessage(lamp.gameObject(), "SwitchOn");
  EXPECT_TRUE(lamp.isOn);
  EXPECT_FALSE(Lit(lamp)) << "switched on without power";
  engine->SendMessage(lamp.gameObject(), "RestorePower");
  EXPECT_TRUE(Lit(lamp));

  // A lamp off the circuit keeps its own supply through a blackout.
  lamp.needsPower = false;
  engine->SendMessage(lamp.gameObject(), "CutPower");
  EXPECT_TRUE(lamp.hasPower);
  EXPECT_TRUE(Lit(lamp));
}

TEST_F(WorldPowerTest, BlackoutDarkensTheFuseBoxLampsUntilThePlayerResetsIt) {
  ZUL_SwitchableLamp& a = Lamp("RoomLamp", true);
  ZUL_SwitchableLamp& b = Lamp("HallLamp", true);
  GameObject* root = SpawnAt("FuseBox", Vector3(0, 1.4f, 2));
  ASSERT_NE(root, nullptr);
  auto* box = root->GetComponent<ZUL_PowerControl>();
  box->poweredObjects = {Ref<GameObject>(&a.gameObject()), Ref<GameObject>(&b.gameObject())};
  box->blackoutAfter = 2;  // by itself, two seconds in
  Frames(1);
  const float leverUp = box->lever->localEulerAngles().x;
  EXPECT_TRUE(Lit(a) && Lit(b));
  EXPECT_FALSE(box->indicator->enabled());
  // After 1.5 seconds the blackout is still to come; the next 0.6 bring the time to about 2.1,
  // just past blackoutAfter.
  Run(1.5f);
  EXPECT_TRUE(box->hasPower);

  Run(0.6f);
  ASSERT_FALSE(box->hasPower);
  EXPECT_FALSE(Lit(a));
  EXPECT_FALSE(Lit(b));
  EXPECT_TRUE(box->indicator->enabled());
  EXPECT_NE(box->lever->localEulerAngles().x, leverUp) << "the lever is down";
  EXPECT_TRUE(box->asource->isPlaying()) << "world_power_down";
  Run(3.0f);
  EXPECT_FALSE(Lit(a)) << "it stays dark: the blackout came once";

  engine->SendMessage(*root, "RestorePower");  // the raycaster's message for a power control
  EXPECT_TRUE(box->hasPower);
  EXPECT_TRUE(Lit(a) && Lit(b));
  EXPECT_NEAR(box->lever->localEulerAngles().x, leverUp, 1e-3f);
  EXPECT_FALSE(box->indicator->enabled());
  ASSERT_TRUE(a.flicker);
  EXPECT_TRUE(a.flicker->IsFlickering()) << "the bulbs stutter as the power comes back";
  // The stutter is timed and ends by itself, and the light must then be back at its full
  // intensity, not at whatever value the last flicker left.
  Run(1.0f);
  EXPECT_FALSE(a.flicker->IsFlickering());
  EXPECT_FLOAT_EQ(a.lights.front()->intensity, 2.2f);
}

// Starts each test from a still light of intensity 2 with its flicker stopped.
class WorldFlickerTest : public test::WorldTest {
 protected:
  WorldFlickerTest() {
    GameObject& o = Make("Bulb");
    light = &o.AddComponent<Light>();
    // Set before the flicker is added, because that one starts at once and takes the light's
    // intensity as its base.
    light->intensity = 2;
    flicker = &o.AddComponent<ZUL_LightFlicker>();
    flicker->StopFlicker();  // added in code it flickers at once; these tests start it
    Frames(1);
  }
  // Whether the intensity changes within a second of frames.
  bool Moves() {
    // Each frame is compared with the first value, so a flicker that happens to end where it began
    // still counts. The loop does not stop at the first change, so a call takes 60 frames whatever
    // it finds.
    const float first = light->intensity;
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      moved |= light->intensity != first;
    }
    return moved;
  }
  Light* light = nullptr;
  ZUL_LightFlicker* flicker = nullptr;
};

TEST_F(WorldFlickerTest, StoppingPutsTheBaseIntensityBack) {
  EXPECT_FALSE(Moves());
  flicker->StartFlicker();
  EXPECT_FLOAT_EQ(flicker->baseIntensity, 2);
  EXPECT_TRUE(Moves());
  // The flicker only dims: the intensity stays between 0 and the base of 2.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_LE(light->intensity, 2.0f);
    EXPECT_GE(light->intensity, 0.0f);
  }
  flicker->StopFlicker();
  EXPECT_FLOAT_EQ(light->intensity, 2);
  EXPECT_FALSE(Moves());
}

TEST_F(WorldFlickerTest, DisablingStopsItAndEnablingStartsItAgain) {
  // The flashlight switches the component on and off as its charge runs low.
  flicker->StartFlicker();
  // Some frames in, the light may stand at any point of its flicker, so disabling has to put the
  // base back rather than just stop.
  Frames(7);
  flicker->SetEnabled(false);
  EXPECT_FLOAT_EQ(light->intensity, 2);
  flicker->SetEnabled(true);
  EXPECT_TRUE(flicker->IsFlickering());
  EXPECT_TRUE(Moves());
}

TEST_F(WorldFlickerTest, ANewBaseWhileFlickeringIsTheOneRestored) {
  flicker->StartFlicker();
  Frames(5);
  flicker->SetBaseIntensity(0.8f);  // a dimming owner sets the base, not the light
  Frames(30);
  // The old base of 2 would allow brighter values; staying under 0.8 shows that the new one is in
  // use.
  EXPECT_LE(light->intensity, 0.8f);
  flicker->StopFlicker();
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  flicker->SetBaseIntensity(1.1f);  // not flickering: straight to the light
  EXPECT_FLOAT_EQ(light->intensity, 1.1f);
}

TEST_F(WorldFlickerTest, AFlickerForAWhileEndsByItself) {
  flicker->FlickerFor(0.5f);
  EXPECT_TRUE(flicker->IsFlickering());
  // The two runs close in on the end: still flickering at 0.45 seconds, over at 0.55.
  Run(0.45f);
  EXPECT_TRUE(flicker->IsFlickering());
  Run(0.1f);
  EXPECT_FALSE(flicker->IsFlickering());
  EXPECT_FLOAT_EQ(light->intensity, 2);
}

// A bulb flickers from the effects stream: the draws that decide play come out as without it.
TEST_F(WorldFlickerTest, FlickeringLeavesThePlayDrawsAlone) {
  // Gives the expected value: the fourth draw after seed 1. The play stream makes one draw, lets
  // the bulb flicker for 120 frames, makes two more and is compared on its fourth. A single draw
  // taken by the flicker would shift it.
  Random unflickered(1);
  for (int i = 0; i < 3; ++i) unflickered.NextU32();
  Random& play = engine->random();
  play.Seed(1);
  play.NextU32();
  flicker->StartFlicker();
  Frames(60);
  EXPECT_TRUE(Moves());
  play.NextU32();
  play.NextU32();
  EXPECT_EQ(play.NextU32(), unflickered.NextU32());
}

}  // namespace
}  // namespace gh
