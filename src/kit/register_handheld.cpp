/*
 * Registers the weapon manager and the sway, tilt, leaning, kickback, examine rotation and
 * billboard components with the class registry, each under a string equal to its C++ type name.
 */
#include "src/kit/components.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"

namespace gh {

void RegisterHandheldComponents(ClassRegistry& registry) {
  registry.Register<ZUL_WeaponsManager>("ZUL_WeaponsManager");
  registry.Register<SwayWeapon>("SwayWeapon");
  registry.Register<TiltWeapon>("TiltWeapon");
  registry.Register<ZUL_Leaning>("ZUL_Leaning");
  registry.Register<ZUL_StabilizeKickback>("ZUL_StabilizeKickback");
  registry.Register<ZUL_ExamineRotation>("ZUL_ExamineRotation");
  registry.Register<ZUL_Billboard>("ZUL_Billboard");
}

}  // namespace gh
