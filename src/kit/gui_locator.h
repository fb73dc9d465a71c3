#pragma once
// A screen marker that follows an interactable object: it sits over the object's position on
// screen, fades in with depth, shows only within DistanceToShow of the camera and not while an
// object is examined, and goes away with its object. A canvas group on the marker's own object
// follows the same rule, so a marker with a label (a code read off a display) hides as a whole.
//
// The marker is a rectangle of a screen-filling parent (the HUD canvas or a panel that fills
// it), so a point on the screen maps to its anchored position by the canvas's scale alone.

#include "src/kit/interact_object.h"
#include "src/platform/render.h"

namespace gh {

class Canvas;
class CanvasGroup;
class Image;
class Interface;
class RectTransform;

// `world` on the screen of `camera` (the screen `width` x `height` pixels): x and y in pixels
// from the bottom-left corner, z the depth along the camera's forward in world units (negative
// behind it, where x and y are mirrored).
Vector3 WorldToScreenPoint(const Camera& camera, Vector3 world, float width, float height);

class ZUL_GUILocator : public Component {
 public:
  Ref<ZUL_InteractObject> currentTarget;
  bool clampToScreen = true;
  float threshold = 10;       // depth at which the marker is fully opaque
  Vector3 offset;             // from the target's position, in the world
  float DistanceToShow = 4;   // largest camera distance at which it shows

  // Takes the main camera again (a new player brings a new one).
  void GetPlayer();
  // The marker's point on the screen in pixels, as of the last frame.
  Vector2 screenPoint() const { return screenPoint_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_GUILocator>& c);

 private:
  Ref<RectTransform> myRectTransform;
  Ref<Camera> mainCamera;
  Color alpha = Color::white();
  float distance = 0;
  Vector2 clampBorderSize{0, 0};
  Ref<Image> image_;
  Ref<CanvasGroup> group_;
  Ref<Canvas> canvas_;
  Interface* ui_ = nullptr;
  Vector2 screenPoint_{0, 0};
};

}  // namespace gh
