/*
 * Enters the kit's classes in the class registry, each under a string equal to its C++ class name.
 * A single call to RegisterKitComponents does the work on the registry its caller passes in, and
 * nothing is kept here afterwards. Most entries give just a type and a name; the hand-held weapons
 * and the flashlight also name a base class as a second template argument. That chain runs from
 * HandheldItem down to the concrete weapons, and its order has to be kept.
 */
#include "src/kit/components.h"

#include "src/kit/ai_support.h"
#include "src/kit/backpack.h"
#include "src/kit/bombs.h"
#include "src/kit/breakable.h"
#include "src/kit/digital_camera.h"
#include "src/kit/dropable.h"
#include "src/kit/exploding_barrel.h"
#include "src/kit/explosion.h"
#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/furniture.h"
#include "src/kit/handheld_item.h"
#include "src/kit/handheld_weapon.h"
#include "src/kit/interact_object.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/jumpscare.h"
#include "src/kit/light_flicker.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/normal_door.h"
#include "src/kit/pause_menu.h"
#include "src/kit/player_hold.h"
#include "src/kit/power.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/rotate_tween.h"
#include "src/kit/ui_text_manager.h"
#include "src/kit/usable_item_id.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"
// The world interactables.
#include "src/kit/gui_locator.h"
#include "src/kit/keypad.h"
#include "src/kit/kit_records.h"
#include "src/kit/note.h"
#include "src/kit/open_link_on_click.h"
#include "src/kit/playable_audio.h"
#include "src/kit/scene_gadgets.h"
#include "src/kit/security_camera.h"
#include "src/kit/shooting_target.h"
#include "src/kit/vehicle_manager.h"

