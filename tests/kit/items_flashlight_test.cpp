// The flashlight: taken out and put away with its arms and spot light, the battery drain,
// the five-bar display and the recharge.

#include <gtest/gtest.h>

#include "src/frontend/ui_fade.h"
#include "src/kit/flashlight.h"
#include "src/kit/light_flicker.h"
#include "src/kit/usable_item_id.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// A full charge of 100 drains by 10 per second, and the spot light's steady intensity is 1.5.
// Later tests search this text for exact pieces and replace them, so a change to the light, the
// charge, the 40% bar or the HUD's Canvas, even in its spacing, must be repeated there.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "tag": "Player", "children": [
    { "name": "Flashlight", "id": "item", "components": [
        { "type": "AudioSource", "fields": { "playOnAwake": false } },
        { "type": "ZUL_UsableItemId", "fields": { "itemType": "Flashlight" } },
        { "type": "ZUL_Flashlight", "fields": {
            "Animations": { "AnimationsSource": { "ref": "arms", "component": "Animation" },
              "anim_Draw": "items_Draw", "anim_Undraw": "items_Undraw", "anim_Idle": "items_Idle",
              "anim_Walk": "items_Walk", "anim_Run": "items_Run" },
            "Sounds": { "sfx_Draw": "items_flashlight_click", "sfx_Undraw": "items_flashlight_click",
              "sfx_Recharge": "items_battery", "sfx_Volume": 1 },
            "currentHealth": 100, "maxHealth": 100, "decreaseSpeed": 10, "hasFlashlight": true,
            "lightSource": { "ref": "light", "component": "Light" } } } ],
      "children": [ { "name": "Arms", "id": "arms", "components": [
          { "type": "Animation", "fields": { "clips": ["items_Draw", "items_Undraw", "items_Idle", "items_Walk", "items_Run"], "playAutomatically": false } } ],
        "children": [ { "name": "Beam", "id": "light", "components": [
          { "type": "Light", "fields": { "type": "Spot", "intensity": 1.5 } } ] } ] } ] } ] },
  { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "BatteryCounter", "components": [ { "type": "CanvasGroup" }, { "type": "ZUL_UIFade" } ], "children": [
      { "name": "BatteryIcon", "components": [ { "type": "Image" } ] },
      { "name": "20%", "components": [ { "type": "Image" } ] },
      { "name": "40%", "components": [ { "type": "Image" } ] },
      { "name": "60%", "components": [ { "type": "Image" } ] },
      { "name": "80%", "components": [ { "type": "Image" } ] },
      { "name": "100%", "components": [ { "type": "Image" } ] } ] } ] }
] })";

// Builds the scene and offers the two readings of the battery display, the number of bars and the
// icon's tint. A subclass can change the scene by overriding Scene.
class ItemsFlashlightTest : public test::GameTest {
 protected:
  void SetUp() override {
    BuildScene(Scene());
    Frames(1);
    light = engine->FindObjectOfType<ZUL_Flashlight>();
    ASSERT_NE(light, nullptr);
    arms = engine->FindPath("Player/Flashlight/Arms");
    beam = engine->FindPath("Player/Flashlight/Arms/Beam")->GetComponent<Light>();
    id = light->gameObject().GetComponent<ZUL_UsableItemId>();
  }
  // Called from SetUp and not from a constructor, so a subclass's override takes effect.
  virtual std::string Scene() { return kScene; }
  // Runs 0.1 s past the 0.5 s draw clip, so the light is on and already draining when this
  // returns.
  void TakeOut() {
    light->DrawFlashlight();
    Run(0.6f);
  }
  // Counts the bars whose Image is enabled; their objects are not looked at.
  int Bars() {
    int n = 0;
    for (const char* name : {"20%", "40%", "60%", "80%", "100%"})
      if (engine->FindPath(std::string("HUD/BatteryCounter/") + name)->GetComponent<Image>()->enabled()) ++n;
    return n;
  }
  Color IconColor() { return engine->FindPath("HUD/BatteryCounter/BatteryIcon")->GetComponent<Image>()->color; }

  ZUL_Flashlight* light = nullptr;
  GameObject* arms = nullptr;
  Light* beam = nullptr;
  ZUL_UsableItemId* id = nullptr;
};

