// The movement controller: speeds and the run gate, ladders, crouching and crouch zones,
// step sounds, ground types, hiding zones and pushing loose bodies.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/movement/movement_world.h"

namespace gh::test {
namespace {

// Drives the player through held axes and buttons. Input stays as set until it is changed, so a
// test that loops over cases has to release it between them.
class MovementControllerTest : public MovementTest {
 protected:
  // Leaves the horizontal axis and the crouch button alone, so a test can set those beforehand and
  // combine them with this.
  void Hold(float vertical, bool run) {
    input().SetAxis("Vertical", vertical);
    input().SetButton("Run", run);
  }
  // Clears the sideways axis and crouch as well, which Hold does not touch.
  void Release() {
    input().SetAxis("Vertical", 0);
    input().SetAxis("Horizontal", 0);
    input().SetButton("Run", false);
    input().SetButton("Crouch", false);
  }
  // The step clips the headless audio is playing now.
  std::vector<std::string> SoundingSteps() {
    std::vector<std::string> out;
    // The cast is unchecked, so it holds only while the engine runs on the headless audio backend.
    auto& backend = static_cast<NullAudioBackend&>(engine->services().audio->backend());
    // LiveVoice returns null past the last voice, which ends the loop. The name filter leaves out
    // sounds other than steps, such as breathing.
    for (std::size_t i = 0; const NullAudioBackend::Voice* v = backend.LiveVoice(i); ++i)
      if (v->clip && v->clip->name.starts_with("step_")) out.push_back(v->clip->name);
    return out;
  }
  // Onto the ladder from its foot, then up to about `y`.
  void ClimbTo(float y) {
    Settle({-10, 0.05f, 0});
    // A failed assertion here returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(fpc->m_onLadder);
    input().SetAxis("Vertical", 1);
    // The cap of 300 frames, 5 seconds, lets a stuck climb fail in the caller instead of looping
    // forever. At 3 units a second, 2 units take about 40 frames.
    for (int i = 0; i < 300 && position().y < y; ++i) Frames(1);
    input().SetAxis("Vertical", 0);
    Frames(2);
  }
};

// --- Speeds ------------------------------------------------------------------------------------

TEST_F(MovementControllerTest, HoldingRunGivesTheWalkingSpeedWhenRunningIsBarred) {
  enum class Why { Nothing, Crouching, Hiding, Falling, Exhausted, Backwards, Tile };
  struct Case {
    const char* what;
    Why why;
    float speed;
  };
  // Wood walks at 2 and runs at 4, tile walks at 1.5. A barred run therefore gives 2, or 1.5 on
  // tile, although the button is held throughout.
  const Case cases[] = {
      {"free on wood", Why::Nothing, 4},  {"crouching", Why::Crouching, 2}, {"hiding", Why::Hiding, 2},
      {"falling", Why::Falling, 2},       {"exhausted", Why::Exhausted, 2}, {"backwards", Why::Backwards, 2},
      {"tile bars running", Why::Tile, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Release();
    Settle(c.why == Why::Tile ? Vector3{20, 0.1f, 18} : Vector3{0, 0.05f, 0});
    if (c.why == Why::Crouching) input().SetButton("Crouch", true);
    if (c.why == Why::Hiding) hiding->OnHide(false);
    if (c.why == Why::Exhausted) stamina->restoringStamina = true;
    if (c.why == Why::Falling) {
      // Six units up keeps the player in the air through the 3 frames here and the 10 before the
      // check, which is also why that case runs fewer frames.
      Teleport({0, 6, 0});
      Frames(3);
      ASSERT_TRUE(fpc->falling);
    }
    Hold(c.why == Why::Backwards ? -1.0f : 1.0f, true);
    Frames(c.why == Why::Falling ? 10 : 20);
    EXPECT_NEAR(HorizontalMove(), c.speed, 1e-3f);
    EXPECT_EQ(fpc->isRunning, c.why == Why::Nothing);
    EXPECT_EQ(fpc->Backwards, c.why == Why::Backwards);
    // Release resets input alone, so the hiding and exhausted states are undone by hand before the
    // next case.
    hiding->OffHide(false);
    stamina->restoringStamina = false;
  }
}

TEST_F(MovementControllerTest, WalksOnFlatGroundAtTheGroundSpeed) {
  Hold(1, false);
  Frames(30);
  // This is the speed the character controller reached, not the move it was asked for, so a
  // blocked player would fail here.
  const Vector3 v = cc->velocity();
  EXPECT_NEAR(Vector2(v.x, v.z).magnitude(), 2, 0.05f);
  EXPECT_NEAR(v.z, 2, 0.05f) << "forward is +Z";
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FALSE(fpc->isRunning);
}

TEST_F(MovementControllerTest, DiagonalInputIsNoFasterThanStraight) {
  input().SetAxis("Horizontal", 1);
  Hold(1, false);
  Frames(20);
  // Two full axes make a vector of length 1.41, which would walk at 2.83; the input is cut to
  // length 1 and the speed stays 2.
  EXPECT_NEAR(fpc->m_Input.magnitude(), 1, 1e-5f);
  EXPECT_NEAR(HorizontalMove(), 2, 1e-3f);
}

TEST_F(MovementControllerTest, OnALadderRunningIsBarredAndTheClimbIgnoresRun) {
  ClimbTo(1);
  Hold(1, true);
  const float y0 = position().y;
  Frames(12);
  EXPECT_FALSE(fpc->m_CanRun);
  EXPECT_FALSE(fpc->isRunning);
  // Twelve frames are 0.2 seconds, so a climb of 3 units a second covers 0.6 units. Run is held
  // and must not change that.
  EXPECT_NEAR((position().y - y0) / (12.0f / 60), 3, 0.2f) << "climbSpeed per second";
}

TEST_F(MovementControllerTest, WalkingFollowsTheSlopeUnderfoot) {
  // A 20-degree ramp rising toward +Z: along the slope the direction is projected onto it, so
  // only its horizontal share of the speed moves the player across the map.
  BuildScene(R"({ "objects": [ { "name": "Ramp", "tag": "Wood", "position": [26, 0, 0], "rotation": [-20, 0, 0],
    "components": [ { "type": "BoxCollider", "fields": { "size": [6, 1, 20] } } ] } ] })");
  // cos 20 is about 0.94, so a walk of 2 along the ramp moves 1.88 across the map. Walking
  // straight across the ramp meets no slope and keeps the full 2.
  const float alongSlope = 2 * std::cos(20 * mathf::kDeg2Rad);
  struct Case {
    const char* what;
    Vector3 at;
    float horizontal, vertical;
    float speed;
  };
  // The ramp joins the fixture's world, so the first case can still use the flat floor at the
  // origin for comparison.
  const Case cases[] = {
      {"flat floor", {0, 0.05f, 0}, 0, 1, 2},
      {"up the ramp", {26, 1, 0}, 0, 1, alongSlope},
      {"down the ramp", {26, 1, 0}, 0, -1, alongSlope},
      {"across the ramp", {26, 1, 0}, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Release();
    Settle(c.at);
    Frames(20);
    ASSERT_TRUE(cc->isGrounded());
    input().SetAxis("Horizontal", c.horizontal);
    input().SetAxis("Vertical", c.vertical);
    Frames(10);
    EXPECT_NEAR(HorizontalMove(), c.speed, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
  }
  Release();
}

TEST_F(MovementControllerTest, WalksOffALedgeAndFalls) {
  Settle({0, 1.05f, -30});
  ASSERT_NEAR(position().y, 1, 0.1f);
  Hold(1, false);
  // At 2 units a second this carries the player about 5 units, from z -30 past the edge of the
  // raised floor. The extra half second below gives time to land.
  Run(2.5f);
  Release();
  Run(0.5f);
  EXPECT_LT(position().y, 0.2f) << "the edge of the drop does not hold the player";
  EXPECT_GT(position().z, -26.5f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(MovementControllerTest, FovKickWidensTheViewWhileRunning) {
  Camera* camera = engine->Find("Camera")->GetComponent<Camera>();
  camera->fieldOfView = 60;
  fpc->m_UseFovKick = true;
  fpc->m_FovKick.increase = 6;
  fpc->m_FovKick.timeToIncrease = 0.5f;
  fpc->m_FovKick.timeToDecrease = 0.5f;
  fpc->m_FovKick.Setup(camera);
  Hold(1, false);
  Frames(10);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  input().SetButton("Run", true);
  // 0.7 seconds outlast the 0.5 second change, so the view has settled at 60 + 6 = 66. Walking
  // before this left it at 60.
  Run(0.7f);
  EXPECT_NEAR(camera->fieldOfView, 66, 0.01f);
  input().SetButton("Run", false);
  Run(0.7f);
  EXPECT_NEAR(camera->fieldOfView, 60, 0.01f);
  Release();
}

// --- Ladders -----------------------------------------------------------------------------------

TEST_F(MovementControllerTest, ForwardClimbsDownOnlyWhenLookingDownPastTheThreshold) {
  struct Case {
    float pitch;  // degrees down
    bool down;
  };
  // The threshold is -0.4 on the camera's forward.y: about 23.6 degrees down.
  const Case cases[] = {{0, false}, {-30, false}, {20, false}, {30, true}, {60, true}};
  for (const Case& c : cases) {
    ClimbTo(2);
    SetPitch(c.pitch);
    const float y0 = position().y;
    input().SetAxis("Vertical", 1);
    // Ten frames at 3 units a second move about 0.5 units, clear of the 0.3 margin checked below.
    Frames(10);
    input().SetAxis("Vertical", 0);
    if (c.down) EXPECT_LT(position().y, y0 - 0.3f) << "pitch " << c.pitch;
    else EXPECT_GT(position().y, y0 + 0.3f) << "pitch " << c.pitch;
    // The next ClimbTo pushes forward to go up, so a view left looking down would send it the
    // wrong way.
    SetPitch(0);
  }
}

TEST_F(MovementControllerTest, JumpLeavesTheLadderUntilItsVolumeIsLeftAndEnteredAgain) {
  ClimbTo(1.5f);
  EXPECT_TRUE(fpc->LadderObject == engine->Find("Ladder"));
  input().PressButton("Jump");
  Frames(1);
  EXPECT_FALSE(fpc->m_onLadder);
  // useLadder goes off together with m_onLadder. While it is off, the volume the player is still
  // inside does not take them again.
  EXPECT_FALSE(fpc->useLadder);
  EXPECT_FALSE(fpc->LadderObject);
  // Still inside the volume: falls to its foot and is not taken again.
  Run(1.5f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FALSE(fpc->m_onLadder);
  EXPECT_FLOAT_EQ(health->Health, 100) << "falls inside a ladder volume do not hurt";
  // Out of the volume and back in.
  Settle({-10, 0.05f, -3});
  // Leaving the volume makes the ladder usable and fall damage active again, but it takes a new
  // entry to set m_onLadder.
  EXPECT_TRUE(fpc->useLadder);
  EXPECT_TRUE(fpc->applyDam);
  EXPECT_FALSE(fpc->m_onLadder);
  Settle({-10, 0.05f, 0});
  EXPECT_TRUE(fpc->m_onLadder);
}

TEST_F(MovementControllerTest, HeadBobComesBackAfterClimbingDownToTheFloor) {
  auto& bob = engine->Find("View")->AddComponent<HeadBobController>();
  fpc->hbScript = &bob;
  ClimbTo(1.5f);
  EXPECT_FALSE(bob.enabled()) << "off while off the ground";
  // 40 degrees down is past the threshold, so pushing forward now climbs down.
  SetPitch(40);
  input().SetAxis("Vertical", 1);
  // Stops at the floor, or after 2 seconds if it is never reached; the assertion below then
  // catches that.
  for (int i = 0; i < 120 && !cc->isGrounded(); ++i) Frames(1);
  input().SetAxis("Vertical", 0);
  Frames(2);
  ASSERT_TRUE(cc->isGrounded());
  // The player still counts as on the ladder while standing at its foot, so the bob must follow
  // the ground contact and not the ladder state.
  EXPECT_TRUE(fpc->m_onLadder);
  EXPECT_TRUE(bob.enabled());
}

TEST_F(MovementControllerTest, HeadBobWaitsForTheLandingTilt) {
  auto& bob = engine->Find("View")->AddComponent<HeadBobController>();
  fpc->hbScript = &bob;
  Teleport({0, 1, 0});
  while (!fpc->falling) Frames(1);
  EXPECT_FALSE(bob.enabled());
  while (fpc->falling) Frames(1);
  EXPECT_FALSE(bob.enabled()) << "the tilt of 0.15 s runs first";
  // Outlasts the 0.15 second tilt, after which the bob may run again.
  Run(0.2f);
  EXPECT_TRUE(bob.enabled());
}

TEST_F(MovementControllerTest, LadderModeTurnsOffTheBodysGravity) {
  Rigidbody* body = player->GetComponent<Rigidbody>();
  EXPECT_TRUE(body->useGravity);
  ClimbTo(1);
  EXPECT_FALSE(body->useGravity);
  // The body stays kinematic on the ladder; gravity is the setting that is switched off, and it
  // returns on leaving the volume.
  EXPECT_TRUE(body->isKinematic);
  Settle({-10, 0.05f, -3});
  EXPECT_TRUE(body->useGravity);
}

TEST_F(MovementControllerTest, LadderSoundsOnlyWhileClimbingAtFullPush) {
  AudioSource* own = player->GetComponent<AudioSource>();
  ClimbTo(0.5f);
  // Hanging on without a push for a whole second must stay silent.
  Run(1);
  EXPECT_FALSE(own->isPlaying());
  input().SetAxis("Vertical", 1);
  Frames(2);
  EXPECT_TRUE(own->isPlaying());
  // The sound that has just started moved playTime ahead of the clock.
  EXPECT_GT(fpc->playTime, static_cast<float>(engine->time().time));
}

// --- Crouching ---------------------------------------------------------------------------------

TEST_F(MovementControllerTest, CrouchLowersTheCapsuleKeepingTheFeet) {
  const float feet = position().y;
  input().SetButton("Crouch", true);
  Run(1);
  EXPECT_NEAR(cc->height, 1, 0.01f);
  EXPECT_TRUE(fpc->crouching);
  EXPECT_NEAR(engine->Find("WeaponsCamera")->transform().localPosition().y, -0.1f, 0.01f);
  // The origin sinks by half the height lost; the capsule's foot stays on the floor.
  EXPECT_NEAR(position().y, feet - 0.4f, 0.02f);
  EXPECT_TRUE(cc->isGrounded());
  input().SetButton("Crouch", false);
  Run(1);
  EXPECT_NEAR(cc->height, 1.8f, 0.01f);
  EXPECT_FALSE(fpc->crouching);
  // Standing up raises the origin by the same 0.4; otherwise the capsule would end up sunk in the
  // floor or above it.
  EXPECT_NEAR(position().y, feet, 0.02f);
}

TEST_F(MovementControllerTest, CrouchZoneKeepsThePlayerCrouchedUntilLeft) {
  Settle({-20, 0.05f, -4});
  input().SetButton("Crouch", true);
  Run(0.5f);
  ASSERT_TRUE(fpc->crouching);
  // Under the low ceiling and let go of the button.
  Hold(1, false);
  // Walks crouched from z -4 until z 0, under the ceiling, with a limit of 4 seconds.
  for (int i = 0; i < 240 && position().z < 0; ++i) Frames(1);
  input().SetAxis("Vertical", 0);
  EXPECT_TRUE(fpc->underStuff);
  input().SetButton("Crouch", false);
  // A second is ample for standing up, as the crouch test shows, so staying at height 1 is the
  // zone's doing.
  Run(1);
  EXPECT_TRUE(fpc->crouching);
  EXPECT_NEAR(cc->height, 1, 0.01f);
  // Out the far side: up again.
  Hold(1, false);
  for (int i = 0; i < 300 && fpc->underStuff; ++i) Frames(1);
  // The walk stops as soon as the zone is left, so the player has clear room to rise.
  Release();
  EXPECT_FALSE(fpc->underStuff);
  Run(1);
  EXPECT_FALSE(fpc->crouching);
}

TEST_F(MovementControllerTest, ConstrainCrouchHoldsOnlyACrouchingPlayer) {
  fpc->ConstrainCrouch();
  EXPECT_FALSE(fpc->cannotCrouch) << "a standing player is not held";
  input().SetButton("Crouch", true);
  Run(1);
  fpc->ConstrainCrouch();
  // Read this flag by its effect: while it is set the player stays crouched after the button is
  // let go, until FreeCrouch is called.
  EXPECT_TRUE(fpc->cannotCrouch);
  input().SetButton("Crouch", false);
  Run(1);
  EXPECT_TRUE(fpc->crouching);
  fpc->FreeCrouch();
  Run(1);
  EXPECT_FALSE(fpc->crouching);
}

TEST_F(MovementControllerTest, OnALadderTheCrouchButtonStandsThePlayerUp) {
  ClimbTo(1);
  input().SetButton("Crouch", true);
  // The same hold of half a second crouches the player on the floor in other tests, so the ladder
  // makes the difference.
  Run(0.5f);
  EXPECT_FALSE(fpc->crouching);
}

TEST_F(MovementControllerTest, StandUpHeightIsSharedByEveryController) {
  // The value belongs to the class, so writing it changes a controller that is already running.
  // The capsule follows to the new height without this counting as a crouch.
  FirstPersonController::standUpHeight = 1.6f;
  Run(1);
  EXPECT_NEAR(cc->height, 1.6f, 0.01f);
  EXPECT_FALSE(fpc->crouching);
}

// --- Step sounds -------------------------------------------------------------------------------

TEST_F(MovementControllerTest, StepClipsNeverRepeatTwiceInARow) {
  struct Case {
    std::vector<std::string> clips;
  };
  // Two clips are the tightest case, since avoiding a repeat forces strict alternation. Four leave
  // a choice at each step.
  const Case cases[] = {{{"step_wood", "step_tile"}}, {{"step_wood", "step_tile", "step_carpet", "step_concrete"}}};
  for (const Case& c : cases) {
    Release();
    Settle({-5, 0.05f, -20});
    // Replaced after Settle, because touching a new ground copies that ground's sounds over this
    // list.
    fpc->m_FootstepSounds.clear();
    for (const std::string& clip : c.clips) fpc->m_FootstepSounds.push_back(ResourceRef{clip});
    fpc->m_StepInterval = 1;
    Hold(1, false);
    std::vector<std::string> played;
    float next = fpc->m_NextStep;
    for (int i = 0; i < 600 && played.size() < 30; ++i) {
      Frames(1);
      // m_NextStep moves when a step is taken, so a changed value marks a new step without a hook
      // in the controller.
      if (fpc->m_NextStep != next) {
        next = fpc->m_NextStep;
        played.push_back(fpc->m_FootstepSounds[0].name);
        // What the headless audio was told to play is the clip now at index 0 (the steps come
        // further apart than a step clip lasts, so only the new one sounds).
        EXPECT_EQ(SoundingSteps(), std::vector<std::string>{played.back()}) << "step " << played.size();
      }
    }
    // Fails if 600 frames, 10 seconds, brought fewer than 30 steps; the checks below would prove
    // little on a short list.
    ASSERT_GE(played.size(), 30u);
    std::vector<std::string> distinct;
    for (std::size_t i = 0; i < played.size(); ++i) {
      if (i > 0) {
        EXPECT_NE(played[i], played[i - 1]) << "step " << i;
      }
      if (std::find(distinct.begin(), distinct.end(), played[i]) == distinct.end()) distinct.push_back(played[i]);
    }
    EXPECT_EQ(distinct.size(), c.clips.size()) << "every clip comes round";
    EXPECT_FLOAT_EQ(fpc->footstep_volume, 1);
  }
}

TEST_F(MovementControllerTest, StepsPlayOnTheFootstepsSourceQuieterWhenCrouching) {
  AudioSource* source = engine->Find("audio_Footsteps")->GetComponent<AudioSource>();
  input().SetButton("Crouch", true);
  // The crouch must have taken hold before the walk begins, so that the steps heard are crouched
  // ones.
  Run(0.5f);
  fpc->m_StepInterval = 0.5f;
  Hold(1, false);
  for (int i = 0; i < 120 && !source->isPlaying(); ++i) Frames(1);
  EXPECT_TRUE(source->isPlaying());
  // Crouched steps sound at 0.6, against 1 for the standing walk in the test above.
  EXPECT_FLOAT_EQ(fpc->footstep_volume, 0.6f);
}

TEST_F(MovementControllerTest, StandingStillPlaysNoSteps) {
  const float cycle = fpc->m_StepCycle;
  Run(1);
  // The step cycle must not advance at all at rest; even a slow creep would end in a step with
  // nobody moving.
  EXPECT_EQ(fpc->m_StepCycle, cycle);
}

// --- Ground types ------------------------------------------------------------------------------

TEST_F(MovementControllerTest, GroundTypeChangesOnceWhenItsSurfaceIsTouched) {
  EXPECT_EQ(steps->currentGround, "Wood");
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 2);
  EXPECT_FLOAT_EQ(fpc->m_RunSpeed, 4);
  Settle({20, 0.1f, 20});
  EXPECT_EQ(steps->currentGround, "Tile");
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 1.5f);
  EXPECT_FLOAT_EQ(fpc->m_RunSpeed, 3);
  ASSERT_EQ(fpc->m_FootstepSounds.size(), 2u);
  EXPECT_EQ(fpc->m_FootstepSounds[0].name, "step_tile");
  EXPECT_FALSE(fpc->m_CanRun) << "the tile bars running";
  // Touching the same ground again changes nothing.
  fpc->m_WalkSpeed = 9;
  // 9 is a value no ground here has. Were the ground applied again on each touch, these 30 frames
  // would put 1.5 back.
  Frames(30);
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 9);
  // A real change of ground applies wood's values again, which also overwrites the 9.
  Settle();
  EXPECT_EQ(steps->currentGround, "Wood");
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 2);
  EXPECT_TRUE(fpc->m_CanRun);
}

TEST_F(MovementControllerTest, UntaggedSurfacesKeepTheGround) {
  // Without its tag the floor names no ground, and the last known one stays in force.
  engine->Find("Floor")->SetTag("Untagged");
  Settle({0, 0.05f, 5});
  EXPECT_EQ(steps->currentGround, "Wood");
}

TEST_F(MovementControllerTest, SetGroundTypeCopiesSpeedsAndSoundsOnlyOnAChange) {
  GroundType mud{"Mud", {ResourceRef{"step_concrete"}, ResourceRef{"step_wood"}}, 1, 2, true};
  steps->setGroundType(mud);
  EXPECT_EQ(steps->currentGround, "Mud");
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 1);
  EXPECT_EQ(fpc->m_FootstepSounds[0].name, "step_concrete");
  // The name stays the same and just the speed differs, so the change is not copied to the
  // controller: grounds are told apart by name.
  mud.walkSpeed = 7;
  steps->setGroundType(mud);
  EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 1);
  EXPECT_FLOAT_EQ(steps->lastGround().walkSpeed, 7) << "the ground last touched is still recorded";
}

