// View and weapon motion: sway, tilt, leaning, kickback settling, examination rotation and
// billboards.

#include <cmath>
#include <string>

#include "src/kit/inventory_manager.h"
#include "src/kit/pause_menu.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/view_motion.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// Drives the view and weapon motion components through simulated frames and compares the resulting
// transforms with angles and offsets worked out by hand. Most tests make bare objects, add one
// component, set look axes or keys, step the engine, then read the transform back. Smoothed motion
// is checked in two ways: after many seconds, when it has reached its target, or after a single
// frame against the same Slerp computed in the test. Axes and keys hold their value until set
// again, and the mode flags are globals, so the order of setting, stepping and clearing matters.
constexpr float kDt = 1.0f / 64;

// An Euler angle read back in [0, 360) as a signed angle in (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// Compares per component with an absolute tolerance, so Euler angles must be given in the range
// they are read back in: 350, not -10.
void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class HandheldMotionTest : public test::GameTest {
 protected:
  void Step(int frames) { Frames(frames, kDt); }
  void Axis(std::string_view name, float v) { engine->input().SetAxis(name, v); }
  void Key(std::string_view key, bool held) { engine->input().SetKey(key, held); }
};

// --- Sway and tilt -----------------------------------------------------------------------------

TEST_F(HandheldMotionTest, SwayOffsetStopsAtMaxAmountAndSettlesBackToRest) {
  GameObject& holder = Make("Holder");
  holder.transform().SetLocalPosition({0.1f, -0.2f, 0.3f});
  auto& sway = holder.AddComponent<SwayWeapon>();
  EXPECT_FLOAT_EQ(sway.maxAmount, 0.03f);
  // Runs one frame with still axes first, so the look input below acts on a component that has
  // already started at the holder's rest position.
  Step(1);

  Axis("Mouse X", 50);  // -50 x 0.02 = -1 on x, far beyond the limit
  Axis("Mouse Y", -50);
  // Ten seconds of frames let the smoothing reach its target, so the check sees the clamp and not
  // a point on the way. On y, -50 x -0.02 = +1 is cut to +0.03.
  Step(64 * 10);
  ExpectNear(holder.transform().localPosition(), {0.1f - 0.03f, -0.2f + 0.03f, 0.3f});

  Axis("Mouse X", 0.5f);  // within the limit: -0.01 and +0.005
  Axis("Mouse Y", -0.25f);
  Step(64 * 10);
  ExpectNear(holder.transform().localPosition(), {0.1f - 0.01f, -0.2f + 0.005f, 0.3f});

  Axis("Mouse X", 0);
  Axis("Mouse Y", 0);
  Step(64 * 20);
  ExpectNear(holder.transform().localPosition(), {0.1f, -0.2f, 0.3f});
  EXPECT_LT(Quaternion::Angle(holder.transform().localRotation(), Quaternion::identity()), 0.01f);
}

TEST_F(HandheldMotionTest, SwayTiltsWithTheLookInput) {
  GameObject& holder = Make("Holder");
  holder.AddComponent<SwayWeapon>();
  Step(1);
  // Both inputs are held until the tilt settles: 0.2 x 25 is the 5 degree roll and 0.1 x 25 the
  // 2.5 degree pitch.
  Axis("Mouse X", 0.2f);
  Axis("Mouse Y", 0.1f);
  Step(64 * 20);
  // Euler (look Y x 25, 0, look X x 25)
  EXPECT_LT(Quaternion::Angle(holder.transform().localRotation(), Quaternion::Euler(2.5f, 0, 5)), 0.01f);
}

TEST_F(HandheldMotionTest, TiltWeaponTurnsAgainstSidewaysLookAndPitchesWithVerticalLook) {
  GameObject& model = Make("Model");
  auto& tilt = model.AddComponent<TiltWeapon>();
  EXPECT_FLOAT_EQ(tilt.smooth, 4);
  EXPECT_FLOAT_EQ(tilt.tiltAngle, 5);
  Step(1);
  // One frame from rest: two Slerps of the same fraction, sideways target first.
  Axis("Mouse X", 1);
  // Different values on the two axes keep them apart: 1 x 5 gives the -5 on y and z, 2 x 5 the 10
  // on x.
  Axis("Mouse Y", 2);
  Step(1);
  // 4 / 64 = 0.0625, the share of the remaining turn covered in one frame.
  const float f = kDt * 4;
  Quaternion want = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, -5, -5), f);
  // Starts from the first result, so the sideways part is pulled back a little by the second
  // Slerp. Swapping the two would give a slightly different rotation.
  want = Quaternion::Slerp(want, Quaternion::Euler(10, 0, 0), f);
  EXPECT_LT(Quaternion::Angle(model.transform().localRotation(), want), 1e-3f);
}

// --- Leaning -----------------------------------------------------------------------------------

