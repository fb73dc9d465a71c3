/*
 * Keeps an on-screen marker over an object in the world. Each Update projects the target's
 * position plus an offset through the main camera, sets the marker's opacity from distance and
 * depth, can hold it inside a screen border, and converts the pixel position into canvas units.
 * Awake and Start gather the components and the camera it needs. The marker's life is tied to its
 * target: once currentTarget is empty, it destroys its own object.
 */
#include "src/kit/gui_locator.h"

#include <cmath>

#include "src/platform/ui.h"
#include "src/shared/game_modes.h"

namespace gh {

// Returns pixels counted from the lower left, with the depth along the view in z. With a field of
// view of 90 on a 1000 by 500 screen, a point at (2, 1, 4) in camera axes gives 0.25 on both axes,
// so (625, 312.5, 4). Behind the camera the negative depth mirrors x and y, so callers must check
// z.
Vector3 WorldToScreenPoint(const Camera& camera, Vector3 world, float width, float height) {
  const Transform& t = camera.transform();
  const Vector3 local = t.InverseTransformDirection(world - t.position());
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * mathf::kDeg2Rad);
  const float aspect = height > 0 ? width / height : 1.0f;
  // A point in the camera's own plane has no screen position: it is kept at the centre.
  const float z = local.z;
  const float w = std::fabs(z) > 1e-6f ? z : 1e-6f;
  const float ndcX = local.x / (w * tanHalf * aspect);
  const float ndcY = local.y / (w * tanHalf);
  return {(ndcX + 1) * 0.5f * width, (ndcY + 1) * 0.5f * height, z};
}

void ZUL_GUILocator::Reflect(ClassBuilder<ZUL_GUILocator>& c) {
  using T = ZUL_GUILocator;
  c.privateField<&T::myRectTransform>("myRectTransform").privateField<&T::mainCamera>("mainCamera")
      .privateField<&T::alpha>("alpha").field<&T::currentTarget>("currentTarget")
      .field<&T::clampToScreen>("clampToScreen").field<&T::threshold>("threshold").field<&T::offset>("offset")
      .field<&T::DistanceToShow>("DistanceToShow").privateField<&T::distance>("distance")
      .privateField<&T::clampBorderSize>("clampBorderSize").method<&T::GetPlayer>("GetPlayer");
}

void ZUL_GUILocator::GetPlayer() {
  if (GameObject* o = engine().FindWithTag("MainCamera"))
    if (Camera* cam = o->GetComponent<Camera>()) mainCamera = cam;
}

void ZUL_GUILocator::Awake() {
  myRectTransform = gameObject().GetComponent<RectTransform>();
  image_ = gameObject().GetComponent<Image>();
  group_ = gameObject().GetComponent<CanvasGroup>();
  ui_ = engine().services().ui;
  GetPlayer();
}

void ZUL_GUILocator::Start() {
  canvas_ = gameObject().GetComponentInParent<Canvas>();
  // The player, and with it the main camera, may be made after the marker woke.
  if (!mainCamera) GetPlayer();
}

void ZUL_GUILocator::Update() {
  // currentTarget must be set before the first Update, or the marker removes itself at once.
  ZUL_InteractObject* target = currentTarget.get();
  if (!target) {
    engine().Destroy(gameObject());
    return;
  }
  const Camera* cam = mainCamera.get();
  if (!cam) return;
  const Vector3 targetPos = target->transform().position();
  // Measured to the target itself; `offset` shifts only the place where the marker is drawn.
  distance = Vector3::Distance(cam->transform().position(), targetPos);
  const float width = ui_ ? static_cast<float>(ui_->screenWidth()) : 0.0f;
  const float height = ui_ ? static_cast<float>(ui_->screenHeight()) : 0.0f;
  const Vector3 p = WorldToScreenPoint(*cam, targetPos + offset, width, height);

  const bool shown = distance <= DistanceToShow && !modes::ExaminingObject;
  // Opacity grows with depth up to threshold; behind the camera the marker is clear.
  const float depthAlpha = threshold > 0 ? mathf::Clamp01(p.z / threshold) : (p.z > 0 ? 1.0f : 0.0f);
  Image* image = image_.get();
  if (image) {
    image->SetEnabled(shown);
    // The colour is copied and only its opacity replaced, so the image keeps its tint.
    alpha = image->color;
    alpha.a = depthAlpha;
    image->color = alpha;
  }
  if (CanvasGroup* group = group_.get()) {
    // The group is not disabled like the image, so being hidden has to go into its opacity.
    const float a = shown ? depthAlpha : 0.0f;
    if (group->alpha() != a) group->SetAlpha(a);
  }

  Vector2 at{p.x, p.y};
  if (clampToScreen) {
    // Uses the same border on both sides, so a target off to the side leaves its marker at the
    // screen's edge.
    at.x = mathf::Clamp(at.x, clampBorderSize.x, width - clampBorderSize.x);
    at.y = mathf::Clamp(at.y, clampBorderSize.y, height - clampBorderSize.y);
  }
  screenPoint_ = at;
  if (RectTransform* rt = myRectTransform.get()) {
    const float scale = canvas_ ? canvas_->ScaleFor({width, height}) : 1.0f;
    // The pivot's reference point between the anchors, in the screen-filling parent's units.
    const Vector2 parent{width / scale, height / scale};
    const Vector2 ref{(rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x) * parent.x,
                      (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y) * parent.y};
    // anchoredPosition counts from the anchor reference, not from the corner. On a 1600 by 900
    // screen at scale 2 the parent is 800 by 450; with centred anchors the reference is (400,
    // 225), so pixel (1200, 450) becomes (200, 0).
    rt->anchoredPosition = Vector2{at.x / scale - ref.x, at.y / scale - ref.y};
  }
}

}  // namespace gh
