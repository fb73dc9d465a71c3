#pragma once
// The scene's holder of HUD references (one per scene). Others find it in the scene and read
// the element they need: the health icon and indicator, the video camera overlay, the crosshair.

#include "src/platform/engine.h"

namespace gh {

class Slider;
class Image;
class Animator;

class ZUL_GUIReferences : public Component {
 public:
  Ref<GameObject> CameraGUI;
  Ref<Slider> DigitalCameraZoomLine;
  Ref<GameObject> BrokenDigitalCameraGUI;
  Ref<Image> DigitalCameraNightVisionLife;
  Ref<Animator> HealthIconAnimation;
  Ref<GameObject> HealthIndicator;  // carries the Image whose fill shows the health
  Ref<GameObject> Crosshair;

  static void Reflect(ClassBuilder<ZUL_GUIReferences>& c);
};

}  // namespace gh
