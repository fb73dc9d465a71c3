#pragma once
// A world for the kit's world systems: the game fixture with a probe that records what a blast,
// a scare or a crash sends (damage, shake, "Alert"), and helpers that place probed colliders.

#include <string>
#include <vector>

#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "tests/game_fixture.h"

namespace gh::test {

// Records every damage, shake and alert message its object receives, in order.
class WorldProbe : public Component {
 public:
  struct Got {
    std::string message;
    float value = 0;
  };
  std::vector<Got> got;
  int alerts = 0;

  void TakeDamage(float v) { got.push_back({"TakeDamage", v}); }
  void applyDamageExplosive(float v) { got.push_back({"applyDamageExplosive", v}); }
  void applyDamage(float v) { got.push_back({"applyDamage", v}); }
  void Shake(float v) { got.push_back({"Shake", v}); }
  void Alert() { ++alerts; }
  // The value of the first message of that name, or -1 when none came.
  float First(std::string_view message) const {
    for (const Got& g : got)
      if (g.message == message) return g.value;
    return -1;
  }
  int Count(std::string_view message) const {
    int n = 0;
    for (const Got& g : got) n += g.message == message;
    return n;
  }

  static void Reflect(ClassBuilder<WorldProbe>& c) {
    c.method<&WorldProbe::TakeDamage>("TakeDamage").method<&WorldProbe::applyDamageExplosive>("applyDamageExplosive")
        .method<&WorldProbe::applyDamage>("applyDamage").method<&WorldProbe::Shake>("Shake")
        .method<&WorldProbe::Alert>("Alert");
  }
};

class WorldTest : public GameTest {
 public:
  WorldTest() { registry.Register<WorldProbe>("WorldProbe"); }

  // A probed unit box at `position` (its near face half a unit closer than its centre).
  WorldProbe& ProbeBox(std::string name, Vector3 position, Vector3 size = Vector3::one()) {
    GameObject& o = Make(std::move(name));
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = size;
    return o.AddComponent<WorldProbe>();
  }
  // A listener for "Alert", standing for a clown, far from everything.
  WorldProbe& Clown() {
    GameObject& o = Make("ClownEnemy");
    o.transform().SetPosition(Vector3(100, 0, 100));
    return o.AddComponent<WorldProbe>();
  }
  GameObject& Floor() {
    GameObject& o = Make("Floor");
    o.transform().SetPosition(Vector3(0, -0.5f, 0));
    o.AddComponent<BoxCollider>().size = Vector3(20, 1, 20);
    return o;
  }
  GameObject* SpawnAt(std::string_view tmpl, Vector3 position) {
    std::string error;
    GameObject* o = engine->Spawn(TemplateRef{std::string(tmpl)}, nullptr, &error);
    EXPECT_NE(o, nullptr) << error;
    if (o) o->transform().SetPosition(position);
    return o;
  }
  int CountNamed(std::string_view name) const {
    int n = 0;
    engine->ForEachObject([&](GameObject& o) {
      n += o.name() == name && !o.destroyed();
      return true;
    });
    return n;
  }
};

}  // namespace gh::test
