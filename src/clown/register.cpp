/*
 * Ties the clown-side component classes to text names in the registry passed in. Each name is a
 * separate string literal, so renaming a class leaves its registered name unchanged until the
 * literal is edited too.
 */
#include "src/clown/awareness_indicator.h"
#include "src/clown/chain_saw.h"
#include "src/clown/components.h"
#include "src/clown/death_look.h"
#include "src/clown/door_ai.h"
#include "src/clown/errands.h"
#include "src/clown/final_attack.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/clown/smooth_look_at.h"

namespace gh {

// A new clown component needs its own line here and its header included above, since the template
// argument names the class itself.
void RegisterClownComponents(ClassRegistry& registry) {
  registry.Register<SmoothLookAt>("SmoothLookAt");
  registry.Register<ChainSaw>("ChainSaw");
  registry.Register<FinalAttack>("FinalAttack");
  registry.Register<RayFindObjects>("RayFindObjects");
  registry.Register<RayofSight>("RayofSight");
  registry.Register<ScaryClownAI>("ScaryClownAI");
  registry.Register<AwarenessIndicator>("AwarenessIndicator");
  registry.Register<DeathLook>("DeathLook");
  registry.Register<DoorAI>("DoorAI");
  registry.Register<UponTrainCompletion>("UponTrainCompletion");
  registry.Register<UponTrainCompletionEnd>("UponTrainCompletionEnd");
  registry.Register<UponFinalInhallerPlaced>("UponFinalInhallerPlaced");
}

}  // namespace gh
