/*
 * Ties each movement component class to a string name in the class registry, one Register call per
 * class. Each string is spelled exactly like its C++ class, and no call uses another's result; a
 * further component needs its header included here and its own call.
 */
#include "src/movement/components.h"

#include "src/movement/camera_states.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/footsteps.h"
#include "src/movement/head_bob.h"
#include "src/movement/hiding.h"
#include "src/movement/mouse_look.h"
#include "src/movement/mouse_zoom.h"
#include "src/movement/stamina.h"

namespace gh {

void RegisterMovementComponents(ClassRegistry& registry) {
  registry.Register<FirstPersonController>("FirstPersonController");
  registry.Register<ZUL_Stamina>("ZUL_Stamina");
  registry.Register<ZUL_Footsteps>("ZUL_Footsteps");
  registry.Register<ZUL_Hiding>("ZUL_Hiding");
  registry.Register<ZUL_HidingZone>("ZUL_HidingZone");
  registry.Register<ZUL_MouseLook>("ZUL_MouseLook");
  registry.Register<ZUL_MouseZoom>("ZUL_MouseZoom");
  registry.Register<ZUL_CameraStates>("ZUL_CameraStates");
  registry.Register<HeadBobController>("HeadBobController");
}

}  // namespace gh
