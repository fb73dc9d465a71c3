#include "src/frontend/ui_fade.h"

#include "src/platform/ui_components.h"

namespace gh {

void ZUL_UIFade::Reflect(ClassBuilder<ZUL_UIFade>& c) {
  c.privateField<&ZUL_UIFade::Canvas_Group>("Canvas_Group")
      .field<&ZUL_UIFade::TextIn>("TextIn")
      .field<&ZUL_UIFade::TextOut>("TextOut")
      .method<&ZUL_UIFade::FadeIn>("FadeIn")
      .method<&ZUL_UIFade::FadeOut>("FadeOut");
}

void ZUL_UIFade::FadeIn() {
  TextIn = true;
  TextOut = false;
}

void ZUL_UIFade::FadeOut() {
  TextIn = false;
  TextOut = true;
}

void ZUL_UIFade::Start() { Canvas_Group = gameObject().GetComponent<CanvasGroup>(); }

void ZUL_UIFade::Update() {
  CanvasGroup* group = Canvas_Group.get();
  if (!group) return;
  // Both flags hold the panel where it is. Applied one after the other, the group's clamp
  // would eat the rise at full opacity and let the fall through, so a held opaque panel
  // would sink by a frame's step.
  if (TextIn == TextOut) return;
  const float step = kRate * engine().time().deltaTime();
  group->SetAlpha(group->alpha() + (TextIn ? step : -step));
}

}  // namespace gh
