/*
 * Switches the saw's animation flag and its sounds together, with the loop sound following on
 * timers. On and Off schedule Loop and StopLoop through Invoke, using the names registered in
 * Reflect, so the strings must stay equal. While isDisabled is set, On and Off return before
 * changing anything.
 */
#include "src/clown/chain_saw.h"

#include "src/platform/animation.h"
#include "src/platform/audio.h"

namespace gh {

void ChainSaw::Reflect(ClassBuilder<ChainSaw>& c) {
  c.field<&ChainSaw::SawAnimator>("SawAnimator")
      .field<&ChainSaw::ChainSawStartAudio>("ChainSawStartAudio")
      .field<&ChainSaw::ChainSawLoopAudio>("ChainSawLoopAudio")
      .field<&ChainSaw::ChainSawStopAudio>("ChainSawStopAudio")
      .field<&ChainSaw::isOn>("isOn")
      .field<&ChainSaw::isDisabled>("isDisabled")
      .method<&ChainSaw::On>("On")
      .method<&ChainSaw::Off>("Off")
      .method<&ChainSaw::Disable>("Disable")
      .method<&ChainSaw::ReEnable>("ReEnable")
      .method<&ChainSaw::ToggleChainSaw>("ToggleChainSaw")
      .method<&ChainSaw::Loop>("Loop")
      .method<&ChainSaw::StopLoop>("StopLoop");
}

void ChainSaw::Start() { SawAnimator = gameObject().GetComponent<Animator>(); }

void ChainSaw::SetOnParameter(bool on) {
  // The saw may be switched before its own first frame (an attack on the day's first frame).
  if (!SawAnimator) SawAnimator = gameObject().GetComponent<Animator>();
  if (Animator* a = SawAnimator.get()) a->SetBool("On", on);
}

void ChainSaw::On() {
  if (isDisabled) return;
  engine().Log("Turning On");
  isOn = true;
  SetOnParameter(true);
  if (AudioSource* s = ChainSawStartAudio.get()) s->Play();
  Invoke("Loop", 1);
}

void ChainSaw::Off() {
  if (isDisabled) return;
  // A saw switched off in its first second still has Loop pending. Off at 0.3 s would stop the
  // loop at 0.8 s, then Loop would start it at 1 s with nothing left to end it.
  if (IsInvoking("Loop")) CancelInvoke("Loop");
  engine().Log("Turning Off 3");
  isOn = false;
  SetOnParameter(false);
  Invoke("StopLoop", 0.5f);
  if (AudioSource* s = ChainSawStopAudio.get()) s->Play();
}

void ChainSaw::Loop() {
  if (AudioSource* s = ChainSawLoopAudio.get()) s->Play();
}

void ChainSaw::StopLoop() {
  if (AudioSource* s = ChainSawLoopAudio.get()) s->Stop();
}

void ChainSaw::Disable() {
  // Off has to run before the flag is set, since it returns early on a disabled saw.
  Off();
  isDisabled = true;
  gameObject().SetActive(false);
}

void ChainSaw::ReEnable() {
  isDisabled = false;
  gameObject().SetActive(true);
}

void ChainSaw::ToggleChainSaw() {
  const bool wasOn = isOn;
  isOn = !isOn;
  if (wasOn) Off();
  else On();
}

}  // namespace gh
