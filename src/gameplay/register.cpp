#include "src/gameplay/components.h"

#include "src/gameplay/damage_trigger.h"
#include "src/gameplay/exit_start_delay.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/gameplay/mission_start.h"
#include "src/gameplay/tutorial_manager.h"

namespace gh {

void RegisterGameplayComponents(ClassRegistry& registry) {
  registry.Register<ZUL_DamageTrigger>("ZUL_DamageTrigger");
  registry.Register<GamePlayController>("GamePlayController");
  registry.Register<GameplayScreensHandler>("GameplayScreensHandler");
  registry.Register<MissionStart>("MissionStart");

  // Tutorial and delayed animation start.
  registry.Register<TutotialManager>("TutotialManager");
  registry.Register<ExitStartDelay>("ExitStartDelay");
}

}  // namespace gh
