/*
 * Keeps an object frozen as a kinematic body until the knock message frees it, then weighs each
 * collision by its relative speed. Start freezes the body and adds the sound source,
 * InteractDropable thaws it, and OnCollisionEnter hands hard impacts to crushObject, which can
 * also be called by name through reflection, without the speed test.
 */
#include "src/kit/dropable.h"

#include "src/common/format.h"
#include "src/kit/interact_object.h"
#include "src/kit/raycast_manager.h"
#include "src/platform/physics.h"

namespace gh {

void Dropable::Reflect(ClassBuilder<Dropable>& c) {
  c.field<&Dropable::strength>("strength")
      .field<&Dropable::audioSource>("audioSource")
      .field<&Dropable::Clip>("Clip")
      .method<&Dropable::InteractDropable>("InteractDropable")
      .method<&Dropable::crushObject>("crushObject");
}

void Dropable::Start() {
  if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) body->isKinematic = true;
  AudioSource& source = gameObject().AddComponent<AudioSource>();
  source.clip = Clip;
  source.playOnAwake = false;
  source.loop = false;
  // Heard from where it breaks, fainter further off, as the house's other sounds are.
  source.spatialBlend = 1;
  source.minDistance = 2;
  audioSource = &source;
}

void Dropable::InteractDropable() {
  if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) body->isKinematic = false;
  // Only the marker component goes; the object itself stays to fall and collide.
  if (ZUL_InteractObject* marker = gameObject().GetComponent<ZUL_InteractObject>()) engine().Destroy(*marker);
}

void Dropable::OnCollisionEnter(const Collision& collision) {
  engine().Log("Colliding");
  const float m = collision.relativeVelocity.magnitude();
  // The comparison is strict: at strength 10 a relative speed of 10 stays quiet and 10.5 crashes.
  if (m > strength) {
    engine().Log("Play " + FormatFloat(m));
    crushObject();
  } else {
    engine().Log("Not Enough Power " + FormatFloat(m));
  }
}

void Dropable::crushObject() {
  if (AudioSource* source = audioSource.get()) source->Play();
  ZUL_RaycastManager::AlertAllDueToSound(engine());
}

}  // namespace gh
