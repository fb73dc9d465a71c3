/*
 * Stages a one-shot scare and the camera wobble that goes with it. Entering the trigger and
 * calling Fire end in the same path: sound, figure, a message to the player, then a timed sequence
 * that hides the figure. The shake class only stores trauma when its message comes; LateUpdate
 * turns that into a pose offset and remembers it, so that Undo can take off exactly what was
 * added.
 */
#include "src/kit/jumpscare.h"

#include <algorithm>
#include <cmath>

#include "src/kit/world_helpers.h"
#include "src/platform/physics.h"

namespace gh {

void ZUL_Jumpscare::Reflect(ClassBuilder<ZUL_Jumpscare>& c) {
  using T = ZUL_Jumpscare;
  c.field<&T::figure>("figure").field<&T::figureLight>("figureLight").field<&T::flashTime>("flashTime")
      .field<&T::scareSound>("scareSound").field<&T::scareVolume>("scareVolume").field<&T::asource>("asource")
      .field<&T::shakeValue>("shakeValue").field<&T::fired>("fired").method<&T::Fire>("Fire");
}

void ZUL_Jumpscare::Awake() { shake_ = engine().registry().Intern("Shake"); }

void ZUL_Jumpscare::Start() {
  if (!asource) asource = &AddOwnSource(gameObject(), false);  // a scare is heard, not placed
  // A scare that starts out already fired leaves the figure as the scene has it.
  if (!fired) ShowFigure(false);
}

void ZUL_Jumpscare::OnTriggerEnter(Collider& other) {
  if (fired) return;
  GameObject* o = &other.gameObject();
  // The collider may sit on a child of the player, so the tag is looked for on the object that
  // owns the rigidbody.
  if (Rigidbody* body = other.attachedRigidbody()) o = &body->gameObject();
  if (!o->CompareTag("Player")) return;
  player_ = o;
  Fire();
}

void ZUL_Jumpscare::Fire() {
  if (fired) return;
  fired = true;
  if (AudioSource* s = asource.get(); s && !scareSound.name.empty()) s->PlayOneShot(scareSound, scareVolume);
  ShowFigure(true);
  // player_ is set only by the trigger; a Fire from a script has to look the player up.
  GameObject* player = player_ ? player_.get() : engine().FindWithTag("Player");
  if (player) {
    const Value amount(shakeValue);
    engine().SendMessage(*player, shake_, &amount, MessageScope::Object, false);
  }
  StartSequence(Flash());
}

Sequence ZUL_Jumpscare::Flash() {
  co_await Seconds(flashTime);
  ShowFigure(false);
}

void ZUL_Jumpscare::ShowFigure(bool shown) {
  if (GameObject* f = figure.get(); f && f->activeSelf() != shown) f->SetActive(shown);
  if (Light* l = figureLight.get(); l && l->enabled() != shown) l->SetEnabled(shown);
}

// ---------------------------------------------------------------------------------------------

void ZUL_CameraShake::Reflect(ClassBuilder<ZUL_CameraShake>& c) {
  using T = ZUL_CameraShake;
  c.field<&T::target>("target").field<&T::maxOffset>("maxOffset").field<&T::maxAngle>("maxAngle")
      .field<&T::frequency>("frequency").field<&T::recovery>("recovery").field<&T::trauma>("trauma")
      .method<&T::Shake>("Shake");
}

void ZUL_CameraShake::Awake() {
  if (!target) target = &transform();
}

void ZUL_CameraShake::Shake(float amount) {
  // Written as a negation so that NaN is refused along with zero and negative amounts.
  if (!(amount > 0)) return;
  // Jolts add up but stop at 1: 0.5 plus 0.7 gives 1, not 1.2.
  trauma = mathf::Clamp01(trauma + amount);
}

// Last frame's jolt comes off before this frame's goes on, so what else moves the target
// (head bob, look) keeps working under it.
void ZUL_CameraShake::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  Undo();
  // Undo has already run, so the last jolt is gone even on the frame that finds no trauma left.
  if (trauma <= 0) return;
  const float dt = engine().time().deltaTime();
  phase_ += dt * frequency;
  // Squaring makes the tail soft: trauma 0.7 gives 0.49, half of that only 0.1225. The sine
  // weights add up to 1, so with maxOffset 0.12 an axis moves at most 0.0588 at trauma 0.7.
  const float k = trauma * trauma;
  // Sums of unrelated sines: a rough, non-repeating wobble without a noise table.
  const float a = std::sin(phase_ * 1.00f) * 0.6f + std::sin(phase_ * 2.31f + 1.7f) * 0.4f;
  const float b = std::sin(phase_ * 1.37f + 0.5f) * 0.6f + std::sin(phase_ * 2.89f + 2.9f) * 0.4f;
  const float d = std::sin(phase_ * 1.13f + 3.1f) * 0.6f + std::sin(phase_ * 2.53f + 0.2f) * 0.4f;
  offset_ = Vector3(a, b, 0) * (maxOffset * k);
  turn_ = Quaternion::Euler(b * maxAngle * k, d * maxAngle * k, a * maxAngle * k);
  t->SetLocalPosition(t->localPosition() + offset_);
  t->SetLocalRotation(t->localRotation() * turn_);
  // The fall is linear: with recovery 1.2, trauma 0.7 lasts 0.84 seconds. A recovery of zero or
  // less gives a jolt of a single frame.
  trauma = recovery > 0 ? std::max(0.0f, trauma - dt / recovery) : 0;
}

void ZUL_CameraShake::Undo() {
  Transform* t = target.get();
  if (!t) return;
  if (offset_ != Vector3::zero()) t->SetLocalPosition(t->localPosition() - offset_);
  // The turn was multiplied on the right, so its inverse must go on the right too to cancel it.
  if (!(turn_ == Quaternion::identity())) t->SetLocalRotation(t->localRotation() * Quaternion::Inverse(turn_));
  offset_ = Vector3::zero();
  turn_ = Quaternion::identity();
}

// No LateUpdate follows once disabled, so the last jolt would stay in the target's pose.
void ZUL_CameraShake::OnDisable() { Undo(); }

}  // namespace gh