namespace gh {

// A new class needs its header included above and an entry here. If it inherits reflected members
// from a registered base, it also needs that base as the second argument and a place below the
// base's entry.
void RegisterKitComponents(ClassRegistry& registry) {
  // The string is a separate literal: renaming a C++ class leaves it as it was, and the entry then
  // keeps answering to the old name.
  registry.Register<ZUL_InventoryItem>("ZUL_InventoryItem");
  registry.Register<ZUL_InventorySlot>("ZUL_InventorySlot");
  registry.Register<ZUL_InventoryManager>("ZUL_InventoryManager");
  registry.Register<ZUL_Backpack>("ZUL_Backpack");
  registry.Register<ZUL_UsableItemId>("ZUL_UsableItemId");
  registry.Register<ZUL_UITextManager>("ZUL_UITextManager");
  registry.Register<ZUL_InteractObject>("ZUL_InteractObject");
  registry.Register<ZUL_RaycastManager>("ZUL_RaycastManager");
  registry.Register<ZUL_WeaponsManager>("ZUL_WeaponsManager");
  registry.Register<SwayWeapon>("SwayWeapon");
  registry.Register<TiltWeapon>("TiltWeapon");
  registry.Register<ZUL_Leaning>("ZUL_Leaning");
  registry.Register<ZUL_StabilizeKickback>("ZUL_StabilizeKickback");
  registry.Register<ZUL_ExamineRotation>("ZUL_ExamineRotation");
  registry.Register<ZUL_Billboard>("ZUL_Billboard");
  // The hand-held items' bases come first: each item's table finds the inherited members there.
  // They are abstract, so no scene can create one.
  registry.Register<HandheldItem>("HandheldItem");
  // The second argument links this entry to HandheldItem's, which must already be registered when
  // this line runs.
  registry.Register<HandheldWeapon, HandheldItem>("HandheldWeapon");
  // The deepest branch: a pump shotgun reaches HandheldItem's members through HandheldGun and then
  // HandheldWeapon, so moving any of these entries below its users breaks the chain.
  registry.Register<HandheldGun, HandheldWeapon>("HandheldGun");
  registry.Register<ZUL_FireWeapon, HandheldGun>("ZUL_FireWeapon");
  registry.Register<ZUL_PumpShotgun, HandheldGun>("ZUL_PumpShotgun");
  // Hangs from HandheldWeapon and not from HandheldGun, so it shares the weapon members without
  // the gun ones.
  registry.Register<ZUL_MeleeWeapon, HandheldWeapon>("ZUL_MeleeWeapon");
  // Hangs straight from HandheldItem, so no weapon members are inherited here.
  registry.Register<ZUL_Flashlight, HandheldItem>("ZUL_Flashlight");
  // Registered without a base, so it stands outside the hand-held chain and the order above does
  // not bind it.
  registry.Register<ZUL_DigitalCamera>("ZUL_DigitalCamera");
  registry.Register<RotateTween>("RotateTween");
  registry.Register<ZUL_NormalDoor>("ZUL_NormalDoor");
  registry.Register<ZUL_DoorBarricade>("ZUL_DoorBarricade");
  registry.Register<ZUL_PauseMenu>("ZUL_PauseMenu");
  // The raycaster's examining, reading and monitor states hold and release the player through this
  // class.
  registry.Register<PlayerHold>("PlayerHold");
  registry.Register<ZUL_AIStateMachine>("ZUL_AIStateMachine");
  registry.Register<ZUL_AIWaypointNetwork>("ZUL_AIWaypointNetwork");
  registry.Register<ZUL_Drawer>("ZUL_Drawer");
  registry.Register<ZUL_Clock>("ZUL_Clock");
  registry.Register<ZUL_DraggableDoor>("ZUL_DraggableDoor");

  // The world interactables.
  registry.Register<ZUL_KeypadButton>("ZUL_KeypadButton");
  registry.Register<ZUL_KeypadManager>("ZUL_KeypadManager");
  registry.Register<SetAndDisplayPasscodeOnEnable>("SetAndDisplayPasscodeOnEnable");
  registry.Register<ZUL_Note>("ZUL_Note");
  registry.Register<ZUL_SecurityCamera>("ZUL_SecurityCamera");
  registry.Register<ZUL_SecurityMonitor>("ZUL_SecurityMonitor");
  registry.Register<ZUL_BrokeCamera>("ZUL_BrokeCamera");
  registry.Register<ZUL_VehicleManager>("ZUL_VehicleManager");
  registry.Register<ZUL_PlayableAudio>("ZUL_PlayableAudio");
  registry.Register<ZUL_ShootingTarget>("ZUL_ShootingTarget");
  registry.Register<ZUL_TargetDamage>("ZUL_TargetDamage");
  registry.Register<ZUL_GUILocator>("ZUL_GUILocator");
  registry.Register<ZUL_OpenLinkOnClick>("ZUL_OpenLinkOnClick");
  registry.Register<ZUL_ActiveOnStart>("ZUL_ActiveOnStart");
  registry.Register<Laser>("Laser");
  // A different class from ZUL_Flashlight above: this one toggles the Light on its own object with
  // a key. The lower-case first letter belongs to the class name, and the string repeats it.
  registry.Register<flashLight>("flashLight");
  registry.Register<MaterialType>("MaterialType");

  // World systems: bombs, barrels, breakables, power, flicker, scares.
  registry.Register<ZUL_ExplosionEffect>("ZUL_ExplosionEffect");
  registry.Register<ZUL_ClockBomb>("ZUL_ClockBomb");
  registry.Register<ZUL_TimedBomb>("ZUL_TimedBomb");
  registry.Register<ZUL_ExplodingBarrel>("ZUL_ExplodingBarrel");
  registry.Register<Dropable>("Dropable");
  registry.Register<ZUL_Breakable>("ZUL_Breakable");
  registry.Register<ZUL_LightFlicker>("ZUL_LightFlicker");
  registry.Register<ZUL_SwitchableLamp>("ZUL_SwitchableLamp");
  registry.Register<ZUL_PowerGenerator>("ZUL_PowerGenerator");
  registry.Register<ZUL_PowerControl>("ZUL_PowerControl");
  registry.Register<ZUL_Jumpscare>("ZUL_Jumpscare");
  registry.Register<ZUL_CameraShake>("ZUL_CameraShake");
}

}  // namespace gh