TEST_F(ItemsFlashlightTest, PutAwayAtStartWithTheLightOff) {
  EXPECT_FALSE(arms->activeSelf());
  EXPECT_FALSE(beam->enabled());
  EXPECT_FALSE(light->usingFlashlight);
  EXPECT_FLOAT_EQ(light->currentHealth, 100) << "no drain while put away";
}

TEST_F(ItemsFlashlightTest, TakingOutShowsTheArmsAndLightsUpBeforeTheClipEnds) {
  light->DrawFlashlight();
  EXPECT_TRUE(arms->activeSelf());
  EXPECT_TRUE(light->Animations.state_Draw);
  EXPECT_FALSE(beam->enabled());
  // The effects come in stages: the arms and the draw state at once, usingFlashlight after one
  // frame, and itemActive after a second one.
  Frames(1);
  EXPECT_TRUE(light->usingFlashlight);
  EXPECT_TRUE(light->isSwitching);
  Frames(1);
  EXPECT_TRUE(id->itemActive);
  // The light is due 0.5 - 0.35 = 0.15 s after the draw starts. The two frames already run plus
  // 0.14 s take the clock just past that.
  Run(0.14f);  // the draw clip is 0.5 s; the light comes on 0.35 s before its end
  EXPECT_TRUE(beam->enabled());
  EXPECT_FALSE(light->Animations.state_Draw);
}

TEST_F(ItemsFlashlightTest, PuttingAwayHidesTheArmsThenSwitchesTheLightOff) {
  TakeOut();
  light->PutdownFlashlight();
  EXPECT_TRUE(light->Animations.state_Undraw);
  Run(0.45f);  // the put-away clip is 0.4 s
  EXPECT_FALSE(arms->activeSelf());
  EXPECT_FALSE(light->Animations.state_Undraw);
  // The beam's object is a child of the hidden arms, but enabled() reads the component's own
  // switch, which stays on until the second is over. The 0.45 s and the 0.6 s that follows add up
  // to 1.05 s.
  EXPECT_TRUE(beam->enabled()) << "the light goes off 1 s after the put-away starts";
  Run(0.6f);
  EXPECT_FALSE(beam->enabled());
  Frames(2);
  EXPECT_FALSE(light->usingFlashlight);
  EXPECT_FALSE(id->itemActive);
}

TEST_F(ItemsFlashlightTest, DrainsOnlyWhileLit) {
  TakeOut();
  // Taken after the draw, because the light came on during it and has already used some charge.
  const float lit = light->currentHealth;
  Run(1.0f);
  EXPECT_NEAR(light->currentHealth, lit - 10, 0.3f);
  light->PutdownFlashlight();
  // The light burns for 1 s into the put-away, so the resting charge is read after 1.5 s.
  Run(1.5f);
  const float off = light->currentHealth;
  Run(2.0f);
  EXPECT_FLOAT_EQ(light->currentHealth, off);
}

TEST_F(ItemsFlashlightTest, RechargeAddsABatteryAndIsCappedOnTheNextFrame) {
  TakeOut();
  // With the drain off, a charge set by a test changes only through what the test does next.
  light->decreaseSpeed = 0;
  light->currentHealth = 90;
  Frames(1);
  const int barsBefore = Bars();
  light->Recharge();
  // A recharge adds 20 and is not limited at once. In the next frame the display sees 110 and
  // leaves the bars alone, and the charge is cut to 100.
  EXPECT_FLOAT_EQ(light->currentHealth, 110);
  Frames(1);
  EXPECT_EQ(Bars(), barsBefore) << "above 100 the bars stay as they are";
  EXPECT_FLOAT_EQ(light->currentHealth, 100);
}

