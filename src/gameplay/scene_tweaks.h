#pragma once
// Small scene helpers that each tune one thing once or every frame: a random sound that
// removes its object when done, a panel that lets touches through while fully transparent,
// the level number label, one clip's playback speed, and a steady turn around a point.

#include <string>
#include <vector>

#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

// Plays one clip of `sounds`, picked uniformly, on the audio source of its own object, and
// removes its object after the clip's length in game time.
class RandomSound : public Component {
 public:
  std::vector<ResourceRef> sounds;

  void Awake() override;
  void Start() override;

  static void Reflect(ClassBuilder<RandomSound>& c);

 private:
  Ref<AudioSource> aSource;
};

// The canvas group on its own object blocks pointer input exactly while its alpha is not 0.
class DisableWhenInvisible : public Component {
 public:
  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<DisableWhenInvisible>& c);

 private:
  Ref<CanvasGroup> Group;
};

// Writes LevelPrefix and the number of the level being played into the label on its own
// object, once before its first frame. The number is the one on the level's selection button:
// the stored 0-based "SelectedLevel" plus one.
class RefreshLevelNoOnStart : public Component {
 public:
  std::string LevelPrefix = "Level ";

  void Start() override;

  static void Reflect(ClassBuilder<RefreshLevelNoOnStart>& c);

 private:
  Ref<gh::Text> Label;
};

// Sets the playback speed of the clip clipName in the clip player on its own object, once.
class animSpeed : public Component {
 public:
  float speed = 0.2f;
  std::string clipName;

  void Start() override;

  static void Reflect(ClassBuilder<animSpeed>& c);
};

// Turns its object (position and orientation) about the vertical axis through TargetPos at
// Speed degrees per second of game time.
class CamRotat : public Component {
 public:
  float Speed = 7.5f;
  Ref<Transform> TargetPos;

  void Update() override;

  static void Reflect(ClassBuilder<CamRotat>& c);
};

}  // namespace gh
