// The jumpscare that fires once when the player walks in, and the camera shake it sends.

#include <gtest/gtest.h>

#include "src/kit/jumpscare.h"
#include "tests/kit/world_fixture.h"

namespace gh {
namespace {

using test::WorldProbe;

// Moves character controllers into the trigger of a spawned jumpscare and reads the figure, its
// light and the shake that the player's probe receives. The scare goes off for the tagged player
// alone and only once. The camera shake is then tested by itself, on a camera below a player
// object: it may jolt the camera within a limit and must give back the exact resting position and
// turn.
class WorldScareTest : public test::WorldTest {
 protected:
  // A walker: a character controller at `at`, tagged as the player or not.
  GameObject& Walker(std::string name, Vector3 at, bool player) {
    GameObject& o = Make(std::move(name));
    if (player) o.SetTag("Player");
    o.transform().SetPosition(at);
    auto& body = o.AddComponent<CharacterController>();
    body.radius = 0.3f;
    body.height = 1.8f;
    // Half the height, so the capsule stands on the object's position. Starting at 0.05 keeps it
    // just clear of the floor, whose top is at 0.
    body.center = Vector3(0, 0.9f, 0);
    return o;
  }
  void Walk(GameObject& o, Vector3 to) {
    // Move takes a displacement, not a destination. The frames after it let the trigger notice who
    // has come in or gone out.
    o.GetComponent<CharacterController>()->Move(to - o.transform().position());
    Frames(2);
  }
};

TEST_F(WorldScareTest, FiresOnceWhenThePlayerFirstWalksIn) {
  Floor();
  GameObject* root = SpawnAt("Jumpscare", Vector3(0, 0, 0));
  ASSERT_NE(root, nullptr);
  auto* scare = root->GetComponent<ZUL_Jumpscare>();
  GameObject& other = Walker("Cat", Vector3(-4, 0.05f, 0), false);
  GameObject& player = Walker("Player", Vector3(4, 0.05f, 0), true);
  // The shake is sent to the player's object, so the probe that counts it sits there.
  WorldProbe& felt = player.AddComponent<WorldProbe>();
  Frames(2);
  EXPECT_FALSE(scare->figure->activeSelf()) << "hidden until it fires";
  EXPECT_FALSE(scare->figureLight->enabled());

  Walk(other, Vector3(0, 0.05f, 0));
  EXPECT_FALSE(scare->fired) << "only the player sets it off";
  // Taken out again, so that only the player is inside when the scare fires.
  Walk(other, Vector3(-4, 0.05f, 0));

  Walk(player, Vector3(0, 0.05f, 0));
  ASSERT_TRUE(scare->fired);
  EXPECT_TRUE(scare->figure->activeSelf());
  EXPECT_TRUE(scare->figureLight->enabled());
  EXPECT_TRUE(scare->asource->isPlaying());
  EXPECT_EQ(felt.Count("Shake"), 1);
  EXPECT_FLOAT_EQ(felt.First("Shake"), scare->shakeValue);
  // Longer than the flash, so the figure and its light must have gone out by themselves.
  Run(0.5f);
  EXPECT_FALSE(scare->figure->activeSelf()) << "a flash, no more";
  EXPECT_FALSE(scare->figureLight->enabled());

  // Out and back in, or fired again: nothing.
  Walk(player, Vector3(4, 0.05f, 0));
  Walk(player, Vector3(0, 0.05f, 0));
  scare->Fire();
  EXPECT_FALSE(scare->figure->activeSelf());
  EXPECT_EQ(felt.Count("Shake"), 1);
}

TEST_F(WorldScareTest, ShakeJoltsTheCameraAndLeavesItWhereItWas) {
  GameObject& player = Make("Player");
  GameObject& camera = Make("Camera", &player);
  camera.transform().SetLocalPosition(Vector3(0, 1.6f, 0));
  // A raised and tilted rest pose: a shake that reset the camera to zero instead of to its rest
  // would fail below.
  camera.transform().SetLocalEulerAngles(Vector3(10, 0, 0));
  auto& shake = player.AddComponent<ZUL_CameraShake>();
  shake.target = &camera.transform();
  Frames(1);
  const Vector3 rest = camera.transform().localPosition();
  const Quaternion restTurn = camera.transform().localRotation();

  Value hard(1.0f);
  engine->SendMessage(player, "Shake", &hard);
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    // The jolt changes from frame to frame, so the peak is kept; a single sample might catch the
    // camera near its rest.
    largest = std::max(largest, Vector3::Distance(camera.transform().localPosition(), rest));
  }
  EXPECT_GT(largest, 0.03f);
  // The one per cent is room for rounding.
  EXPECT_LE(largest, shake.maxOffset * 1.01f);
  // Time for the trauma to run down from the full shake to exactly 0.
  Run(1.3f);
  EXPECT_FLOAT_EQ(shake.trauma, 0);
  EXPECT_LT(Vector3::Distance(camera.transform().localPosition(), rest), 1e-5f);
  EXPECT_LT(Quaternion::Angle(camera.transform().localRotation(), restTurn), 0.01f);

  // Shaken and switched off mid-jolt: it still gives the camera back.
  engine->SendMessage(player, "Shake", &hard);
  Frames(3);
  // No frame follows before the check, so the camera must be put back by the disabling itself.
  shake.SetEnabled(false);
  EXPECT_LT(Vector3::Distance(camera.transform().localPosition(), rest), 1e-5f);
}

}  // namespace
}  // namespace gh
