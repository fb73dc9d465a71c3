#pragma once
// The player's stamina: running and jumping spend it, rest restores it; an on-screen bar shows
// it while it is being spent and a breathing loop grows louder as it runs low.

#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class FirstPersonController;
class CanvasGroup;

class ZUL_Stamina : public Component {
 public:
  float speedDecrease = 10;  // spent per second of running
  float speedIncrease = 5;   // regained per second (twice per frame at rest)
  float stamina = 0;         // 0..100
  float readyToRun = 20;     // an exhausted player runs again above this
  float StaminaToJump = 10;

 private:
  Ref<GameObject> BarRect;  // "_Stamina"
  bool busy = false;

 public:
  ResourceRef BreathSound;
  Ref<AudioSource> Breath_AudioSource;
  bool canJump = false;  // stamina is at least 15

 private:
  bool jumped = false;
  bool melee = false;

 public:
  bool restoringStamina = false;

 private:
  Ref<FirstPersonController> fpc;

 public:
  // Set while another part of the game holds the player: spending freezes, the bar hides.
  void Busy(bool value) { busy = value; }
  // Keeps the bar visible for a second after a melee swing.
  void Melee();
  bool isBusy() const { return busy; }
  bool hasJumped() const { return jumped; }

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_Stamina>& c);

 private:
  Sequence JumpedFor(float seconds);
  Sequence MeleeFor(float seconds);
  Sequence Restore();

  InputRig::Control jump_;
  Ref<CanvasGroup> barGroup_;  // on BarRect or a parent
  SequenceHandle jumpedSeq_, meleeSeq_, restoreSeq_;
};

}  // namespace gh
