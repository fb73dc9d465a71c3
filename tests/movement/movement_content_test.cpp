// The game's own content for movement: the gameplay scene's player finds what it looks up by
// name, and every clip the movement components name is a sound that loads.

#include <string>
#include <vector>

#include "src/gameplay/player_health.h"
#include "src/kit/weapons_manager.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/footsteps.h"
#include "src/movement/head_bob.h"
#include "src/movement/hiding.h"
#include "src/movement/stamina.h"
#include "src/platform/audio.h"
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
  EXPECT_TRUE(fpc->weaponManager);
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
