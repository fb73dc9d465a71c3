/*
 * Enters component classes in the class registry, each under a string equal to its class name. A
 * new component needs its header above and its own line below; the string is separate from the C++
 * name and does not follow a rename.
 */
#include "src/gameplay/components.h"

#include "src/frontend/ui_fade.h"
#include "src/gameplay/damage_trigger.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/gameplay/mission_start.h"
#include "src/gameplay/player_health.h"
#include "src/kit/gui_references.h"
#include "src/monetisation/ad_initializer.h"

namespace gh {

void RegisterGameplayComponents(ClassRegistry& registry) {
  registry.Register<ZUL_UIFade>("ZUL_UIFade");
  registry.Register<ZUL_GUIReferences>("ZUL_GUIReferences");
  registry.Register<ZUL_PlayerHealth>("ZUL_PlayerHealth");
  registry.Register<ZUL_DamageTrigger>("ZUL_DamageTrigger");
  registry.Register<GamePlayController>("GamePlayController");
  registry.Register<GameplayScreensHandler>("GameplayScreensHandler");
  registry.Register<MissionStart>("MissionStart");
  registry.Register<AdInitializer>("AdInitializer");
}

}  // namespace gh
