#pragma once
// Ground types: the tag of the surface underfoot picks the step sounds, the walking and
// running speeds and whether running is allowed there.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/physics.h"

namespace gh {

class FirstPersonController;
class ZUL_Hiding;

// One kind of floor; `name` is the tag its surfaces carry.
struct GroundType {
  static constexpr std::string_view kTypeName = "GroundType";
  std::string name;
  std::vector<ResourceRef> footstepsounds;
  float walkSpeed = 5;
  float runSpeed = 10;
  bool canRunHere = false;

  static void Reflect(StructBuilder<GroundType>& s) {
    s.field<&GroundType::name>("name")
        .field<&GroundType::footstepsounds>("footstepsounds")
        .field<&GroundType::walkSpeed>("walkSpeed")
        .field<&GroundType::runSpeed>("runSpeed")
        .field<&GroundType::canRunHere>("canRunHere");
  }
};

class ZUL_Footsteps : public Component {
 public:
  std::vector<GroundType> GroundTypes;

 private:
  Ref<FirstPersonController> FPC;

 public:
  std::string currentGround;

 private:
  GroundType typeGround;  // the ground type last touched (valid once hasGround_)

 public:
  float crouchVolume = 0.6f;
  float notCrouchVolume = 1;

  // Makes `g` the ground in effect; the controller's sounds and speeds change only when the
  // ground's name differs from the current one.
  void setGroundType(const GroundType& g);
  bool hasGround() const { return hasGround_; }
  // Whether the ground in effect lets the player run (true until a ground is known).
  bool RunAllowedHere() const { return !hasGround_ || typeGround.canRunHere; }
  const GroundType& lastGround() const { return typeGround; }

  void Start() override;
  void Update() override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;
  static void Reflect(ClassBuilder<ZUL_Footsteps>& c);

 private:
  bool hasGround_ = false;
  Ref<ZUL_Hiding> hiding_;
};

}  // namespace gh
