// The world systems' templates and test scene load cleanly, with what their components need.

#include <gtest/gtest.h>

#include "src/kit/power.h"
#include "src/platform/audio.h"
#include "tests/kit/world_fixture.h"

namespace gh {
namespace {

// Spawns the listed templates, asks the audio service for the length of each listed clip and loads
// the test scene, to find faults in the content itself before any behaviour is played.
class WorldContentTest : public test::WorldTest {};

TEST_F(WorldContentTest, TemplatesSpawnWithoutErrors) {
  const char* names[] = {"Explosion", "Barrel", "TimedBomb", "ClockBomb", "WoodenCrate",
                         "Generator", "BasementLamp", "FuseBox", "Jumpscare"};
  for (const char* name : names) {
    GameObject* root = SpawnAt(name, Vector3(0, 0, 0));
    ASSERT_NE(root, nullptr) << name;
    // A frame runs so that errors from the components' first update count too, not just those of
    // spawning.
    Frames(1);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << name << ": " << Errors().front();
    engine->Destroy(*root);
    Frames(1);
  }
}

TEST_F(WorldContentTest, EverySoundTheTemplatesNameExists) {
  Audio* audio = engine->services().audio;
  ASSERT_NE(audio, nullptr);
  // Listed by hand: a clip that a template newly names has to be added here to be covered.
  const char* clips[] = {"world_explosion", "world_bomb_arm", "world_bomb_tick", "world_clock_ticking",
                         "world_fuse", "world_wood_break", "world_generator_start", "world_generator_loop",
                         "world_generator_stop", "world_power_down", "world_power_up", "world_jumpscare"};
  for (const char* clip : clips) EXPECT_GT(audio->ClipLength(clip), 0.0f) << clip;
}

TEST_F(WorldContentTest, TheTestSceneWiresItsPowerAndStartsDark) {
  Load("WorldTest");
  Frames(2);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  GameObject* gen = engine->Find("Generator");
  GameObject* lamp = engine->Find("WorkLamp");
  ASSERT_TRUE(gen && lamp);
  auto* generator = gen->GetComponent<ZUL_PowerGenerator>();
  ASSERT_EQ(generator->poweredObjects.size(), 1u);
  EXPECT_EQ(generator->poweredObjects[0].get(), lamp);
  // The work lamp hangs on a generator that has not been started, so it is dark while the room
  // lamp is lit.
  EXPECT_FALSE(lamp->GetComponent<ZUL_SwitchableLamp>()->IsLit());
  EXPECT_TRUE(engine->Find("RoomLamp")->GetComponent<ZUL_SwitchableLamp>()->IsLit());
}

}  // namespace
}  // namespace gh