// --- Hiding ------------------------------------------------------------------------------------

TEST_F(MovementControllerTest, HidingZoneSetsTheFlagAndFadesTheIcon) {
  auto* fade = engine->Find("icon_hiding")->GetComponent<ZUL_UIFade>();
  Settle({10, 0.05f, -10});
  EXPECT_TRUE(hiding->Hiding);
  EXPECT_TRUE(fade->TextIn);
  EXPECT_FALSE(fade->TextOut);
  EXPECT_FALSE(fpc->m_CanRun);
  // Four units from the first spot is outside the zone, where both the flag and the fade have to
  // turn round.
  Settle({10, 0.05f, -14});
  EXPECT_FALSE(hiding->Hiding);
  EXPECT_FALSE(fade->TextIn);
  EXPECT_TRUE(fade->TextOut);
}

TEST_F(MovementControllerTest, HidingWithoutTheIconLeavesItAlone) {
  auto* fade = engine->Find("icon_hiding")->GetComponent<ZUL_UIFade>();
  engine->Find("HideZone")->GetComponent<ZUL_HidingZone>()->ShowGUI = false;
  Settle({10, 0.05f, -10});
  EXPECT_TRUE(hiding->Hiding);
  EXPECT_FALSE(fade->TextIn);
  // Called by hand while the player is still inside the zone. The argument true fades the icon out
  // even though the zone's own ShowGUI is off.
  hiding->OffHide(true);
  EXPECT_FALSE(hiding->Hiding);
  EXPECT_TRUE(fade->TextOut);
}

// --- Pushing -----------------------------------------------------------------------------------

TEST_F(MovementControllerTest, WalkingIntoALooseBoxPushesIt) {
  GameObject* box = engine->Find("LooseBox");
  const Vector3 start = box->transform().position();
  Settle({5, 0.05f, 1.5f});
  Hold(1, false);
  Run(1.5f);
  Release();
  // Lets the box come to rest before its place is compared.
  Run(0.5f);
  EXPECT_GT(box->transform().position().z, start.z + 0.3f);
}

TEST_F(MovementControllerTest, SwitchedOffTheControllerNeitherReadsInputNorMoves) {
  fpc->SetEnabled(false);
  const Vector3 p = position();
  Hold(1, true);
  Run(0.5f);
  EXPECT_LT(Vector3::Distance(position(), p), 1e-4f);
  // The held axis never reaches m_Input, so the controller is not reading input, which is more
  // than just not moving.
  EXPECT_EQ(fpc->m_Input.y, 0);
  // Stamina keeps running: at rest it rises.
  EXPECT_GT(stamina->stamina, 99.9f);
}

}  // namespace
}  // namespace gh::test
