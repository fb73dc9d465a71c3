#pragma once
// A knock-over object (the hallway vase): it stands still until the player knocks it down,
// then falls; a crash harder than its strength plays its sound and alerts every clown. Each
// collision is judged anew, so a bounce can crash again.

#include "src/platform/audio.h"
#include "src/platform/engine.h"

namespace gh {

class Dropable : public Component {
 public:
  float strength = 10;  // the relative speed a collision must exceed to count as a crash
  Ref<AudioSource> audioSource;
  ResourceRef Clip;

  // Named message "InteractDropable": the player knocked it; it falls and can't be worked again.
  void InteractDropable();
  // The crash: its sound, and "Alert" to every clown.
  void crushObject();

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  static void Reflect(ClassBuilder<Dropable>& c);
};

}  // namespace gh
