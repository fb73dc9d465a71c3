/*
 * Enters the gameplay component classes into the class registry, each as a pair of a C++ type and
 * the string it is registered under. The function keeps no state and decides nothing: it runs
 * straight through one list, from the controller and its screens through the scene sequencers to
 * the tutorial. The rotators, the scene tweaks, the text typer and the day banner all reach the
 * registry here.
 */
#include "src/gameplay/components.h"

#include "src/gameplay/counters.h"
#include "src/gameplay/damage_trigger.h"
#include "src/gameplay/enable_rules.h"
#include "src/gameplay/exit_start_delay.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/journal.h"
#include "src/gameplay/gameplay_back_handler.h"
#include "src/gameplay/ending_cut.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/gameplay/levels.h"
#include "src/gameplay/mission_start.h"
#include "src/gameplay/rotators.h"
#include "src/gameplay/scene_tweaks.h"
#include "src/gameplay/text_typer.h"
#include "src/gameplay/tutorial_manager.h"

namespace gh {

void RegisterGameplayComponents(ClassRegistry& registry) {
  registry.Register<ZUL_DamageTrigger>("ZUL_DamageTrigger");
  registry.Register<GamePlayController>("GamePlayController");
  // The order of this list is not the order on an object: LevelSetup is registered after the
  // controller, yet it has to sit ahead of it on the controller's object so that its Awake runs
  // first.
  registry.Register<LevelSetup>("LevelSetup");
  registry.Register<GameplayScreensHandler>("GameplayScreensHandler");
  registry.Register<GameCompleteTrigger>("GameCompleteTrigger");
  registry.Register<GameCompleteFadeOut>("GameCompleteFadeOut");
  registry.Register<GameCompleteSequence>("GameCompleteSequence");
  registry.Register<FadeInOutAdvanced>("FadeInOutAdvanced");
  registry.Register<EnableOnPlayerEnter>("EnableOnPlayerEnter");
  registry.Register<SendMessageOnEnable>("SendMessageOnEnable");
  registry.Register<GamePlaySceneBackHandler>("GamePlaySceneBackHandler");
  registry.Register<ExitButtonGameplayHandler>("ExitButtonGameplayHandler");
  registry.Register<MissionStart>("MissionStart");

  // Scene sequencers
  registry.Register<EnableOnCounterOnEnable>("EnableOnCounterOnEnable");
  registry.Register<EnableAfterDelay>("EnableAfterDelay");
  registry.Register<DisableOnEnable>("DisableOnEnable");
  registry.Register<DestroyAfter>("DestroyAfter");
  registry.Register<EnableWhenAllEnable>("EnableWhenAllEnable");
  registry.Register<EnableWhenOpen>("EnableWhenOpen");
  registry.Register<UnlockWhenUnlocked>("UnlockWhenUnlocked");
  registry.Register<TextTyper>("TextTyper");
  registry.Register<RandomHelp>("RandomHelp");
  registry.Register<RandomGameObjectEnabler>("RandomGameObjectEnabler");
  registry.Register<RandomSound>("RandomSound");
  registry.Register<DisableWhenInvisible>("DisableWhenInvisible");
  registry.Register<RefreshLevelNoOnStart>("RefreshLevelNoOnStart");
  // The string keeps the small first letter of the class name. Tidying it would register the
  // component under another name, and a lookup by this one would no longer find it.
  registry.Register<animSpeed>("animSpeed");
  registry.Register<CamRotat>("CamRotat");

  // Tutorial and delayed animation start.
  registry.Register<TutotialManager>("TutotialManager");
  registry.Register<Journal>("Journal");
  registry.Register<ExitStartDelay>("ExitStartDelay");
}

}  // namespace gh
