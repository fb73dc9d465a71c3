/*
 * Enters the developer tool components in the class registry, pairing each C++ type with the text
 * name it is registered under.
 */
#include "src/devtools/components.h"

#include "src/devtools/game_save_load.h"
#include "src/devtools/overlays.h"
#include "src/devtools/playtest_bot.h"
#include "src/devtools/scene_singleton.h"
#include "src/devtools/screen_shot_script.h"

namespace gh {

void RegisterDevtoolsComponents(ClassRegistry& registry) {
  registry.Register<PlaytestBot>("PlaytestBot");
  registry.Register<ScreenShotScript>("ScreenShotScript");
  registry.Register<FPSDisplay>("FPSDisplay");
  registry.Register<ShowTexture>("ShowTexture");
  registry.Register<MouseMoveTest>("MouseMoveTest");
  registry.Register<CameraInfo>("CameraInfo");
  registry.Register<SceneSingleton>("SceneSingleton");
  registry.Register<SceneSingletonGetTest>("SceneSingletonGetTest");
  // The only name here that differs from its C++ type: the leading underscore is part of the
  // registered name, so keep it.
  registry.Register<GameSaveLoad>("_GameSaveLoad");
}

}  // namespace gh
