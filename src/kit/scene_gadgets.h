#pragma once
// Small scene gadgets: objects switched on once before the first frame, a laser line that ends
// where its beam meets something, and a light switched with the F key.

#include <vector>

#include "src/platform/engine.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_ActiveOnStart : public Component {
 public:
  std::vector<Ref<GameObject>> ToActiveObjects;

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_ActiveOnStart>& c);
};

// Draws its line renderer from itself along its forward to the first thing hit (5000 units
// ahead when nothing is).
class Laser : public Component {
 public:
  static constexpr float kMissLength = 5000;

  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<Laser>& c);

 private:
  Ref<LineRenderer> lr;
};

// The light on its object flips on and off with the F key.
class flashLight : public Component {
 public:
  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<flashLight>& c);

 private:
  Ref<Light> fL;
  InputRig::Control key_;
};

}  // namespace gh
