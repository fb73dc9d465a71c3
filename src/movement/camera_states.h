#pragma once
// Tells the head bob whether the player stands, walks or runs, from the movement controller.

#include "src/platform/engine.h"

namespace gh {

class FirstPersonController;
class CharacterController;
class HeadBobController;

class ZUL_CameraStates : public Component {
 public:
  Ref<HeadBobController> _HeadBobController;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  void Busy(bool value) { busy = value; }
  // Named message: a new player exists; bind its controller again.
  void GetPlayer();

  static void Reflect(ClassBuilder<ZUL_CameraStates>& c);

 private:
  void Bind();

  Ref<FirstPersonController> Player;  // the controller of the object named "Player"
  bool busy = false;

  Ref<CharacterController> body_;  // the character controller beside `Player`
};

}  // namespace gh
