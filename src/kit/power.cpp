/*
 * Keeps lamps, a generator and a fuse box in step with the power they have. A lamp works out its
 * look from its switch and power flags in Show, which runs after each change. The generator passes
 * from starting to running through a timed sequence, while the fuse box flips between powered and
 * cut; both tell the objects they feed by message ids interned in Awake. A lamp keeps one power
 * flag and does not count its suppliers, so the latest message decides: if two sources feed it, a
 * cut from either darkens it.
 */
#include "src/kit/power.h"

#include <cmath>

#include "src/kit/light_flicker.h"
#include "src/kit/world_helpers.h"

namespace gh {

void ZUL_SwitchableLamp::Reflect(ClassBuilder<ZUL_SwitchableLamp>& c) {
  using T = ZUL_SwitchableLamp;
  c.field<&T::lights>("lights").field<&T::bulbs>("bulbs").field<&T::litEmission>("litEmission")
      .field<&T::isOn>("isOn").field<&T::needsPower>("needsPower").field<&T::hasPower>("hasPower")
      .field<&T::switchSound>("switchSound").field<&T::asource>("asource").field<&T::flicker>("flicker")
      .field<&T::restoreFlicker>("restoreFlicker")
      .method<&T::IsLit>("IsLit").method<&T::SwitchOn>("SwitchOn").method<&T::SwitchOff>("SwitchOff")
      .method<&T::RestorePower>("RestorePower").method<&T::CutPower>("CutPower");
}

// Done in Awake so that the list is filled before Start shows the lamp's first state.
void ZUL_SwitchableLamp::Awake() {
  if (lights.empty())
    if (Light* l = gameObject().GetComponent<Light>()) lights.emplace_back(l);
}

// Applies the configured state through Show alone, so no switch click is heard when the scene
// begins.
void ZUL_SwitchableLamp::Start() { Show(); }

void ZUL_SwitchableLamp::SwitchOn() {
  // A repeated message would otherwise click again with nothing changing.
  if (isOn) return;
  isOn = true;
  Click();
  Show();
}

void ZUL_SwitchableLamp::SwitchOff() {
  if (!isOn) return;
  isOn = false;
  Click();
  Show();
}

void ZUL_SwitchableLamp::RestorePower() {
  if (hasPower) return;
  hasPower = true;
  Show();
  // A lamp whose switch is off takes the power back silently; it lights without a stutter when
  // switched on later.
  if (ZUL_LightFlicker* f = flicker.get(); f && IsLit()) f->FlickerFor(restoreFlicker);
}

void ZUL_SwitchableLamp::CutPower() {
  if (!needsPower || !hasPower) return;  // a lamp off the circuit keeps its own supply
  hasPower = false;
  // The flicker is stopped before Show, so that Show has the last word on whether the lights are
  // on.
  if (ZUL_LightFlicker* f = flicker.get()) f->StopFlicker();
  Show();
}

void ZUL_SwitchableLamp::Click() {
  if (AudioSource* s = asource.get(); s && !switchSound.name.empty()) s->PlayOneShot(switchSound);
}

void ZUL_SwitchableLamp::Show() {
  const bool lit = IsLit();
  for (const Ref<Light>& ref : lights)
    if (Light* l = ref.get(); l && l->enabled() != lit) l->SetEnabled(lit);
  for (const Ref<MeshRenderer>& ref : bulbs)
    if (MeshRenderer* r = ref.get()) r->material.emission = lit ? litEmission : Color::black();
}

// ---------------------------------------------------------------------------------------------

void ZUL_PowerGenerator::Reflect(ClassBuilder<ZUL_PowerGenerator>& c) {
  using T = ZUL_PowerGenerator;
  c.field<&T::poweredObjects>("poweredObjects").field<&T::startTime>("startTime").field<&T::starting>("starting")
      .field<&T::running>("running").field<&T::startSound>("startSound").field<&T::runningLoop>("runningLoop")
      .field<&T::stopSound>("stopSound").field<&T::asource>("asource").field<&T::indicator>("indicator")
      .field<&T::engineBlock>("engineBlock").field<&T::tremble>("tremble")
      .method<&T::interactGenerator>("interactGenerator").method<&T::StopGenerator>("StopGenerator");
}

void ZUL_PowerGenerator::Awake() {
  // Both ids are -1 until this runs, so no message may be sent before Awake.
  restore_ = engine().registry().Intern("RestorePower");
  cut_ = engine().registry().Intern("CutPower");
}

void ZUL_PowerGenerator::Start() {
  if (!asource) asource = &AddOwnSource(gameObject());
  // The rest position is taken before any trembling; Update offsets from it and StopGenerator
  // returns to it.
  if (Transform* t = engineBlock.get()) blockRest_ = t->localPosition();
  if (Light* l = indicator.get()) l->SetEnabled(running);
}

void ZUL_PowerGenerator::interactGenerator() {
  // `starting` covers the cranking time, so working the generator again before it runs does not
  // start a second sequence.
  if (starting || running) return;
  starting = true;
  if (AudioSource* s = asource.get(); s && !startSound.name.empty()) {
    s->loop = false;
    s->clip = startSound;
    s->Play();
  }
  // The handle is kept so that StopGenerator can cancel a crank still under way.
  crank_ = StartSequence(Crank());
}

Sequence ZUL_PowerGenerator::Crank() {
  co_await Seconds(startTime);
  Run();
}

void ZUL_PowerGenerator::Run() {
  starting = false;
  running = true;
  if (AudioSource* s = asource.get(); s && !runningLoop.name.empty()) {
    s->clip = runningLoop;
    s->loop = true;
    s->Play();
  }
  if (Light* l = indicator.get()) l->SetEnabled(true);
  SendToEach(engine(), poweredObjects, restore_);
}

void ZUL_PowerGenerator::StopGenerator() {
  if (!starting && !running) return;
  // Without this, a stop one second into a 1.4 second crank would be undone 0.4 seconds later,
  // when the sequence reached Run.
  StopSequence(crank_);
  starting = false;
  running = false;
  if (AudioSource* s = asource.get()) {
    s->Stop();
    s->loop = false;
    if (!stopSound.name.empty()) s->PlayOneShot(stopSound);
  }
  if (Light* l = indicator.get()) l->SetEnabled(false);
  // Update leaves the block at its last offset once `running` is false, so it is put back here.
  if (Transform* t = engineBlock.get()) t->SetLocalPosition(blockRest_);
  SendToEach(engine(), poweredObjects, cut_);
}

void ZUL_PowerGenerator::Update() {
  Transform* block = engineBlock.get();
  if (!running || !block) return;
  // Two beating frequencies: an engine's shudder, not a sine.
  const float t = static_cast<float>(engine().time().time);
  // Each frame offsets the rest position, not the current one, so the block cannot drift. Each
  // axis has its own frequency and stays within `tremble` of rest: at t = 0 with 0.004, x is 0 and
  // y is about 0.0039.
  block->SetLocalPosition(blockRest_ + Vector3(std::sin(t * 61.0f), std::sin(t * 47.0f + 1.3f), std::sin(t * 53.0f + 0.4f)) * tremble);
}


// ---------------------------------------------------------------------------------------------

void ZUL_PowerControl::Reflect(ClassBuilder<ZUL_PowerControl>& c) {
  using T = ZUL_PowerControl;
  c.field<&T::poweredObjects>("poweredObjects").field<&T::hasPower>("hasPower")
      .field<&T::blackoutAfter>("blackoutAfter").field<&T::blackoutSound>("blackoutSound")
      .field<&T::restoreSound>("restoreSound").field<&T::asource>("asource").field<&T::lever>("lever")
      .field<&T::leverOn>("leverOn").field<&T::leverOff>("leverOff").field<&T::indicator>("indicator")
      .method<&T::Blackout>("Blackout").method<&T::RestorePower>("RestorePower");
}

void ZUL_PowerControl::Awake() {
  restore_ = engine().registry().Intern("RestorePower");
  cut_ = engine().registry().Intern("CutPower");
}

void ZUL_PowerControl::Start() {
  if (!asource) asource = &AddOwnSource(gameObject());
  // The countdown is armed once here; RestorePower does not arm it again.
  untilBlackout_ = blackoutAfter;
  Show();
}

void ZUL_PowerControl::Update() {
  // A countdown of 0 skips the subtraction, which is how "only when told" works. With 2 seconds
  // and frames of 0.5 it goes 1.5, 1, 0.5, 0 and the fourth frame cuts the power.
  if (untilBlackout_ > 0 && (untilBlackout_ -= engine().time().deltaTime()) <= 0) Blackout();
}

void ZUL_PowerControl::Blackout() {
  // Cleared even when the power is already off, so a blackout by message also cancels the timed
  // one, which cannot then strike after the player has restored the power.
  untilBlackout_ = 0;
  if (!hasPower) return;
  hasPower = false;
  if (AudioSource* s = asource.get(); s && !blackoutSound.name.empty()) s->PlayOneShot(blackoutSound);
  Show();
  SendToEach(engine(), poweredObjects, cut_);
}

void ZUL_PowerControl::RestorePower() {
  if (hasPower) return;
  hasPower = true;
  if (AudioSource* s = asource.get(); s && !restoreSound.name.empty()) s->PlayOneShot(restoreSound);
  Show();
  SendToEach(engine(), poweredObjects, restore_);
}

// Changes only the box's look. The callers send the messages, so Start can pose the lever without
// feeding or cutting anything.
void ZUL_PowerControl::Show() {
  if (Transform* t = lever.get()) t->SetLocalEulerAngles(hasPower ? leverOn : leverOff);
  if (Light* l = indicator.get()) l->SetEnabled(!hasPower);
}


}  // namespace gh
