/*
 * OpenDoor sends a closed door's object the PerformAction message under the id that Awake
 * interned, so Awake has to run before the first call.
 */
#include "src/clown/door_ai.h"

#include "src/kit/normal_door.h"

namespace gh {

void DoorAI::Reflect(ClassBuilder<DoorAI>& c) {
  c.field<&DoorAI::Door>("Door").method<&DoorAI::OpenDoor>("OpenDoor");
}

void DoorAI::Awake() { performAction_ = engine().registry().Intern("PerformAction"); }

bool DoorAI::OpenDoor() {
  ZUL_NormalDoor* door = Door.get();
  if (!door || door->IsOpen()) return false;
  engine().SendMessage(door->gameObject(), performAction_, nullptr, MessageScope::Object, false);
  return true;
}

}  // namespace gh
