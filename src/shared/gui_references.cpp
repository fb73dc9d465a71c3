/*
 * Describes the HUD reference holder to the reflection system, pairing each of its fields with a
 * name spelled like the field.
 */
#include "src/shared/gui_references.h"

#include "src/platform/animation.h"
#include "src/platform/ui_components.h"

namespace gh {

void ZUL_GUIReferences::Reflect(ClassBuilder<ZUL_GUIReferences>& c) {
  // A reference added to the class needs its own entry here; the chain does not pick up members by
  // itself.
  c.field<&ZUL_GUIReferences::CameraGUI>("CameraGUI")
      .field<&ZUL_GUIReferences::DigitalCameraZoomLine>("DigitalCameraZoomLine")
      .field<&ZUL_GUIReferences::BrokenDigitalCameraGUI>("BrokenDigitalCameraGUI")
      .field<&ZUL_GUIReferences::DigitalCameraNightVisionLife>("DigitalCameraNightVisionLife")
      .field<&ZUL_GUIReferences::HealthIconAnimation>("HealthIconAnimation")
      .field<&ZUL_GUIReferences::HealthIndicator>("HealthIndicator")
      .field<&ZUL_GUIReferences::Crosshair>("Crosshair");
}

}  // namespace gh