TEST_F(HandheldMotionTest, LeaningRollsByKeysAndTriggersAndRightWins) {
  struct Case {
    const char* what;
    bool x, z;
    float right, left;
    float roll;
    bool leaning;
  };
  const Case cases[] = {
      {"nothing", false, false, 0, 0, 0, false},
      {"X leans right", true, false, 0, 0, -10, true},
      {"Z leans left", false, true, 0, 0, 10, true},
      {"X and Z together lean right", true, true, 0, 0, -10, true},
      {"right trigger", false, false, 0.5f, 0, -10, true},
      {"left trigger", false, false, 0, -1, 10, true},
      {"right trigger beats Z", false, true, 1, 0, -10, true},
  };
  GameObject& pivot = Make("Pivot");
  auto& lean = pivot.AddComponent<ZUL_Leaning>();
  // One pivot serves all the cases, so each starts from the roll the last one left. Both keys and
  // both triggers are set every time, or an earlier input would leak in, and five seconds cover
  // even the 20 degree swing from -10 to 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key("x", c.x);
    Key("z", c.z);
    Axis("RightTrigger", c.right);
    Axis("LeftTrigger", c.left);
    Step(64 * 5);
    EXPECT_EQ(lean.isLeaning, c.leaning);
    // A lean to the right is read back as 350, which Signed turns into -10. The triggers act as
    // switches: a half pull of 0.5 still gives the full 10 degrees.
    EXPECT_NEAR(Signed(pivot.transform().localEulerAngles().z), c.roll, 0.01f);
    EXPECT_NEAR(Signed(pivot.transform().localEulerAngles().x), 0, 0.01f);
  }
}

TEST_F(HandheldMotionTest, RollIsFrozenWhileTheKitIsSilenced) {
  struct Case {
    const char* what;
    bool* flag;
  };
  for (const Case& c : {Case{"inventory open", &modes::inventoryOpen},
                        Case{"examining", &modes::ExaminingObject},
                        Case{"reading", &modes::ReadingPaper},
                        Case{"security camera", &modes::UsingSecurityCam},
                        Case{"paused", &modes::GamePaused}}) {
    SCOPED_TRACE(c.what);
    GameObject& pivot = Make("Pivot");
    pivot.AddComponent<ZUL_Leaning>();
    Key("x", true);
    Step(6);  // part of the way
    const float partway = Signed(pivot.transform().localEulerAngles().z);
    // The roll must be strictly between rest and the full -10, otherwise a frozen roll could not
    // be told from one that had already arrived.
    ASSERT_LT(partway, -1);
    ASSERT_GT(partway, -9);

    *c.flag = true;
    // Releasing the key gives the roll somewhere to go: without the freeze it would return to 0
    // during the next two seconds.
    Key("x", false);
    Step(64 * 2);
    EXPECT_FLOAT_EQ(Signed(pivot.transform().localEulerAngles().z), partway) << "the roll stays where it was";

    *c.flag = false;
    Step(64 * 5);
    EXPECT_NEAR(Signed(pivot.transform().localEulerAngles().z), 0, 0.01f) << "and settles once the flag clears";
    // The next case makes its own pivot with no roll; removing this one keeps old leaners from
    // piling up in the scene.
    engine->Destroy(pivot);
  }
}

// --- Kickback ----------------------------------------------------------------------------------

TEST_F(HandheldMotionTest, KickbackSettlesAfterEveryFramesUpdates) {
  // The settler is made first, so its hook would come before the kick if it ran with the
  // per-frame hooks; it must see the kick of the same frame.
  GameObject& settler = Make("Settler");
  GameObject& gun = Make("Gun");
  auto& settle = settler.AddComponent<ZUL_StabilizeKickback>();
  EXPECT_FLOAT_EQ(settle.returnSpeed, 2);
  settle.myTransform = &gun.transform();
  // The gun's kick, written every frame by its per-frame hook.
  gun.AddComponent<test::Actor>().onUpdate = [](test::Actor& a) {
    // Sets the rotation outright instead of adding to it, so the settling never accumulates and
    // one frame is enough to compare.
    a.transform().SetLocalRotation(Quaternion::Euler(20, 0, 0));
  };
  Step(1);
  // The fraction is 2 / 64 = 0.03125, leaving 19.375 of the 20 degrees. Had the settler run before
  // the kick, the gun would still show the full 20.
  const Quaternion want = Quaternion::Slerp(Quaternion::Euler(20, 0, 0), Quaternion::identity(), kDt * 2);
  EXPECT_LT(Quaternion::Angle(gun.transform().localRotation(), want), 1e-3f);

  settle.myTransform = nullptr;  // nothing to settle: no effect, no fault
  Step(1);
}

// --- Examination rotation ----------------------------------------------------------------------

