#pragma once
// What the four hand-held items (flashlight, melee weapon, shotgun, firegun) share: the record
// of their arms' clips, and the take-out and put-away the hand-held items manager asks of them.

#include <string>
#include <string_view>

#include "src/kit/item_helpers.h"
#include "src/platform/animation.h"
#include "src/platform/engine.h"

namespace gh {

// The arms' animation player with the walk, run, idle, draw and undraw clips and their flags.
// An item's own record adds its other clips; the player keeps the field name its content uses.
struct ArmClips {
  Ref<Animation> arms;
  bool state_Walk = false, state_Run = false, state_Idle = false, state_Draw = false, state_Undraw = false;
  std::string anim_Walk = "Walk", anim_Run = "Run", anim_Idle = "Idle", anim_Draw = "Draw", anim_Undraw = "Undraw";

  // The walk, run and idle loops as handles, for the frame.
  void NameLoops(ArmLoops& loops) const { loops.Name(anim_Walk, anim_Run, anim_Idle); }
  // The walk, run and idle flags for the motion `m`; all off when `on` is false.
  void FollowMotion(ArmMotion m, bool on = true) {
    state_Walk = on && m == ArmMotion::Walk;
    state_Run = on && m == ArmMotion::Run;
    state_Idle = on && m == ArmMotion::Idle;
  }

  // The shared part of a record's table, with the player named `armsName`.
  template <class T>
  static void ReflectShared(StructBuilder<T>& s, std::string_view armsName) {
    s.template field<&T::arms>(armsName)
        .template field<&T::state_Walk>("state_Walk").template field<&T::state_Run>("state_Run")
        .template field<&T::state_Idle>("state_Idle").template field<&T::state_Draw>("state_Draw")
        .template field<&T::state_Undraw>("state_Undraw")
        .template field<&T::anim_Walk>("anim_Walk").template field<&T::anim_Run>("anim_Run")
        .template field<&T::anim_Idle>("anim_Idle").template field<&T::anim_Draw>("anim_Draw")
        .template field<&T::anim_Undraw>("anim_Undraw");
  }
};

// A hand-held item: the manager starts its take-out and put-away and waits their lengths.
class HandheldItem : public Component {
 public:
  virtual void TakeOut() = 0;
  virtual void PutAway() = 0;
  // The draw clip's length as the arms' player has it (0 without the player or the clip).
  float TakeOutSeconds();
  // The undraw clip's length, from the clip content when the arms' player has not read it.
  float PutAwaySeconds();

  // The item's own arm-clip record.
  virtual ArmClips& Clips() = 0;
};

}  // namespace gh
