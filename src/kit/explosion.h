#pragma once
// One blast, shared by the clock bomb, the timed bomb and the exploding barrel: damage that
// falls off with distance to everything in its radius, a push to the rigid bodies there,
// "Shake" to what shakes, "Alert" to the clowns, and an effect (flash, fireball, smoke and the
// bang's sound) left where it went off. The effect animates itself and goes when done.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/render.h"

namespace gh {

class Collider;

// What a timed bomb or a barrel blows with. The clock bomb keeps the same values in its own
// fields.
struct ExplosionSettings {
  static constexpr std::string_view kTypeName = "ExplosionSettings";
  float radius = 5;           // reach of damage and push
  float damage = 100;         // at the centre
  float force = 200;          // push strength
  float upwardsModifier = 3;  // lifts the push
  float shake = 1;            // sent with "Shake" to what is hit
  TemplateRef effect;         // created at the blast
  bool alertClowns = true;    // the bang is heard
  static void Reflect(StructBuilder<ExplosionSettings>& s);
};

// Damage `distance` from the centre: all of it at the centre, falling linearly to nothing at
// the radius and beyond.
float ExplosionDamageAt(float distance, float radius, float damage);

// The messages a blast sends, interned once by the component that owns the blast.
struct ExplosionMessages {
  MessageId takeDamage = -1, applyDamageExplosive = -1, applyDamage = -1, shake = -1;
  void Intern(ClassRegistry& names);
};

// The colliders a blast reaches, held by its owner so that a blast allocates nothing.
using ExplosionBuffer = std::array<Collider*, 64>;

// Blows at `position`. Every object with a collider in the sphere gets, once, at the distance
// of its collider nearest the centre, "TakeDamage", "applyDamageExplosive" and "applyDamage"
// with the damage and "Shake" with the shake value, in that order and no receiver required
// (an object with several colliders is one thing hit once). Then the sphere is asked again
// (a receiver may have moved or removed things) and every rigid body in it is pushed once.
// The effect is created at `position` and `rotation`, and the clowns hear it. Returns the
// number of objects hit.
int Explode(Engine& engine, Vector3 position, Quaternion rotation, const ExplosionSettings& settings,
            const ExplosionMessages& messages, ExplosionBuffer& buffer);

// The explosion's look, on the effect template's root: a flash light that dies away fast, a
// cluster of fire puffs that burst outward one after another, swell, cool from yellow to dull
// red and thin out, then smoke puffs that gather as the fire goes, rise and spread; the object
// removes itself after `lifetime`. The bang is the template's own audio source playing on
// activation. Each puff is posed from where the template placed it (its direction and size).
class ZUL_ExplosionEffect : public Component {
 public:
  Ref<Light> flash;
  std::vector<Ref<MeshRenderer>> fire;
  std::vector<Ref<MeshRenderer>> smoke;
  float burst = 1.2f;         // how far the fire puffs fly out, times where they were placed
  float growTime = 0.12f;     // seconds a fire puff takes to swell
  float fadeTime = 0.6f;      // seconds it takes to cool and fade after swelling
  float stagger = 0.03f;      // seconds between one fire puff and the next
  float flashTime = 0.45f;    // seconds the light takes to die away
  float smokeRise = 0.5f;     // metres a second
  float smokeGrowth = 0.45f;  // diameter gained a second
  float lifetime = 3.5f;
  float age = 0;

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_ExplosionEffect>& c);

 private:
  static constexpr std::size_t kMaxPuffs = 16;
  struct Puff {
    Vector3 start;
    float size = 0;
    Color color, glow;
  };
  // Where the template placed each puff, its size and its colours.
  static void Remember(const std::vector<Ref<MeshRenderer>>& renderers, std::span<Puff> puffs);
  void Pose();  // everything as it looks at `age`
  float flashIntensity_ = 0;
  std::array<Puff, kMaxPuffs> fire_{};
  std::array<Puff, kMaxPuffs> smoke_{};
};

}  // namespace gh