TEST_F(HandheldMotionTest, ExaminationAnglesCarryOverToTheNextObject) {
  GameObject& view = Make("Camera");
  GameObject& first = Make("Vase");
  GameObject& second = Make("Key");
  auto& examine = view.AddComponent<ZUL_ExamineRotation>();
  examine.speedx = 2;
  examine.speedy = 3;
  examine.target = &first.transform();
  Step(1);

  Axis("Mouse X", 1);
  Axis("Mouse Y", 1);
  // The speeds count per frame, not per second: 5 x 2 = 10 and 5 x 3 = 15. The turn is applied
  // negated, so -10 reads back as 350.
  Step(5);  // rootx 10, rooty 15
  ExpectNear(first.transform().eulerAngles(), {15, 350, 0}, 1e-3f);

  // The examination ends: the raycaster switches the rotation off and clears its target.
  examine.SetEnabled(false);
  examine.target = nullptr;
  // The look axes are still at 1 here. If the disabled component kept counting, these frames would
  // add 20 and 30 to the angles.
  Step(10);
  Axis("Mouse X", 0);
  Axis("Mouse Y", 0);

  examine.target = &second.transform();
  examine.SetEnabled(true);
  // With the axes back at zero, a single frame must give the second object the stored angles, not
  // its own unrotated pose.
  Step(1);
  ExpectNear(second.transform().eulerAngles(), {15, 350, 0}, 1e-3f);
}

TEST_F(HandheldMotionTest, ExaminationPitchIsClampedAndTurnIsNot) {
  GameObject& view = Make("Camera");
  GameObject& item = Make("Item");
  auto& examine = view.AddComponent<ZUL_ExamineRotation>();
  examine.speedx = 100;
  examine.speedy = 100;
  examine.target = &item.transform();
  Axis("Mouse X", 1);
  Axis("Mouse Y", 1);
  Step(10);
  const ClassInfo& cls = registry.Get<ZUL_ExamineRotation>();
  // Reads the stored angles through the class registry because the transform wraps them: 360 would
  // read as 0 and 1000 as 280. The name must be that of a registered float field, since the lookup
  // result is used directly.
  auto read = [&](const char* name) { return *static_cast<float*>(cls.FindField(name)->address(&examine)); };
  EXPECT_FLOAT_EQ(read("rooty"), 360);
  // Ten frames of 100 bring both sums to 1000; only the pitch is held at 360.
  EXPECT_FLOAT_EQ(read("rootx"), 1000);
}

// --- Billboard ---------------------------------------------------------------------------------

TEST_F(HandheldMotionTest, BillboardTurnsAboutTheVerticalOnlyEvenAboveTheCamera) {
  Make("Player");
  GameObject& camera = Make("Camera");
  camera.AddComponent<Camera>();
  camera.transform().SetPosition({0, 1.6f, 0});
  struct Case {
    const char* what;
    Vector3 at;
    float yaw;
  };
  // The yaw points from the sprite to the camera at the origin of the ground plane: from z 4 it
  // looks along -z, 180, and from x 3 along -x, 270.
  for (const Case& c : {Case{"above and ahead", {0, 6, 4}, 180}, Case{"level, to the right", {3, 1.6f, 0}, 270},
                        Case{"below, behind", {0, -2, -5}, 0},
                        Case{"straight above: no direction to turn to, so it stays", {0, 5, 0}, 0}}) {
    SCOPED_TRACE(c.what);
    GameObject& sprite = Make("Sprite");
    sprite.transform().SetPosition(c.at);
    sprite.AddComponent<ZUL_Billboard>();
    Step(1);
    const Vector3 e = sprite.transform().eulerAngles();
    EXPECT_NEAR(Signed(e.x), 0, 1e-3f) << "no tilt toward the camera";
    EXPECT_NEAR(Signed(e.z), 0, 1e-3f);
    // Brings a slightly negative yaw into [0, 360) before comparing.
    EXPECT_NEAR(std::fmod(e.y + 360, 360.0f), c.yaw, 1e-2f);
    engine->Destroy(sprite);
  }
}

TEST_F(HandheldMotionTest, BillboardStaysStillWithoutAPlayer) {
  GameObject& camera = Make("Camera");
  camera.AddComponent<Camera>();
  GameObject& sprite = Make("Sprite");
  sprite.transform().SetPosition({0, 0, 5});
  // A start of 30 differs from the 180 that would face the camera, so an unwanted turn shows up.
  sprite.transform().SetEulerAngles({0, 30, 0});
  sprite.AddComponent<ZUL_Billboard>();
  Step(2);
  EXPECT_NEAR(sprite.transform().eulerAngles().y, 30, 1e-3f);

  // The player appears later and is announced as the gameplay controller does: the billboard
  // finds it then (it looks nothing up by name per frame).
  Make("Player");
  engine->Broadcast("GetPlayer");
  Step(1);
  EXPECT_NEAR(sprite.transform().eulerAngles().y, 180, 1e-2f);

  // The player goes (the death view replaces it): the billboard holds still, not on a stale
  // camera, until the next player is announced.
  GameObject* player = engine->Find("Player");
  engine->Destroy(*player);
  // From here the camera lies along +x from the sprite, a yaw of 90. Keeping 180 proves that the
  // move was not followed.
  camera.transform().SetPosition({5, 0, 5});
  Step(1);
  EXPECT_NEAR(sprite.transform().eulerAngles().y, 180, 1e-2f);
  Make("Player");
  engine->Broadcast("GetPlayer");
  Step(1);
  EXPECT_NEAR(sprite.transform().eulerAngles().y, 90, 1e-2f);
}

}  // namespace
}  // namespace gh