// The battery display by charge: bars shown and the icon's tint.
TEST_F(ItemsFlashlightTest, BarsAndIconByCharge) {
  TakeOut();
  light->decreaseSpeed = 0;
  struct Case {
    float charge;
    int bars;
    bool red;
  };
  // A bar stands for each started 20 of charge: 20 shows one, 20.5 shows two, and 0.05 is enough
  // for the first. The icon is red below 20, so 19.9 is red and 20 is not.
  const Case cases[] = {{0, 0, true},   {10, 1, true},   {19.9f, 1, true}, {20, 1, false}, {20.5f, 2, false},
                        {40, 2, false}, {60, 3, false},  {80, 4, false},   {80.5f, 5, false}, {100, 5, false},
                        {0.05f, 1, true}, {40.5f, 3, false}, {60.5f, 4, false}, {79.9f, 4, false}};
  for (const Case& c : cases) {
    light->currentHealth = c.charge;
    Frames(1);
    EXPECT_EQ(Bars(), c.bars) << c.charge;
    EXPECT_EQ(IconColor() == Color(1, 0, 0, 1), c.red) << c.charge;
  }
}

TEST_F(ItemsFlashlightTest, LowChargeFlickersAndARechargeSteadiesTheLight) {
  TakeOut();
  light->decreaseSpeed = 0;
  light->currentHealth = 10;
  bool changed = false;
  float last = beam->intensity;
  // One change of intensity between neighbouring frames is enough. The test does not fix the
  // pattern of the flicker.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    if (beam->intensity != last) changed = true;
    last = beam->intensity;
  }
  EXPECT_TRUE(changed);
  light->currentHealth = 90;
  // The first frame at 90 restores the steady intensity. The colour needs the second frame to
  // reach 90 / 100 = 0.9.
  Frames(1);
  EXPECT_FLOAT_EQ(beam->intensity, 1.5f);
  Frames(1);
  EXPECT_NEAR(beam->color.r, 0.9f, 1e-4f) << "the colour follows the charge one frame late";
}

// The light's colour is the charge's share of the full charge, one frame late.
TEST_F(ItemsFlashlightTest, TheLightDimsWithTheChargeToBlackWhenEmpty) {
  TakeOut();
  light->decreaseSpeed = 0;
  const float charges[] = {100, 50, 10, 0};
  for (float charge : charges) {
    light->currentHealth = charge;
    // The first frame still shows the colour of the charge before, so two are needed.
    Frames(2);
    EXPECT_NEAR(beam->color.r, charge / 100, 1e-4f) << charge;
    EXPECT_NEAR(beam->color.a, charge / 100, 1e-4f) << charge;
  }
}

TEST_F(ItemsFlashlightTest, AFullDrainEndsDarkWithNoBarsAndStaysAtZero) {
  TakeOut();
  // At 100 per second the full charge is gone in 1 s, and the run goes on for 0.2 s more. The
  // drain stays this fast to the end, so the last check shows that the charge stops at 0.
  light->decreaseSpeed = 100;
  Run(1.2f);
  EXPECT_FLOAT_EQ(light->currentHealth, 0);
  Frames(2);
  EXPECT_EQ(beam->color, Color(0, 0, 0, 0));
  EXPECT_EQ(Bars(), 0);
  EXPECT_EQ(IconColor(), Color(1, 0, 0, 1));
  EXPECT_TRUE(beam->enabled()) << "an empty flashlight stays switched on, only dark";
  Run(1.0f);
  EXPECT_FLOAT_EQ(light->currentHealth, 0);
}

TEST_F(ItemsFlashlightTest, PutAwayTheDisplayFadesOutAndItsBarsStay) {
  TakeOut();
  light->decreaseSpeed = 0;
  light->currentHealth = 90;
  Run(1.0f);
  auto* group = engine->FindPath("HUD/BatteryCounter")->GetComponent<CanvasGroup>();
  EXPECT_GT(group->alpha(), 0.9f);
  light->PutdownFlashlight();
  Run(2.0f);
  // A charge of 10 would show one bar if the display were still updated. The five bars from the
  // charge of 90 must stay.
  light->currentHealth = 10;
  Run(1.0f);
  EXPECT_LT(group->alpha(), 0.1f);
  EXPECT_EQ(Bars(), 5) << "no longer updated while put away";
}

