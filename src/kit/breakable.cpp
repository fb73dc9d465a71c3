/*
 * Breaks an object once and leaves loose pieces in its place. Damage, a direct call and a hard
 * collision all end in BreakNow, which measures the object first, then hides it, frees or makes
 * the pieces, and last sees to sound, alert and removal. That order matters, because the pieces
 * take their place, speed and look from the whole. A Dropable on the same object supplies a
 * missing strength and takes over the sound and alert.
 */
#include "src/kit/breakable.h"

#include <algorithm>

#include "src/kit/dropable.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/world_helpers.h"
#include "src/platform/physics.h"

namespace gh {

void ZUL_Breakable::Reflect(ClassBuilder<ZUL_Breakable>& c) {
  using T = ZUL_Breakable;
  c.field<&T::health>("health").field<&T::strength>("strength").field<&T::pieces>("pieces")
      .field<&T::debrisCount>("debrisCount").field<&T::debrisSize>("debrisSize").field<&T::debrisMesh>("debrisMesh")
      .field<&T::debrisFromModel>("debrisFromModel").field<&T::debrisMaterial>("debrisMaterial")
      .field<&T::debrisMass>("debrisMass").field<&T::scatterSpeed>("scatterSpeed")
      .field<&T::piecesLifetime>("piecesLifetime").field<&T::removeAfter>("removeAfter")
      .field<&T::breakSound>("breakSound").field<&T::breakVolume>("breakVolume")
      .field<&T::alertOnBreak>("alertOnBreak").field<&T::broken>("broken")
      .method<&T::ApplyDamage>("ApplyDamage").method<&T::applyDamageExplosive>("applyDamageExplosive")
      .method<&T::Break>("Break");
}

void ZUL_Breakable::Awake() {
  BindDropable();
}

void ZUL_Breakable::BindDropable() {
  // Runs on waking and again at start; once a Dropable is bound, the second call changes nothing.
  if (dropable_) return;
  Dropable* drop = gameObject().GetComponent<Dropable>();
  if (!drop) return;
  dropable_ = drop;
  if (strength <= 0) strength = drop->strength;
}

void ZUL_Breakable::Start() {
  BindDropable();  // a Dropable added after this component
  // Without a source of its own the break is silent here: either the Dropable makes the sound or
  // there is none to play.
  if (dropable_ || breakSound.name.empty()) return;
  audio_ = &AddOwnSource(gameObject());
}

void ZUL_Breakable::ApplyDamage(float amount) { Damage(amount); }
void ZUL_Breakable::applyDamageExplosive(float amount) { Damage(amount); }

void ZUL_Breakable::Damage(float amount) {
  // Written as a negation so that NaN is turned away together with zero and negative amounts; it
  // would otherwise stick in health for good.
  if (broken || !(amount > 0)) return;
  health -= amount;
  if (health <= 0) BreakNow(false);
}

void ZUL_Breakable::Break() { BreakNow(false); }

void ZUL_Breakable::OnCollisionEnter(const Collision& collision) {
  if (broken || !(strength > 0)) return;
  // The speed must exceed the strength: at strength 6, a hit at exactly 6 does nothing.
  if (collision.relativeVelocity.magnitude() > strength) BreakNow(true);
}

void ZUL_Breakable::BreakNow(bool byCollision) {
  if (broken) return;
  // Set before any of the effects, so a call that comes back here during the break returns at
  // once.
  broken = true;
  // An object broken by a collision with 20 health left ends at 0, while one that damage took to
  // -5 keeps -5.
  health = std::min(health, 0.0f);

  // What the model was: where it stood, its speed and its look, before it is hidden.
  std::vector<Collider*> colliders;
  gameObject().GetComponentsInChildren(colliders);
  Bounds area{transform().position(), Vector3(0.1f, 0.1f, 0.1f)};
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    // The first collider replaces the small fallback box instead of growing it, so the box is kept
    // only for an object without colliders.
    if (i == 0) area = colliders[i]->bounds();
    else area.Encapsulate(colliders[i]->bounds());
    colliders[i]->SetEnabled(false);
  }
  const Vector3 center = area.center;
  Vector3 carried;
  if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) {
    carried = body->velocity;
    carried.y = std::max(carried.y, 0.0f);  // a fall ends at the floor: the shards skid, not sink
    body->velocity = Vector3::zero();
    body->angularVelocity = Vector3::zero();
    // With its colliders off, nothing would hold the hidden body up; kinematic keeps it in place
    // until it is removed.
    body->isKinematic = true;
  }
  std::vector<MeshRenderer*> model;  // active renderers only: the inactive pieces are not among them
  gameObject().GetComponentsInChildren(model);
  Material look = debrisMaterial;
  if (debrisFromModel && !model.empty()) look = model.front()->material;
  for (MeshRenderer* r : model) r->SetEnabled(false);

  int shown = 0;
  for (const Ref<GameObject>& ref : pieces) {
    GameObject* piece = ref.get();
    if (!piece) continue;
    // Detached so that the piece does not go with the broken object when that is destroyed.
    piece->transform().SetParent(nullptr, true);
    piece->SetActive(true);
    Scatter(*piece, center, carried);
    if (piecesLifetime > 0) engine().DestroyAfter(*piece, piecesLifetime);
    // Counts live pieces, not list entries: a list holding only empty references still gets
    // shards.
    ++shown;
  }
  if (shown == 0) {
    Random& random = engine().random();
    const Vector3 e = area.extents;
    for (int i = 0; i < debrisCount; ++i) {
      GameObject& shard = engine().CreateObject(gameObject().name() + " shard");
      shard.SetLayer(gameObject().layer());
      Transform& t = shard.transform();
      // A random point within 70% of the box, so shards start inside the outline: an extent of 0.5
      // puts them at most 0.35 from the centre on that axis.
      t.SetPosition(center + Vector3(random.Range(-e.x, e.x), random.Range(-e.y, e.y), random.Range(-e.z, e.z)) * 0.7f);
      t.SetRotation(Quaternion::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)));
      t.SetLocalScale(debrisSize * random.Range(0.6f, 1.3f));
      MeshRenderer& r = shard.AddComponent<MeshRenderer>();
      r.mesh = debrisMesh;
      r.material = look;
      r.castShadows = false;
      shard.AddComponent<BoxCollider>();
      Rigidbody& body = shard.AddComponent<Rigidbody>();
      body.mass = debrisMass;
      body.angularDrag = 0.5f;
      // Comes after the Rigidbody is added, since Scatter leaves a piece without one alone.
      Scatter(shard, center, carried);
      if (piecesLifetime > 0) engine().DestroyAfter(shard, piecesLifetime);
    }
  }

  // The sound and the alert: a Dropable's crash is the break's.
  if (dropable_) {
    // After a collision the Dropable has heard the same hit itself; calling it here as well would
    // ask for the crash twice.
    if (!byCollision)
      if (Dropable* drop = dropable_.get()) drop->crushObject();
  } else {
    if (AudioSource* s = audio_.get()) s->PlayOneShot(breakSound, breakVolume);
    if (alertOnBreak) ZUL_RaycastManager::AlertAllDueToSound(engine());
  }
  if (removeAfter > 0) engine().DestroyAfter(gameObject(), removeAfter);
}

// Away from the middle and a little up, with a tumble, on top of what speed the whole had.
void ZUL_Breakable::Scatter(GameObject& piece, Vector3 center, Vector3 carried) {
  Rigidbody* body = piece.GetComponent<Rigidbody>();
  if (!body) return;
  Random& random = engine().random();
  Vector3 out = piece.transform().position() - center;
  out.y = 0;
  out = out.normalized();
  // A piece straight above, below or at the centre has no sideways direction, so it gets a random
  // heading.
  if (out.magnitude() < 0.5f) out = Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0) * Vector3::forward();
  body->isKinematic = false;
  // With scatterSpeed 2 and a random factor of 1, a piece flies outward at 2 and up at 1.2, plus
  // the carried speed.
  body->velocity = carried + (out + Vector3(0, 0.6f, 0)) * (scatterSpeed * random.Range(0.6f, 1.2f));
  body->angularVelocity = Vector3(random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f));
}

}  // namespace gh
