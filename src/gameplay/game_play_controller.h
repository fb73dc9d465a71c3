#pragma once
// The gameplay scene's day cycle: day 1 starts as the scene loads; every death before the last
// day starts the next one with a fresh player (a fifth less health by default) and a fresh
// clown of the stored difficulty; the death on the last day shows the failure screen.

#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ZUL_UIFade;

enum class DifficultyLevel { Ghost = 0, Easy = 1, Medium = 2, Hard = 3 };
template <>
struct EnumTraits<DifficultyLevel> {
  static const EnumInfo& Info();
};

class GamePlayController : public Component {
 public:
  int CurrentDayCount = 0;
  int MaxDays = 5;
  int DifficultyFloor = 0;  // the level's lowest clown difficulty, over the stored one
  std::string ClownObjectName;  // the scene sets "ClownEnemy"
  TemplateRef Player;
  Ref<GameObject> playerInstance;
  TemplateRef Clown_Ghost;
  TemplateRef Clown_Easy;
  TemplateRef Clown_Medium;
  TemplateRef Clown_Hard;
  Ref<GameObject> PlayerInitialPosition;
  std::vector<Ref<GameObject>> ToDisableOnPlayerDeath;
  std::vector<Ref<ZUL_UIFade>> ToFadeOutOnStart;
  Ref<GameObject> TrainDestination;
  Ref<GameObject> InhallerDestination;
  Ref<GameObject> MainDoor;
  Ref<GameObject> MisionStart;  // the day banner

  static constexpr float kDeathToFailure = 3;  // seconds, as the clown's attack takes

  void StartNextDay();
  void GameDidFailed();
  // Named message: the player died, of anything; the day fails kDeathToFailure seconds later,
  // unless the clown's attack fails it first. Once per death.
  void PlayerDidDie();

  // The clown template for a difficulty 0..3; Ghost's for any other value.
  const TemplateRef& ClownTemplateFor(int storedDifficulty) const;

  void Awake() override;
  void Start() override;

  static void Reflect(ClassBuilder<GamePlayController>& c);

 private:
  // The clown of the stored difficulty, named ClownObjectName; null without a template.
  GameObject* SpawnClown();
};

}  // namespace gh
