#include "src/gameplay/game_play_controller.h"

#include <algorithm>

#include "src/clown/final_attack.h"
#include "src/clown/scary_clown_ai.h"
#include "src/common/format.h"
#include "src/frontend/ui_fade.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/kit/item_helpers.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/ui_components.h"
#include "src/shared/player_health.h"
#include "src/shared/stored_settings.h"

namespace gh {

const EnumInfo& EnumTraits<DifficultyLevel>::Info() {
  // These numbers must match the enum and the cases in ClownTemplateFor, which picks a template
  // from the stored integer.
  static const EnumInfo info{"DifficultyLevel", {{"Ghost", 0}, {"Easy", 1}, {"Medium", 2}, {"Hard", 3}}};
  return info;
}

void GamePlayController::Reflect(ClassBuilder<GamePlayController>& c) {
  c.field<&GamePlayController::CurrentDayCount>("CurrentDayCount")
      .field<&GamePlayController::MaxDays>("MaxDays")
      .field<&GamePlayController::DifficultyFloor>("DifficultyFloor")
      .field<&GamePlayController::ClownObjectName>("ClownObjectName")
      .field<&GamePlayController::Player>("Player")
      .field<&GamePlayController::playerInstance>("playerInstance")
      .field<&GamePlayController::Clown_Ghost>("Clown_Ghost")
      .field<&GamePlayController::Clown_Easy>("Clown_Easy")
      .field<&GamePlayController::Clown_Medium>("Clown_Medium")
      .field<&GamePlayController::Clown_Hard>("Clown_Hard")
      .field<&GamePlayController::PlayerInitialPosition>("PlayerInitialPosition")
      .field<&GamePlayController::ToDisableOnPlayerDeath>("ToDisableOnPlayerDeath")
      .field<&GamePlayController::ToFadeOutOnStart>("ToFadeOutOnStart")
      .field<&GamePlayController::TrainDestination>("TrainDestination")
      .field<&GamePlayController::InhallerDestination>("InhallerDestination")
      .field<&GamePlayController::MainDoor>("MainDoor")
      .field<&GamePlayController::MisionStart>("MisionStart")
      .method<&GamePlayController::StartNextDay>("StartNextDay")
      .method<&GamePlayController::GameDidFailed>("GameDidFailed")
      .method<&GamePlayController::PlayerDidDie>("PlayerDidDie");
}

void GamePlayController::Awake() {
  engine().Log("Gameplay Controller Awake");
  StartNextDay();
}

void GamePlayController::Start() {
  engine().Log("Gameplay Controller Start");
  // Every day's clown gets these: without them an errand would have nowhere to go and the
  // final key no door to open.
  MissingParts missing;
  missing.Need(static_cast<bool>(TrainDestination), "TrainDestination");
  missing.Need(static_cast<bool>(InhallerDestination), "InhallerDestination");
  missing.Need(static_cast<bool>(MainDoor), "MainDoor");
  missing.Report(engine(), "GamePlayController", gameObject());
}

const TemplateRef& GamePlayController::ClownTemplateFor(int storedDifficulty) const {
  switch (storedDifficulty) {
    case 1: return Clown_Easy;
    case 2: return Clown_Medium;
    case 3: return Clown_Hard;
    default: return Clown_Ghost;  // 0, and values no settings screen stores
  }
}

void GamePlayController::StartNextDay() {
  CurrentDayCount += 1;

  for (const Ref<GameObject>& o : ToDisableOnPlayerDeath)
    if (o) o->SetActive(true);

  // At once, on the entry's object: the panel may not have bound its group yet.
  for (const Ref<ZUL_UIFade>& fade : ToFadeOutOnStart)
    if (fade)
      if (CanvasGroup* group = fade->gameObject().GetComponent<CanvasGroup>()) group->SetAlpha(0);

  GameObject* player = Player ? engine().Spawn(Player) : nullptr;
  playerInstance = player;
  if (player) {
    player->SetName("Player");
    if (ZUL_PlayerHealth* h = player->GetComponent<ZUL_PlayerHealth>()) {
      // Single precision, in this order: 100, 80, 60, 40, 20 with the defaults. A level has at
      // least one day: MaxDays 0 would make the health NaN, and a NaN player never dies.
      const int days = std::max(MaxDays, 1);
      const float r = 1.0f / static_cast<float>(days);
      const float a = h->maxHealth * r;
      const float health = a * static_cast<float>(days + 1 - CurrentDayCount);
      engine().Log("Health To Set " + FormatFloat(health));
      h->SetHealth(health);
    }
    player->SetActive(true);
    if (GameObject* start = PlayerInitialPosition.get()) {
      player->transform().SetPosition(start->transform().position());
      player->transform().SetRotation(start->transform().rotation());
      engine().Teleported(*player);
    }
  }

  GameObject* clown = SpawnClown();

  if (GameObject* banner = MisionStart.get()) banner->SetActive(true);

  if (clown) {
    if (FinalAttack* attack = clown->GetComponent<FinalAttack>()) attack->ToDisableOnDeath = ToDisableOnPlayerDeath;
    if (ScaryClownAI* ai = clown->GetComponent<ScaryClownAI>()) {
      ai->TrainDestination = TrainDestination;
      ai->InhallerDestination = InhallerDestination;
      ai->MainDoor = MainDoor;
    }
  }

  // Every component that caches the player looks it up again.
  engine().Broadcast("GetPlayer");
}

GameObject* GamePlayController::SpawnClown() {
  // A stored value no settings screen writes plays as the default difficulty (and the settings
  // screen shows that one), with a line in the log.
  const TemplateRef& clownTemplate = ClownTemplateFor(std::max(settings::Difficulty(engine()), DifficultyFloor));
  // Created at the template's own pose: the clown moves itself to its start point.
  GameObject* clown = clownTemplate ? engine().Spawn(clownTemplate) : nullptr;
  if (clown) clown->SetName(ClownObjectName);
  return clown;
}

void GamePlayController::PlayerDidDie() {
  // A fall or a damage zone kills without the clown: nothing else would end the day, and the
  // dead player's camera would stay for good.
  if (!IsInvoking("GameDidFailed")) Invoke("GameDidFailed", kDeathToFailure);
}

void GamePlayController::GameDidFailed() {
  CancelInvoke("GameDidFailed");  // the day fails once: the clown's attack came first
  engine().Log("Game Failed");
  if (CurrentDayCount < MaxDays) {
    if (GameObject* clown = engine().Find("ClownEnemy")) engine().Destroy(*clown);
    if (GameObject* dead = engine().FindWithTag("DeadPlayer")) engine().Destroy(*dead);
    StartNextDay();
  } else {
    // The last day: the clown stays; the failure screen takes over.
    if (GameObject* dead = engine().FindWithTag("DeadPlayer")) engine().Destroy(*dead);
    GameplayScreensHandler::LevelDidFailed();
  }
  AdInitializer::ShowGameFaillScreenAdd(engine());
}

}  // namespace gh
