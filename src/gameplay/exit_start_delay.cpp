#include "src/gameplay/exit_start_delay.h"

#include "src/gameplay/delays.h"
#include "src/platform/animation.h"

namespace gh {

void ExitStartDelay::Start() {
  Anim = gameObject().GetComponent<Animator>();
  Invoke("StartAnim", UsableDelay(Delay));
}

void ExitStartDelay::StartAnim() {
  if (Animator* anim = Anim.get()) anim->SetBool("Start", true);
}

void ExitStartDelay::Reflect(ClassBuilder<ExitStartDelay>& c) {
  c.privateField<&ExitStartDelay::Anim>("Anim")
      .field<&ExitStartDelay::Delay>("Delay")
      .method<&ExitStartDelay::StartAnim>("StartAnim");
}

}  // namespace gh
