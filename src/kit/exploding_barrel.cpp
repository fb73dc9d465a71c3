/*
 * Counts damage down to zero, waits out a fuse and then sets off one blast. Both damage messages
 * feed Damage, which lights the fuse or, with no fuse time, calls Explode directly; Update counts
 * the fuse down to the same call. The burning and exploded flags keep this path one-way: once lit,
 * more damage changes nothing.
 */
#include "src/kit/exploding_barrel.h"

#include "src/platform/physics.h"

namespace gh {

void ZUL_ExplodingBarrel::Reflect(ClassBuilder<ZUL_ExplodingBarrel>& c) {
  using T = ZUL_ExplodingBarrel;
  c.field<&T::health>("health").field<&T::fuseTime>("fuseTime").field<&T::explosion>("explosion")
      .field<&T::fuseEffect>("fuseEffect").field<&T::remains>("remains").field<&T::igniteSound>("igniteSound")
      .field<&T::burning>("burning").field<&T::exploded>("exploded")
      .method<&T::ApplyDamage>("ApplyDamage").method<&T::applyDamageExplosive>("applyDamageExplosive")
      .method<&T::Explode>("Explode");
}

void ZUL_ExplodingBarrel::Awake() { messages_.Intern(engine().registry()); }

void ZUL_ExplodingBarrel::ApplyDamage(float amount) { Damage(amount); }
void ZUL_ExplodingBarrel::applyDamageExplosive(float amount) { Damage(amount); }

void ZUL_ExplodingBarrel::Damage(float amount) {
  // Written as !(amount > 0) so that a NaN amount is refused along with zero and negative ones.
  if (burning || exploded || !(amount > 0)) return;
  health -= amount;
  if (health > 0) return;
  health = 0;
  if (fuseTime <= 0) {
    Explode();
    return;
  }
  burning = true;
  fuseLeft_ = fuseTime;
  if (GameObject* fire = fuseEffect.get()) fire->SetActive(true);
  if (AudioSource* s = gameObject().GetComponent<AudioSource>(); s && !igniteSound.name.empty())
    s->PlayOneShot(igniteSound);
}

void ZUL_ExplodingBarrel::Update() {
  if (burning && !exploded && (fuseLeft_ -= engine().time().deltaTime()) <= 0) Explode();
}

void ZUL_ExplodingBarrel::Explode() {
  if (exploded) return;
  // Set before the blast, whose applyDamageExplosive can reach this barrel's own collider and
  // would otherwise light it again.
  exploded = true;
  burning = false;
  health = 0;
  if (GameObject* left = remains.get()) {
    // Detached with its world pose kept, since a child would be destroyed with the barrel.
    left->transform().SetParent(nullptr, true);
    left->SetActive(true);
  }
  // The blast starts in the middle of the drum, not at its foot.
  Transform& t = transform();
  Vector3 at = t.position();
  if (Collider* c = gameObject().GetComponent<Collider>()) at = c->bounds().center;
  gh::Explode(engine(), at, t.rotation(), explosion, messages_, hits_);
  engine().Destroy(gameObject());
}

}  // namespace gh
