#pragma once
// The hand-held flashlight: taken out and put away by the hand-held items manager, its spot
// light on while in hand; drains a battery charge while lit, dims and flickers as the charge
// runs low, shows the charge on the five-bar battery display, and takes charge from the
// batteries the inventory uses on it.

#include <string>
#include <string_view>

#include "src/kit/handheld_item.h"
#include "src/kit/item_helpers.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"

namespace gh {

class ZUL_UsableItemId;
class ZUL_LightFlicker;
class ZUL_UIFade;
class FirstPersonController;

// The flashlight's arms: the shared clips alone (the player is "AnimationsSource").
struct Flashlight_Animations : ArmClips {
  static constexpr std::string_view kTypeName = "Flashlight_Animations";
  static void Reflect(StructBuilder<Flashlight_Animations>& s) { ReflectShared(s, "AnimationsSource"); }
};

struct Flashlight_SFX {
  static constexpr std::string_view kTypeName = "Flashlight_SFX";
  ResourceRef sfx_Draw, sfx_Undraw, sfx_Recharge;
  float sfx_Volume = 0;
  Ref<AudioSource> sfx_audioSource;
  static void Reflect(StructBuilder<Flashlight_SFX>& s);
};

class ZUL_Flashlight : public HandheldItem {
 public:
  Flashlight_Animations Animations;
  Flashlight_SFX Sounds;
  float currentHealth = 0;   // battery charge
  float maxHealth = 0;
  float decreaseSpeed = 0;   // charge per second while lit
  float batteryRechargeValue = 20;
  bool useFlickering = false;
  bool hasFlashlight = false;
  bool usingFlashlight = false;  // the arms' object is active
  bool isSwitching = false;
  Ref<Light> lightSource;
  Ref<GameObject> Player;

  void DrawFlashlight();
  void PutdownFlashlight();
  void TakeOut() override { DrawFlashlight(); }
  void PutAway() override { PutdownFlashlight(); }
  ArmClips& Clips() override { return Animations; }
  void Recharge();
  void ShowArms();
  void HideArms();

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_Flashlight>& c);

 private:
  Sequence DrawSteps();
  Sequence PutdownSteps();
  Sequence UndrawEnd();
  void SetFlicker(bool on);
  void SetLevel(float intensity);
  void ShowBars(float charge);
  void ReportMissingContent();
  void ArmFlags();
  void PlayArms();

  float DrawLenght = 0;
  float UndrawLenght = 0;
  float duration = 0.2f;
  float baseIntensity = 0;
  float alpha = 0;
  Ref<ZUL_UsableItemId> usableitemscript;
  Ref<GameObject> FlashlightUI;  // "BatteryCounter"
  Ref<GameObject> BatteryIcon;
  Ref<Image> _20percent, _40percent, _60percent, _80percent, _100percent;
  SequenceHandle switchRun;
  SequenceHandle undrawEndRun;
  Ref<ZUL_LightFlicker> flicker_;  // the light's own flicker, when its object has one
  Ref<ZUL_UIFade> fade_;  // on FlashlightUI
  Ref<Image> icon_;       // on BatteryIcon
  Ref<FirstPersonController> mover_;  // on Player: the arms follow its walking and running
  Ref<CharacterController> body_;
  ArmLoops loops_;  // the clips the frame plays, named at the start
  AnimationClipHandle draw_, undraw_;
};

}  // namespace gh
