// The game's own content for movement: the gameplay scene's player finds what it looks up by
// name, and every clip the movement components name is a sound that loads.

#include <string>
#include <vector>

#include "src/kit/weapons_manager.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/footsteps.h"
#include "src/movement/head_bob.h"
#include "src/movement/hiding.h"
#include "src/movement/stamina.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "src/shared/player_health.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class MovementContentTest : public GameTest {
 protected:
  // Loads without a log line of its own: a clip that is missing or bad logs an error.
  bool Loads(const ResourceRef& clip) {
    Audio* audio = engine->services().audio;
    return audio && clip && audio->Clip(clip.name) != nullptr;
  }
};

TEST_F(MovementContentTest, GameplayPlayerBindsEverythingItLooksUp) {
  Load("Gameplay");
  Frames(2);
  for (const char* name : {"WeaponsCamera", "audio_Footsteps", "CamHolder", "_Stamina", "icon_hiding", "MouseLook"})
    EXPECT_NE(engine->Find(name), nullptr) << name;
  GameObject* player = engine->Find("Player");
  ASSERT_NE(player, nullptr);
  auto* fpc = player->GetComponent<FirstPersonController>();
  ASSERT_NE(fpc, nullptr);
  EXPECT_TRUE(fpc->m_CharacterController);
  EXPECT_TRUE(fpc->rigbody);
  EXPECT_TRUE(fpc->m_AudioSource);
  EXPECT_TRUE(fpc->footstepsAudioSource);
  EXPECT_TRUE(fpc->healthScript);
  EXPECT_TRUE(fpc->hbScript);
  EXPECT_TRUE(fpc->m_Camera);
  EXPECT_TRUE(fpc->fpsCamera);
  EXPECT_NE(player->GetComponentInChildren<ZUL_WeaponsManager>(true), nullptr) << "the hands the ladder rule moves";
  EXPECT_TRUE(fpc->fallEffect);
  EXPECT_TRUE(fpc->fallEffectItem);
  EXPECT_GT(fpc->fallDamageMultiplier, 0);
  auto* stamina = player->GetComponent<ZUL_Stamina>();
  ASSERT_NE(stamina, nullptr);
  EXPECT_TRUE(stamina->Breath_AudioSource);
  EXPECT_FLOAT_EQ(stamina->stamina, 100);
  EXPECT_NE(player->GetComponent<ZUL_Hiding>(), nullptr);
  EXPECT_EQ(player->GetComponent<ZUL_Footsteps>()->currentGround, "Wood") << "the bedroom floor";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Crouched in the low places of the house, the view stays below their ceilings with room for
// the camera's near clip plane and the head bob's rise, so it never renders from inside them.
TEST_F(MovementContentTest, TheCrouchedViewStaysBelowTheLowCeilings) {
  Load("Gameplay");
  Frames(2);
  GameObject* player = engine->Find("Player");
  ASSERT_NE(player, nullptr);
  Camera* camera = player->GetComponent<FirstPersonController>()->m_Camera.get();
  ASSERT_NE(camera, nullptr);
  Physics& physics = *engine->services().physics;
  const float room = camera->nearClipPlane + 0.05f;
  const struct {
    const char* name;
    Vector3 floor;  // a point on the floor of the low place
  } places[] = {{"crawlspace", {-6.8f, -3.2f, -4.6f}}, {"under the bed", {-6.3f, 0, -5.1f}}};
  const FirstPersonController& fpc = *player->GetComponent<FirstPersonController>();
  const float crouchDrop = (fpc.standUpHeight - fpc.crouchHeight) * 0.5f;  // the crouched root, below the floor
  engine->input().SetButton("Crouch", true);
  for (const auto& place : places) {
    // Crouched in the open first, then put into the low place.
    player->transform().SetPosition({-6.3f, 0.05f, -3.3f});
    engine->Teleported(*player);
    Run(1.5f);
    ASSERT_TRUE(fpc.crouching) << place.name;
    player->transform().SetPosition(place.floor + Vector3(0, 0.05f - crouchDrop, 0));
    engine->Teleported(*player);
    Run(1);
    physics.SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(place.floor + Vector3(0, 0.1f, 0), Vector3(0, 1, 0), &hit, 3, kDefaultRaycastLayers,
                                QueryTriggers::Ignore))
        << place.name;
    EXPECT_LT(camera->transform().position().y + room, hit.point.y) << place.name;
  }
  engine->input().SetButton("Crouch", false);
}

TEST_F(MovementContentTest, EveryMovementClipLoadsAndGroundsHaveTwoSteps) {
  GameObject* player = engine->Spawn(TemplateRef{"Player"});
  ASSERT_NE(player, nullptr);
  auto* fpc = player->GetComponent<FirstPersonController>();
  auto* steps = player->GetComponent<ZUL_Footsteps>();
  auto* stamina = player->GetComponent<ZUL_Stamina>();
  ASSERT_TRUE(fpc && steps && stamina);

  EXPECT_GE(fpc->m_FootstepSounds.size(), 2u);
  for (const ResourceRef& clip : fpc->m_FootstepSounds) EXPECT_TRUE(Loads(clip)) << clip.name;
  EXPECT_GE(fpc->m_LadderSounds.size(), 1u);
  for (const ResourceRef& clip : fpc->m_LadderSounds) EXPECT_TRUE(Loads(clip)) << clip.name;
  EXPECT_TRUE(Loads(fpc->m_JumpSound));
  EXPECT_TRUE(Loads(fpc->m_LandSound));
  EXPECT_TRUE(Loads(stamina->BreathSound));

  std::vector<std::string> grounds;
  for (const GroundType& g : steps->GroundTypes) {
    grounds.push_back(g.name);
    EXPECT_GE(g.footstepsounds.size(), 2u) << g.name;
    for (const ResourceRef& clip : g.footstepsounds) EXPECT_TRUE(Loads(clip)) << g.name << " " << clip.name;
  }
  EXPECT_EQ(grounds, (std::vector<std::string>{"Wood", "Tile", "Carpet", "Concrete"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gh::test
