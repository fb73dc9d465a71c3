#pragma once
// The clown's side of a hinged door: a trigger volume named "DoorAI" on each side of the door.
// The clown walking into one asks it to open the door; an open door (or one swinging open) is
// left alone. The lock state is not looked at: the clown opens locked and jammed doors too.

#include "src/platform/engine.h"

namespace gh {

class ZUL_NormalDoor;

class DoorAI : public Component {
 public:
  Ref<ZUL_NormalDoor> Door;

  // True when it swung the door open (the clown then waits for the swing).
  bool OpenDoor();

  void Awake() override;
  static void Reflect(ClassBuilder<DoorAI>& c);

 private:
  MessageId performAction_ = -1;
};

}  // namespace gh
