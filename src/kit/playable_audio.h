#pragma once
// A sound player in the world (interact kind AudioPlayer), such as the old radio: "PlaySound"
// puts one of its clips, picked at random, on its source. isPlaying mirrors the source every
// frame, so the raycaster does not restart a sound that still plays.

#include <vector>

#include "src/platform/audio.h"

namespace gh {

class ZUL_PlayableAudio : public Component {
 public:
  bool isPlaying = false;
  float AudioVolume = 1;
  Ref<AudioSource> SourceAudio;
  std::vector<ResourceRef> Sounds;

  void PlaySound();

  void Update() override;
  static void Reflect(ClassBuilder<ZUL_PlayableAudio>& c);
};

}  // namespace gh
