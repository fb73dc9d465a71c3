/*
 * Holds three independent components that share no state. One activates a list of objects at its
 * start, one redraws a beam by raycast each frame, and one toggles a light on a key press; the
 * last two look up their component in Awake and do nothing without it.
 */
#include "src/kit/scene_gadgets.h"

#include "src/platform/physics.h"

namespace gh {

void ZUL_ActiveOnStart::Reflect(ClassBuilder<ZUL_ActiveOnStart>& c) {
  c.field<&ZUL_ActiveOnStart::ToActiveObjects>("ToActiveObjects");
}

void ZUL_ActiveOnStart::Start() {
  // Entries whose object is missing are skipped.
  for (const Ref<GameObject>& o : ToActiveObjects)
    if (GameObject* g = o.get()) g->SetActive(true);
}

// ---------------------------------------------------------------------------------------------

void Laser::Reflect(ClassBuilder<Laser>& c) { c.privateField<&Laser::lr>("lr"); }

void Laser::Awake() {
  lr = gameObject().GetComponent<LineRenderer>();
  // Two points, sized once: the frame only writes them.
  if (LineRenderer* line = lr.get(); line && line->positions.size() != 2) line->positions.resize(2);
}

void Laser::Update() {
  LineRenderer* line = lr.get();
  if (!line) return;
  // Checked again because the size may have changed since Awake, and the writes below need both
  // points.
  if (line->positions.size() != 2) line->positions.resize(2);
  const Vector3 from = transform().position();
  const Vector3 dir = transform().forward();
  line->positions[0] = from;
  RaycastHit hit;
  Physics* physics = engine().services().physics;
  // A miss, or no physics service, draws the full length: from x = 10 along +x the line ends at x
  // = 5010.
  if (physics && physics->Raycast(from, dir, &hit)) line->positions[1] = hit.point;
  else line->positions[1] = from + dir * kMissLength;
}

// ---------------------------------------------------------------------------------------------

void flashLight::Reflect(ClassBuilder<flashLight>& c) { c.privateField<&flashLight::fL>("fL"); }

void flashLight::Awake() {
  fL = gameObject().GetComponent<Light>();
  key_ = engine().input().Key("f");
}

void flashLight::Update() {
  // Reacts to the press itself, so holding the key does not flicker the light.
  if (!engine().input().GetKeyDown(key_)) return;
  if (Light* light = fL.get()) light->SetEnabled(!light->enabled());
}

}  // namespace gh
