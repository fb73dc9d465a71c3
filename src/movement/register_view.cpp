/*
 * Adds four component classes to the registry the caller passes in, each under a string spelled
 * exactly like its C++ type name.
 */
#include "src/movement/camera_states.h"
#include "src/movement/components.h"
#include "src/movement/head_bob.h"
#include "src/movement/mouse_look.h"
#include "src/movement/mouse_zoom.h"

namespace gh {

void RegisterViewComponents(ClassRegistry& registry) {
  registry.Register<ZUL_MouseLook>("ZUL_MouseLook");
  registry.Register<ZUL_MouseZoom>("ZUL_MouseZoom");
  registry.Register<ZUL_CameraStates>("ZUL_CameraStates");
  registry.Register<HeadBobController>("HeadBobController");
}

}  // namespace gh
