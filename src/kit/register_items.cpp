/*
 * Registers the weapons, flashlight, digital camera, doors, tween and pause menu with the class
 * registry, each under its type name.
 */
#include "src/kit/components.h"
#include "src/kit/digital_camera.h"
#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/normal_door.h"
#include "src/kit/pause_menu.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/rotate_tween.h"

namespace gh {

void RegisterItemComponents(ClassRegistry& registry) {
  registry.Register<ZUL_FireWeapon>("ZUL_FireWeapon");
  registry.Register<ZUL_PumpShotgun>("ZUL_PumpShotgun");
  registry.Register<ZUL_MeleeWeapon>("ZUL_MeleeWeapon");
  registry.Register<ZUL_Flashlight>("ZUL_Flashlight");
  registry.Register<ZUL_DigitalCamera>("ZUL_DigitalCamera");
  registry.Register<RotateTween>("RotateTween");
  // The raycaster looks for this component on targets of the door kind and sends "PerformAction"
  // to its object when the door is open to use.
  registry.Register<ZUL_NormalDoor>("ZUL_NormalDoor");
  registry.Register<ZUL_DoorBarricade>("ZUL_DoorBarricade");
  registry.Register<ZUL_PauseMenu>("ZUL_PauseMenu");
}

}  // namespace gh
