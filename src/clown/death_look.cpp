#include "src/clown/death_look.h"

#include "src/clown/smooth_look_at.h"
#include "src/movement/mouse_look.h"

namespace gh {

void DeathLook::Reflect(ClassBuilder<DeathLook>& c) {
  c.field<&DeathLook::Mouse>("Mouse")
      .field<&DeathLook::DeathLookTargets>("DeathLookTargets")
      .method<&DeathLook::SetTargetAndStart>("SetTargetAndStart");
}

void DeathLook::SetTargetAndStart(Ref<GameObject> Target) {
  // The look controllers go first, so the dying player cannot turn the view away.
  for (const Ref<ZUL_MouseLook>& look : Mouse)
    if (ZUL_MouseLook* m = look.get()) engine().Destroy(*m);
  for (const Ref<SmoothLookAt>& part : DeathLookTargets)
    if (SmoothLookAt* s = part.get()) s->target = Target;
}

}  // namespace gh
