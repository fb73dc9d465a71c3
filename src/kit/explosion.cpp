/*
 * Deals out a blast in one call and then animates what is seen of it over the following seconds.
 * Explode queries the sphere twice, first to send damage and shake messages and then to push
 * bodies, and spawns the effect template. ZUL_ExplosionEffect runs on its own from there: Start
 * records how the template placed and coloured the puffs, and Pose works out the whole look from
 * that record and the current age, so no error builds up from frame to frame.
 */
#include "src/kit/explosion.h"

#include <algorithm>

#include "src/kit/raycast_manager.h"
#include "src/platform/physics.h"

namespace gh {

void ExplosionSettings::Reflect(StructBuilder<ExplosionSettings>& s) {
  s.field<&ExplosionSettings::radius>("radius").field<&ExplosionSettings::damage>("damage")
      .field<&ExplosionSettings::force>("force").field<&ExplosionSettings::upwardsModifier>("upwardsModifier")
      .field<&ExplosionSettings::shake>("shake").field<&ExplosionSettings::effect>("effect")
      .field<&ExplosionSettings::alertClowns>("alertClowns");
}

float ExplosionDamageAt(float distance, float radius, float damage) {
  // Turns away a zero, negative or NaN radius before the division. With radius 5 and damage 100, a
  // distance of 2 gives (1 - 0.4) * 100 = 60, and 5 or more gives 0.
  if (!(radius > 0)) return 0;
  return (1 - mathf::Clamp01(distance / radius)) * damage;
}

void ExplosionMessages::Intern(ClassRegistry& names) {
  takeDamage = names.Intern("TakeDamage");
  applyDamageExplosive = names.Intern("applyDamageExplosive");
  applyDamage = names.Intern("applyDamage");
  shake = names.Intern("Shake");
}

int Explode(Engine& engine, Vector3 position, Quaternion rotation, const ExplosionSettings& settings,
            const ExplosionMessages& messages, ExplosionBuffer& buffer) {
  Physics* physics = engine.services().physics;
  int hitObjects = 0;
  if (physics && settings.radius > 0) {
    // Brings the colliders in line with transforms moved since the last physics step, so the query
    // sees objects where they are now.
    physics->SyncTransforms();
    const int n = physics->OverlapSphere(position, settings.radius, buffer);
    const Value shake(settings.shake);
    for (int i = 0; i < n; ++i) {
      GameObject& target = buffer[static_cast<std::size_t>(i)]->gameObject();
      // An object met before was hit then, at its nearest collider.
      bool seen = false;
      for (int j = 0; j < i && !seen; ++j) seen = &buffer[static_cast<std::size_t>(j)]->gameObject() == &target;
      if (seen) continue;
      float nearest = kInfinity;
      // Starting at i is enough: had an earlier collider belonged to this object, the seen test
      // would have skipped it.
      for (int j = i; j < n; ++j) {
        const Collider* c = buffer[static_cast<std::size_t>(j)];
        if (&c->gameObject() != &target) continue;
        // Measured to the collider's bounding box, not its exact shape; a centre inside the box is
        // at distance 0 and takes full damage.
        nearest = std::min(nearest, Vector3::Distance(position, c->bounds().ClosestPoint(position)));
      }
      const Value damage(ExplosionDamageAt(nearest, settings.radius, settings.damage));
      ++hitObjects;
      engine.SendMessage(target, messages.takeDamage, &damage, MessageScope::Object, false);
      engine.SendMessage(target, messages.applyDamageExplosive, &damage, MessageScope::Object, false);
      engine.SendMessage(target, messages.applyDamage, &damage, MessageScope::Object, false);
      engine.SendMessage(target, messages.shake, &shake, MessageScope::Object, false);
    }
    const int m = physics->OverlapSphere(position, settings.radius, buffer);
    for (int i = 0; i < m; ++i) {
      Rigidbody* body = buffer[static_cast<std::size_t>(i)]->attachedRigidbody();
      // The messages above may have led a receiver to destroy its body, so it is checked before
      // the push.
      if (!body || body->destroyed()) continue;
      bool pushed = false;  // a body with several colliders is pushed once
      for (int j = 0; j < i && !pushed; ++j) pushed = buffer[static_cast<std::size_t>(j)]->attachedRigidbody() == body;
      if (!pushed) body->AddExplosionForce(settings.force, position, settings.radius, settings.upwardsModifier);
    }
  }
  if (!settings.effect.name.empty()) {
    std::string error;
    // A failed spawn is only logged; the damage is already dealt, and the alert and the count
    // still follow.
    if (GameObject* effect = engine.Spawn(settings.effect, nullptr, &error)) {
      effect->transform().SetPosition(position);
      effect->transform().SetRotation(rotation);
    } else {
      engine.LogError(error);
    }
  }
  if (settings.alertClowns) ZUL_RaycastManager::AlertAllDueToSound(engine);
  return hitObjects;
}

// ---------------------------------------------------------------------------------------------

void ZUL_ExplosionEffect::Reflect(ClassBuilder<ZUL_ExplosionEffect>& c) {
  using T = ZUL_ExplosionEffect;
  c.field<&T::flash>("flash").field<&T::fire>("fire").field<&T::smoke>("smoke").field<&T::burst>("burst")
      .field<&T::growTime>("growTime").field<&T::fadeTime>("fadeTime").field<&T::stagger>("stagger")
      .field<&T::flashTime>("flashTime").field<&T::smokeRise>("smokeRise").field<&T::smokeGrowth>("smokeGrowth")
      .field<&T::lifetime>("lifetime").field<&T::age>("age");
}

// Stops at the shorter of the two lists, and a missing renderer leaves its slot at the defaults.
// Size is read from the x scale alone, so a puff is taken to be as wide as it is high and deep.
void ZUL_ExplosionEffect::Remember(const std::vector<Ref<MeshRenderer>>& renderers, std::span<Puff> puffs) {
  for (std::size_t i = 0; i < renderers.size() && i < puffs.size(); ++i)
    if (const MeshRenderer* r = renderers[i].get())
      puffs[i] = {r->transform().localPosition(), r->transform().localScale().x, r->material.color, r->material.emission};
}

void ZUL_ExplosionEffect::Start() {
  if (Light* l = flash.get()) flashIntensity_ = l->intensity;
  Remember(fire, fire_);
  Remember(smoke, smoke_);
  // Must come after both Remember calls, because posing overwrites the positions, scales and
  // colours they read. At age 0 it also hides the puffs before the first Update.
  Pose();
}

void ZUL_ExplosionEffect::Update() {
  age += engine().time().deltaTime();
  Pose();
  if (age >= lifetime) engine().Destroy(gameObject());
}

void ZUL_ExplosionEffect::Pose() {
  if (Light* l = flash.get()) {
    const float f = flashTime > 0 ? mathf::Clamp01(age / flashTime) : 1;
    // Squared so the light drops fast at first: halfway through flashTime it is down to a quarter.
    l->intensity = flashIntensity_ * (1 - f) * (1 - f);
    if (f >= 1 && l->enabled()) l->SetEnabled(false);
  }
  // Fire: each puff bursts out a little after the one before, eases out as a blast front
  // does, then cools toward a dull red while it thins and drifts up.
  const Color ember(0.45f, 0.07f, 0.02f, 1);
  float fireGone = 0;  // how far the fire as a whole has faded, for the smoke
  const std::size_t nFire = std::min(fire.size(), kMaxPuffs);
  for (std::size_t i = 0; i < nFire; ++i) {
    MeshRenderer* r = fire[i].get();
    if (!r) continue;
    const Puff& p = fire_[i];
    // Negative until the puff's turn comes. With a stagger of 0.03, puff 4 starts at 0.12 s, so at
    // age 0.1 its t is -0.02 and its alpha is held at 0.
    const float t = age - stagger * static_cast<float>(i);
    const float grow = t <= 0 ? 0 : growTime > 0 ? mathf::Clamp01(t / growTime) : 1;
    const float fade = fadeTime > 0 ? mathf::Clamp01((t - growTime) / fadeTime) : 1;
    // Eases out: halfway through growTime the puff has already done 0.75 of its swelling.
    const float swell = 1 - (1 - grow) * (1 - grow);
    // Travels along the line from the effect's origin through its placed position, from 0.25 of
    // that distance to 1.45 of it at the default burst.
    r->transform().SetLocalPosition(p.start * (0.25f + burst * swell) + Vector3(0, 0.5f * fade, 0));
    const float s = std::max(0.001f, p.size * (0.2f + 0.8f * swell) * (1 + 0.4f * fade));
    r->transform().SetLocalScale(Vector3(s, s, s));
    Color c = Color::Lerp(p.color, ember, fade);
    c.a = p.color.a * (1 - fade) * (1 - fade) * (grow > 0 ? 1.0f : 0.0f);
    r->material.color = c;
    r->material.emission = Color::Lerp(p.glow, Color::black(), fade);
    // The most faded puff sets the pace. With no live fire puff this stays 0, and the smoke's
    // alpha with it.
    fireGone = std::max(fireGone, fade);
  }
  // Smoke gathers as the fire cools, then rises, spreads and thins out by the end.
  const float life = lifetime > 0 ? mathf::Clamp01(age / lifetime) : 1;
  const std::size_t nSmoke = std::min(smoke.size(), kMaxPuffs);
  for (std::size_t i = 0; i < nSmoke; ++i) {
    MeshRenderer* r = smoke[i].get();
    if (!r) continue;
    const Puff& p = smoke_[i];
    // Each later puff climbs a fifth of smokeRise faster, which pulls the column apart: at 0.5,
    // puff 2 rises 0.7 a second.
    const float rise = smokeRise * (1 + 0.2f * static_cast<float>(i)) * age;
    r->transform().SetLocalPosition(p.start + Vector3(p.start.x * 0.4f * age, rise, p.start.z * 0.4f * age));
    const float size = p.size * (0.5f + 0.5f * fireGone) + smokeGrowth * age;
    r->transform().SetLocalScale(Vector3(size, size * 0.85f, size));
    Color c = p.color;
    // Reaches 0 exactly when age reaches lifetime, so the object is destroyed with no visible
    // smoke left to pop out.
    c.a *= fireGone * (1 - life);
    r->material.color = c;
  }
}

}  // namespace gh