// The light's own flicker (useFlickering) runs exactly while the charge is above 25; the
// low-charge flicker takes over below a quarter of the full charge.
class FlashlightFlickerTest : public ItemsFlashlightTest {
 protected:
  // Adds a disabled flicker next to the light and turns useFlickering on, by putting text after
  // two pieces of kScene. If a piece is no longer found, replace throws std::out_of_range, so an
  // outdated pattern cannot go unnoticed.
  std::string Scene() override {
    std::string scene = kScene;
    const std::string spot = R"({ "type": "Light", "fields": { "type": "Spot", "intensity": 1.5 } })";
    scene.replace(scene.find(spot), spot.size(), spot + R"(, { "type": "ZUL_LightFlicker", "fields": { "enabled": false } })");
    const std::string charge = R"("currentHealth": 100,)";
    scene.replace(scene.find(charge), charge.size(), charge + R"( "useFlickering": true,)");
    return scene;
  }
};

TEST_F(FlashlightFlickerTest, TheLightsOwnFlickerRunsAboveAQuarterCharge) {
  auto* flicker = engine->FindPath("Player/Flashlight/Arms/Beam")->GetComponent<ZUL_LightFlicker>();
  ASSERT_NE(flicker, nullptr);
  EXPECT_FALSE(flicker->enabled()) << "put away";
  TakeOut();
  light->decreaseSpeed = 0;
  struct Case {
    float charge;
    bool flickers;
  } cases[] = {{100, true}, {25.5f, true}, {25, false}, {24, false}, {26, true}};
  // The limit of 25 itself counts as low. The last case climbs back to 26, which shows that the
  // flicker starts again after it was stopped.
  for (const Case& c : cases) {
    light->currentHealth = c.charge;
    Frames(2);
    EXPECT_EQ(flicker->enabled(), c.flickers) << c.charge;
    EXPECT_EQ(flicker->IsFlickering(), c.flickers) << c.charge;
  }
  // Puts the charge back in the range where the light's own flicker runs, so the put-away has a
  // running flicker to stop.
  light->currentHealth = 90;
  Frames(2);
  light->PutdownFlashlight();
  Run(1.5f);
  EXPECT_FALSE(flicker->enabled());
  EXPECT_FLOAT_EQ(beam->intensity, 1.5f) << "the steady level is back";
}

// Bad content: a flashlight without its light or battery display says so once and still works.
class FlashlightContent : public test::GameTest {};

TEST_F(FlashlightContent, AFlashlightWithoutItsLightOrBarsReportsItOnceAndStillTakesOut) {
  std::string scene = kScene;
  const std::string light = R"("lightSource": { "ref": "light", "component": "Light" })";
  // lightSource is the last field of its component, after a comma, so another field takes its
  // place to keep the JSON valid. The bar below is erased together with its own comma for the same
  // reason.
  scene.replace(scene.find(light), light.size(), R"("batteryRechargeValue": 20)");
  const std::string bar = R"({ "name": "40%", "components": [ { "type": "Image" } ] },)";
  scene.erase(scene.find(bar), bar.size());
  const std::string hud = R"({ "type": "Canvas" } ])";
  scene.replace(scene.find(hud), hud.size(), R"({ "type": "Canvas" }, { "type": "ZUL_GUIReferences" } ])");
  BuildScene(scene);
  Frames(2);
  ASSERT_EQ(Errors().size(), 1u);
  const std::string e = Errors()[0];
  EXPECT_NE(e.find("'Flashlight'"), std::string::npos) << e;
  EXPECT_NE(e.find("lightSource"), std::string::npos) << e;
  EXPECT_NE(e.find("\"40%\""), std::string::npos) << e;
  // The bar that is present must not be named, so the message lists what is missing and not the
  // whole set.
  EXPECT_EQ(e.find("\"20%\""), std::string::npos) << e;
  auto* flashlight = engine->FindObjectOfType<ZUL_Flashlight>();
  GameObject* arms = engine->FindPath("Player/Flashlight/Arms");
  // With no light to switch, the draw and the put-away must still move the arms and the flag, and
  // add no second error.
  flashlight->DrawFlashlight();
  Run(0.6f);
  EXPECT_TRUE(flashlight->usingFlashlight);
  EXPECT_TRUE(arms->activeSelf());
  flashlight->PutdownFlashlight();
  Run(1.5f);
  EXPECT_FALSE(arms->activeSelf());
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace gh
