// Contacts: the step's contact manifolds reduced to one record per collider pair, compared with
// the contacts already begun, and delivered as trigger enter/stay/exit and collision enter hooks.

#include <algorithm>
#include <vector>

#include "src/platform/backends/bullet/bullet_world.h"

namespace gh::bullet {

// Turns Bullet's contact manifolds into sorted, one-per-pair records, then merges them with
// active_, the pairs already begun, to queue enter, stay and exit events. FixedStep gathers after
// the simulation step and only then delivers, so hooks run once active_ already holds the new
// state. Both the merge and the lookup during delivery rely on active_ staying sorted by pair.
// Hooks may disable colliders, which removes pairs from active_ while events are still being
// delivered.
Vector3 BulletPhysics::PointVelocity(const Entry* e, const btVector3& point) const {
  if (!e) return {};
  if (e->kind == Entry::Body) {
    auto* b = static_cast<const BodyProxy*>(e);
    if (!b->rb) return {};
    // Velocity at a point is linear plus spin cross arm: spin (0,0,2) with arm (1,0,0) adds
    // (0,2,0). The velocities are those saved before the step, since the solver has already
    // changed the current ones.
    btVector3 r = point - b->rb->getWorldTransform().getOrigin();
    return Gh(b->preVelocity + b->preAngular.cross(r));
  }
  auto* c = static_cast<const ColliderProxy*>(e);
  if (c->isController) return static_cast<const CharacterController*>(c->collider)->velocity();
  return {};
}

void BulletPhysics::GatherContacts() {
  current_.clear();
  int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const Entry* e0 = EntryOf(m->getBody0());
    const Entry* e1 = EntryOf(m->getBody1());
    if (!e0 || !e1 || !MayTouch(*this, *e0, *e1)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      ColliderProxy* c0 = ColliderAt(m->getBody0(), pt.m_index0);
      ColliderProxy* c1 = ColliderAt(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      Contact k0;
      // Ordering by id gives a pair the same key whichever body Bullet lists first; otherwise a
      // swap would look like an exit and a new enter.
      bool flip = c1->id < c0->id;
      ColliderProxy* a = flip ? c1 : c0;
      ColliderProxy* b = flip ? c0 : c1;
      k0.lo = a->id;
      k0.hi = b->id;
      k0.a = a->collider;
      k0.b = b->collider;
      k0.trigger = a->trigger || b->trigger;
      k0.depth = pt.getDistance();
      k0.touching = k0.depth < 0;
      btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      k0.point = Gh(p);
      // Bullet's normal points from body 1 toward body 0.
      k0.normal = flip ? -Gh(pt.m_normalWorldOnB) : Gh(pt.m_normalWorldOnB);
      const Entry* ea = flip ? e1 : e0;
      const Entry* eb = flip ? e0 : e1;
      k0.velocityA = PointVelocity(ea, p);
      k0.velocityB = PointVelocity(eb, p);
      current_.push_back(k0);
    }
  }
  std::sort(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) {
    if (!x.SamePair(y)) return x < y;
    return x.depth < y.depth;  // deepest point first
  });
  // One record per collider pair: its deepest point, touching if any point is.
  std::size_t w = 0;
  // Compacts in place: w never passes r, and the sort put the deepest point first, so depths -0.03
  // and -0.01 of one pair leave -0.03.
  for (std::size_t r = 0; r < current_.size(); ++r) {
    if (w > 0 && current_[w - 1].SamePair(current_[r])) continue;
    current_[w++] = current_[r];
  }
  current_.resize(w);

  // Compare with the contacts already begun: enter, stay, exit.
  events_.clear();
  next_.clear();
  std::size_t i = 0, j = 0;
  // Merge of two sorted lists: with touching triggers, current (1,2),(3,6) against active
  // (1,2),(2,5) gives stay, exit for (2,5), enter for (3,6).
  while (i < current_.size() || j < active_.size()) {
    if (j == active_.size() || (i < current_.size() && current_[i] < active_[j])) {
      const Contact& k = current_[i++];
      if (!k.touching) continue;  // near but not yet touching
      next_.push_back(k);
      events_.push_back({k.trigger ? Event::Enter : Event::CollisionEnter, k});
    } else if (i == current_.size() || active_[j] < current_[i]) {
      const Contact& k = active_[j++];
      if (k.trigger && k.announced) events_.push_back({Event::Exit, k});
    } else {
      // Touching is not checked here, so a begun pair lasts while Bullet keeps any point for it,
      // even one with a small gap.
      Contact k = current_[i++];
      k.announced = active_[j++].announced;
      next_.push_back(k);
      if (k.trigger) events_.push_back({Event::Stay, k});
    }
  }
  active_.swap(next_);
}

void BulletPhysics::DeliverEvents() {
  // Hooks may change the world; events_ is not touched by them (only active_ is).
  for (std::size_t i = 0; i < events_.size(); ++i) {
    Event e = events_[i];
    if (e.kind == Event::Exit) {
      DeliverTrigger(Event::Exit, e.contact);
      continue;
    }
    auto it = std::lower_bound(active_.begin(), active_.end(), e.contact);
    if (it == active_.end() || !it->SamePair(e.contact)) continue;  // ended meanwhile by a hook
    // Set before the hook runs: if the hook disables a collider, ColliderDisabled then sees an
    // announced trigger and sends its exit.
    it->announced = true;
    if (e.kind == Event::CollisionEnter) DeliverCollision(e.contact);
    else DeliverTrigger(e.kind, e.contact);
  }
}

// Hands the removed records to the caller instead of calling hooks mid-loop; the survivors keep
// their sorted order.
void BulletPhysics::EndContactsOf(std::uint64_t id, std::vector<Contact>& ended) {
  std::size_t w = 0;
  for (std::size_t r = 0; r < active_.size(); ++r) {
    if (active_[r].lo == id || active_[r].hi == id) ended.push_back(active_[r]);
    else active_[w++] = active_[r];
  }
  active_.resize(w);
}

void BulletPhysics::DeliverTrigger(Event::Kind kind, const Contact& k) {
  auto hook = [kind](Component& receiver, Collider& other) {
    if (kind == Event::Enter) receiver.OnTriggerEnter(other);
    else if (kind == Event::Stay) receiver.OnTriggerStay(other);
    else receiver.OnTriggerExit(other);
  };
  GameObject& oa = k.a->gameObject();
  GameObject& ob = k.b->gameObject();
  ForEachReceiver(oa, [&](Component& c) { hook(c, *k.b); });
  ForEachReceiver(ob, [&](Component& c) { hook(c, *k.a); });
}

void BulletPhysics::DeliverCollision(const Contact& k) {
  // Relative velocity is the other side's minus the receiver's: A at (3,0,0) hitting a still B
  // gets (-3,0,0), and B gets (3,0,0). The normal points toward the receiver on both sides.
  Collision forA{k.b, k.b->attachedRigidbody(), &k.b->gameObject(), k.velocityB - k.velocityA, k.point, k.normal};
  Collision forB{k.a, k.a->attachedRigidbody(), &k.a->gameObject(), k.velocityA - k.velocityB, k.point, -k.normal};
  ForEachReceiver(k.a->gameObject(), [&](Component& c) { c.OnCollisionEnter(forA); });
  ForEachReceiver(k.b->gameObject(), [&](Component& c) { c.OnCollisionEnter(forB); });
}

}  // namespace gh::bullet
