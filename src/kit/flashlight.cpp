/*
 * Runs a battery-powered hand light: timed sequences take it out and put it away, and a per-frame
 * update drains the charge, shows it and picks the arm clips. Start looks up the scene objects and
 * clip lengths that the rest relies on. DrawFlashlight and PutdownFlashlight start sequences that
 * set the draw and undraw flags, show or hide the arms and switch the light. Update works from
 * those results: active arms count as in hand, and a lit light drains currentHealth, which sets
 * the bars, colour and intensity. Recharge only adds charge and leaves the upper limit to Update.
 */
#include "src/kit/flashlight.h"

#include <cmath>

#include "src/frontend/ui_fade.h"
#include "src/kit/item_helpers.h"
#include "src/kit/light_flicker.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/first_person_controller.h"
#include "src/platform/physics.h"
#include "src/shared/game_modes.h"
#include "src/shared/gui_references.h"

namespace gh {

void Flashlight_SFX::Reflect(StructBuilder<Flashlight_SFX>& s) {
  using T = Flashlight_SFX;
  s.field<&T::sfx_Draw>("sfx_Draw").field<&T::sfx_Undraw>("sfx_Undraw").field<&T::sfx_Recharge>("sfx_Recharge")
      .field<&T::sfx_Volume>("sfx_Volume").field<&T::sfx_audioSource>("sfx_audioSource");
}

void ZUL_Flashlight::Reflect(ClassBuilder<ZUL_Flashlight>& c) {
  using T = ZUL_Flashlight;
  c.field<&T::Animations>("Animations").field<&T::Sounds>("Sounds").field<&T::currentHealth>("currentHealth")
      .field<&T::maxHealth>("maxHealth").field<&T::decreaseSpeed>("decreaseSpeed")
      .field<&T::batteryRechargeValue>("batteryRechargeValue").field<&T::useFlickering>("useFlickering")
      .field<&T::hasFlashlight>("hasFlashlight").field<&T::usingFlashlight>("usingFlashlight")
      .field<&T::isSwitching>("isSwitching")
      .privateField<&T::DrawLenght>("DrawLenght").privateField<&T::UndrawLenght>("UndrawLenght")
      .privateField<&T::duration>("duration").privateField<&T::baseIntensity>("baseIntensity")
      .privateField<&T::alpha>("alpha")
      .field<&T::lightSource>("lightSource").field<&T::Player>("Player")
      .privateField<&T::usableitemscript>("usableitemscript").privateField<&T::FlashlightUI>("FlashlightUI")
      .privateField<&T::BatteryIcon>("BatteryIcon").privateField<&T::_20percent>("_20percent")
      .privateField<&T::_40percent>("_40percent").privateField<&T::_60percent>("_60percent")
      .privateField<&T::_80percent>("_80percent").privateField<&T::_100percent>("_100percent")
      .method<&T::DrawFlashlight>("DrawFlashlight").method<&T::PutdownFlashlight>("PutdownFlashlight")
      .method<&T::Recharge>("Recharge").method<&T::ShowArms>("ShowArms").method<&T::HideArms>("HideArms");
}

namespace {
// A missing object gives an empty reference, which Show skips, so a scene without the battery
// display still runs.
Ref<Image> ImageOf(Engine& engine, std::string_view name) {
  GameObject* o = engine.Find(name);
  return o ? Ref<Image>(o->GetComponent<Image>()) : Ref<Image>();
}

void Show(const Ref<Image>& image, bool shown) {
  if (Image* i = image.get()) i->SetEnabled(shown);
}
}  // namespace

void ZUL_Flashlight::Start() {
  // A Player already assigned is kept when no object of that name is found.
  if (GameObject* p = engine().Find("Player")) Player = p;
  BatteryIcon = engine().Find("BatteryIcon");
  FlashlightUI = engine().Find("BatteryCounter");
  _20percent = ImageOf(engine(), "20%");
  _40percent = ImageOf(engine(), "40%");
  _60percent = ImageOf(engine(), "60%");
  _80percent = ImageOf(engine(), "80%");
  _100percent = ImageOf(engine(), "100%");
  Animations.NameLoops(loops_);
  draw_ = AnimationClipHandle(Animations.anim_Draw);
  undraw_ = AnimationClipHandle(Animations.anim_Undraw);
  // These lengths time DrawSteps and UndrawEnd, so the waits follow the clips named in Animations.
  DrawLenght = ClipSeconds(engine(), Animations.arms, Animations.anim_Draw);
  UndrawLenght = ClipSeconds(engine(), Animations.arms, Animations.anim_Undraw);
  // Read before the flicker or the low-charge pulse can write the intensity; every later level is
  // worked out from this value.
  if (Light* l = lightSource.get()) baseIntensity = l->intensity;
  usableitemscript = gameObject().GetComponent<ZUL_UsableItemId>();
  flicker_ = lightSource ? lightSource->gameObject().GetComponent<ZUL_LightFlicker>() : nullptr;
  fade_ = FlashlightUI ? FlashlightUI->GetComponent<ZUL_UIFade>() : nullptr;
  icon_ = BatteryIcon ? BatteryIcon->GetComponent<Image>() : nullptr;
  mover_ = Player ? Player->GetComponent<FirstPersonController>() : nullptr;
  body_ = Player ? Player->GetComponent<CharacterController>() : nullptr;
  if (!Sounds.sfx_audioSource) Sounds.sfx_audioSource = gameObject().GetComponent<AudioSource>();
  // Put away at the start: arms hidden and the light off until the flashlight is taken out.
  if (!Animations.state_Draw) {
    // Skipped when a draw is already under way, which hiding the arms here would undo.
    HideArms();
    if (Light* l = lightSource.get()) l->SetEnabled(false);
    SetFlicker(false);
  }
  // Comes last because it checks the references filled in above.
  ReportMissingContent();
}

// What the content must give the flashlight; one line names every part that is missing. The
// flashlight still takes out and puts away without them.
void ZUL_Flashlight::ReportMissingContent() {
  MissingParts parts;
  parts.Need(static_cast<bool>(lightSource), "lightSource");
  // A scene without a HUD (a test room) has no battery display; a HUD must have all of it.
  if (engine().FindObjectOfType<ZUL_GUIReferences>(true)) {
    parts.Need(static_cast<bool>(FlashlightUI), "FlashlightUI (\"BatteryCounter\")");
    parts.Need(static_cast<bool>(fade_), "FlashlightUI's ZUL_UIFade");
    parts.Need(static_cast<bool>(icon_), "BatteryIcon (\"BatteryIcon\")");
    parts.Need(static_cast<bool>(_20percent), "_20percent (\"20%\")");
    parts.Need(static_cast<bool>(_40percent), "_40percent (\"40%\")");
    parts.Need(static_cast<bool>(_60percent), "_60percent (\"60%\")");
    parts.Need(static_cast<bool>(_80percent), "_80percent (\"80%\")");
    parts.Need(static_cast<bool>(_100percent), "_100percent (\"100%\")");
  }
  parts.Report(engine(), "Flashlight", gameObject());
}

void ZUL_Flashlight::Update() {
  float& c = currentHealth;
  Light* light = lightSource.get();
  if (ZUL_UsableItemId* id = usableitemscript.get()) id->itemActive = usingFlashlight;
  if (usingFlashlight) {
    // The 25 is an absolute charge, while the pulse further down starts below a quarter of
    // maxHealth; the two limits meet only when maxHealth is 100.
    if (useFlickering) SetFlicker(c > 25);
    ShowBars(c);
  }
  isSwitching = Animations.state_Draw || Animations.state_Undraw;
  if (ZUL_UIFade* fade = fade_.get()) usingFlashlight ? fade->FadeIn() : fade->FadeOut();
  // The drain depends on the light being lit, not on usingFlashlight, so charge is not used during
  // the part of the draw before the light comes on.
  if (light && light->isActiveAndEnabled() && c > 0) c -= decreaseSpeed * engine().time().deltaTime();
  if (light && light->enabled()) {
    if (c < maxHealth * 0.25f) {
      const float t = static_cast<float>(engine().time().time);
      // One cosine cycle lasts `duration` seconds, so 0.2 gives five pulses a second. With a
      // baseIntensity of 2 the level moves between about 1.6 (2 - 0.5 + 0.1) and 3.5 (2 + 0.5 +
      // 1), the random part changing each frame.
      SetLevel(0.5f * std::cos(2 * mathf::kPi * t / duration) + baseIntensity + engine().random().Range(0.1f, 1.0f));
    } else {
      SetLevel(baseIntensity);  // a recharged battery steadies the light again
    }
  }
  if (light) {
    // Dims the light in proportion to the charge: 50 of 100 gives a half grey. `alpha` still holds
    // the charge stored by the previous frame, and a maxHealth of zero gives black instead of a
    // division by zero.
    const float g = maxHealth > 0 ? alpha / maxHealth : 0;
    light->color = Color(g, g, g, g);
  }
  alpha = c;
  // Taken from the arms object, so the code above works with the state found in the previous
  // frame. Without arms the flag keeps its value.
  if (Animation* a = Animations.arms.get()) usingFlashlight = a->gameObject().activeSelf();
  if (Image* image = icon_.get()) image->color = c < 20 ? Color(1, 0, 0, 1) : Color::white();
  if (c <= 0) c = 0;
  // This is the upper limit that Recharge relies on. It runs after ShowBars, so a charge above the
  // maximum can be seen there for one frame.
  if (c >= maxHealth) c = maxHealth;
  ArmFlags();
  PlayArms();
}

void ZUL_Flashlight::ShowBars(float c) {
  // Over 100 the bars stay as they were; after a recharge past a maxHealth of 100, the clamp in
  // Update lets the next frame light all five.
  if (c > 100) return;
  // Each bar covers 20 units with its upper edge included: 40 shows two bars, 40.5 shows three,
  // and any charge above zero shows at least one.
  const int bars = c <= 0 ? 0 : c <= 20 ? 1 : c <= 40 ? 2 : c <= 60 ? 3 : c <= 80 ? 4 : 5;
  Show(_20percent, bars >= 1);
  Show(_40percent, bars >= 2);
  Show(_60percent, bars >= 3);
  Show(_80percent, bars >= 4);
  Show(_100percent, bars >= 5);
}

void ZUL_Flashlight::ArmFlags() {
  Flashlight_Animations& an = Animations;
  // Without a controller on the player the motion flags keep their last values, and only the
  // held-input rule below can change them.
  if (const FirstPersonController* fpc = mover_.get()) {
    const CharacterController* cc = body_.get();
    const float speed = cc ? cc->velocity().magnitude() : 0;
    an.state_Walk = speed > 0;
    an.state_Idle = !(speed > 0);
    an.state_Run = fpc->isRunning;
    if (fpc->isRunning) an.state_Walk = false;
    // Running while m_CanRun is false is shown as walking, so this must come after the plain
    // running case it overrides.
    if (fpc->isRunning && !fpc->m_CanRun) {
      an.state_Walk = true;
      an.state_Run = false;
      an.state_Idle = false;
    }
  }
  // Comes last so that held input forces the idle loop whatever the motion flags say.
  if (modes::PlayerInputHeld()) {
    an.state_Walk = false;
    an.state_Run = false;
    an.state_Idle = true;
  }
}

void ZUL_Flashlight::PlayArms() {
  // The flags are not exclusive: Idle can be set together with Draw. The order therefore matters,
  // and the draw and undraw clips are asked for after the loops.
  const Flashlight_Animations& an = Animations;
  if (an.state_Walk) LoopArms(an.arms, loops_.walk);
  if (an.state_Run) LoopArms(an.arms, loops_.run);
  if (an.state_Idle) LoopArms(an.arms, loops_.idle);
  if (an.state_Draw) PlayArmsClip(an.arms, draw_);
  if (an.state_Undraw) PlayArmsClip(an.arms, undraw_);
}

void ZUL_Flashlight::DrawFlashlight() {
  hasFlashlight = true;  // taken out of an equip slot: the player owns it
  // Both pending sequences must go: UndrawEnd would hide the arms again, and PutdownSteps would
  // switch the light off after its wait. The stopped UndrawEnd can no longer clear state_Undraw,
  // so it is cleared here.
  StopSequence(undrawEndRun);
  StopSequence(switchRun);
  Animations.state_Undraw = false;
  switchRun = StartSequence(DrawSteps());
}

void ZUL_Flashlight::PutdownFlashlight() {
  StopSequence(switchRun);
  // The stopped DrawSteps would have cleared this flag after its wait; left set, it would keep the
  // draw clip playing and isSwitching true.
  Animations.state_Draw = false;
  switchRun = StartSequence(PutdownSteps());
}

Sequence ZUL_Flashlight::DrawSteps() {
  Animations.state_Draw = true;
  ShowArms();
  PlayOn(Sounds.sfx_audioSource, Sounds.sfx_Draw, Sounds.sfx_Volume);
  // The light comes on 0.35 seconds before the clip ends: a 1.2 second clip lights it after 0.85.
  // The lower bound of zero covers clips shorter than that.
  co_await Seconds(std::max(0.0f, DrawLenght - 0.35f));
  Animations.state_Draw = false;
  if (Light* l = lightSource.get()) l->SetEnabled(true);
  SetFlicker(useFlickering);
}

Sequence ZUL_Flashlight::PutdownSteps() {
  Animations.state_Undraw = true;
  StopSequence(undrawEndRun);
  // Hiding the arms runs as its own sequence because it waits for the clip's length, while the
  // light goes out after a fixed second; either may finish first.
  undrawEndRun = StartSequence(UndrawEnd());
  co_await Seconds(1);
  if (Light* l = lightSource.get()) l->SetEnabled(false);
  PlayOn(Sounds.sfx_audioSource, Sounds.sfx_Undraw, Sounds.sfx_Volume);
  if (useFlickering) SetFlicker(false);
}

Sequence ZUL_Flashlight::UndrawEnd() {
  co_await Seconds(UndrawLenght);
  Animations.state_Undraw = false;
  HideArms();
}

void ZUL_Flashlight::Recharge() {
  PlayOn(Sounds.sfx_audioSource, Sounds.sfx_Recharge, Sounds.sfx_Volume);
  // May pass maxHealth until the next Update: with a maximum of 100, 90 plus 20 is 110 and is then
  // cut to 100.
  currentHealth += batteryRechargeValue;
}

// The gh:: prefix is needed because the member of the same name hides the free function.
void ZUL_Flashlight::ShowArms() { gh::ShowArms(Animations.arms, gameObject(), true); }

void ZUL_Flashlight::HideArms() { gh::ShowArms(Animations.arms, gameObject(), false); }

// The light's own flicker runs exactly while `on`: started from the steady level, and put
// back to it when it stops.
void ZUL_Flashlight::SetFlicker(bool on) {
  ZUL_LightFlicker* flicker = flicker_.get();
  // Returning when the state already matches lets Update call this every frame without restarting
  // the flicker.
  if (!flicker || flicker->enabled() == on) return;
  if (on) {
    SetLevel(baseIntensity);
    flicker->StartFlicker();
  } else {
    flicker->SetEnabled(false);
  }
}

// The light's level: the flicker's steady level while it flickers, else the light's own.
void ZUL_Flashlight::SetLevel(float intensity) {
  if (ZUL_LightFlicker* flicker = flicker_.get(); flicker && flicker->IsFlickering()) flicker->SetBaseIntensity(intensity);
  else if (Light* l = lightSource.get()) l->intensity = intensity;
}

}  // namespace gh
