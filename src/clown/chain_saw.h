#pragma once
// The clown's chainsaw: start-up, running loop and shut-down sounds, the "On" animation
// parameter, and a put-away state in which it ignores On and Off.

#include "src/platform/engine.h"

namespace gh {

class Animator;
class AudioSource;

class ChainSaw : public Component {
 public:
  Ref<Animator> SawAnimator;  // bound at start to the saw object's own
  Ref<AudioSource> ChainSawStartAudio;
  Ref<AudioSource> ChainSawLoopAudio;
  Ref<AudioSource> ChainSawStopAudio;
  bool isOn = false;
  bool isDisabled = false;

  void On();
  void Off();
  void Disable();
  void ReEnable();
  void ToggleChainSaw();
  void Loop();      // timed call, 1 s after On
  void StopLoop();  // timed call, 0.5 s after Off

  void Start() override;

  static void Reflect(ClassBuilder<ChainSaw>& c);

 private:
  void SetOnParameter(bool on);
};

}  // namespace gh
