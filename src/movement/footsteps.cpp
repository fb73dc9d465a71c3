#include "src/movement/footsteps.h"

#include "src/movement/first_person_controller.h"
#include "src/movement/hiding.h"

namespace gh {

void ZUL_Footsteps::Reflect(ClassBuilder<ZUL_Footsteps>& c) {
  using S = ZUL_Footsteps;
  c.field<&S::GroundTypes>("GroundTypes")
      .privateField<&S::FPC>("FPC")
      .field<&S::currentGround>("currentGround")
      .privateField<&S::typeGround>("typeGround")
      .field<&S::crouchVolume>("crouchVolume")
      .field<&S::notCrouchVolume>("notCrouchVolume");
}

void ZUL_Footsteps::Start() {
  FPC = gameObject().GetComponent<FirstPersonController>();
  hiding_ = gameObject().GetComponent<ZUL_Hiding>();
}

void ZUL_Footsteps::OnControllerColliderHit(const ControllerColliderHit& hit) {
  if (!hit.gameObject) return;
  const std::string& tag = hit.gameObject->tag();
  // Every match applies in list order, so the last one wins.
  for (const GroundType& g : GroundTypes)
    if (g.name == tag) setGroundType(g);
}

void ZUL_Footsteps::setGroundType(const GroundType& g) {
  // Copying the same ground again reuses the strings' storage: no allocation per contact.
  if (&g != &typeGround) typeGround = g;
  hasGround_ = true;
  if (currentGround == typeGround.name) return;
  if (FirstPersonController* controller = FPC.get()) {
    controller->m_FootstepSounds = typeGround.footstepsounds;
    controller->m_WalkSpeed = typeGround.walkSpeed;
    controller->m_RunSpeed = typeGround.runSpeed;
  }
  currentGround = typeGround.name;
}

void ZUL_Footsteps::Update() {
  FirstPersonController* controller = FPC.get();
  if (!hasGround_ || !controller) return;
  const bool hiding = hiding_ && hiding_->Hiding;
  // The ground may bar running; it never lifts the controller's own bar (exhaustion, walking
  // backwards), which it computed earlier in the frame.
  if (!controller->m_onLadder && !controller->falling && !controller->crouching && !hiding)
    controller->m_CanRun = controller->m_CanRun && typeGround.canRunHere;
  else
    controller->m_CanRun = false;
}

}  // namespace gh
