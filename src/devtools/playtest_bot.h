#pragma once
// The playtest bot: a developer tool that plays the house through the player's own controls.
// It works a queue of steps, each "go to a goal and do something there": it walks the
// navigation mesh path to the goal with the move axes while the look axes turn the view toward
// the next corner, opens the hinged doors in its way, aims the view until the interaction ray
// targets the goal, and presses what a player presses (Interact, View). It never places or
// turns the player itself, so it meets what a player meets: a locked door, an item out of reach.
//
//   add Player PlaytestBot
//   call Player PlaytestBot.Do "Item_Flashlight" Take
//   call Player PlaytestBot.Type "Keypad" "52813"
//   until Player PlaytestBot.Busy == false max 60
//
// Each step logs "Bot: ACTION GOAL done" or "Bot: ACTION GOAL failed: REASON"; a failure drops
// the rest of the queue. Idle or failed, the bot lets go of every control it held. The reasons:
// "not found" or "inactive" (the goal, after WaitLimit), "gone" (it left before the step was
// through), "blocked by DOOR" (a locked, jammed or barricaded door on the way), "locked" or
// "jammed" (the door to open), "wrong code", "stuck" (StuckLimit seconds without getting on),
// "cannot aim at OBJECT", "no path", "unreachable", "out of reach", "not taken" (an item the
// inventory refused), and "not a door", "not a keypad", "no key KEY" for goals of the wrong kind.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/input.h"
#include "src/platform/physics.h"

namespace gh {

class Camera;
class ZUL_KeypadManager;
class ZUL_MouseLook;
class ZUL_NormalDoor;
class ZUL_RaycastManager;

class PlaytestBot : public Component {
 public:
  // What a step does at its goal. Reach: stand at it. Take: examine when the game asks for it,
  // then take it. Open: open a hinged door. Use: press Interact at it once. Type: key a code
  // into a keypad and submit it.
  enum class Action { Reach, Take, Open, Use, Type };
  // Where the running step is.
  enum class Phase { Idle, Find, Walk, Clear, Aim, Examine, Reveal, Taking, Swing, Pressed };

  float WaitLimit = 60;   // seconds a step waits for its goal to be there and active
  float StuckLimit = 4;   // seconds without progress before a step fails
  float TurnSpeed = 360;  // most degrees a second the bot turns the view
  bool Busy = false;      // steps remain or one runs
  int StepsDone = 0;
  std::string Failure;    // why the last step failed; empty while all is well

  // Queues a step at GOAL (an object name, "Root/Child" path, "#Tag" or "*Type"), resolved when
  // the step starts. False, with a log line and nothing queued, for an unknown action.
  bool Do(std::string goal, std::string action);
  // Queues keying `code` (digits) into the keypad at KEYPAD and submitting it.
  bool Type(std::string keypad, std::string code);
  // Drops the queue at once and lets go of the controls.
  void Stop();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<PlaytestBot>& c);

 private:
  struct Step {
    Action action;
    std::string goal;
    std::string code;
  };
  static constexpr int kMaxCorners = 32;
  static constexpr int kKeyCount = 12;  // Key0 to Key9, Clear, Submit

  void Queue(Step step);
  void Begin();
  void Finish();
  void Fail(std::string_view reason);
  void Enter(Phase phase);
  const Step& step() const { return queue_[current_]; }

  // The phases, one call a frame.
  void Find(float dt);
  void StartWalk();
  bool Plan();
  void Walk(float dt);
  void Arrive();
  void Clear(float dt);
  void Aim(float dt);
  void Act();
  void Swing();
  void AfterPress();

  // Reading the world as the player sees it.
  Vector3 Feet() const { return transform().position(); }
  Vector3 Eye() const;
  bool InReach() const;
  bool Visible(const GameObject& target, Vector3 point) const;
  bool OnTarget() const;
  bool Own(const Collider& c) const;
  ZUL_NormalDoor* DoorAhead(Vector3 feet, bool* barricaded) const;
  struct Leaf {
    Vector3 middle;  // of the door's collider
    Vector3 hinge;   // on the floor
    Vector3 half;    // hinge to the middle, across the floor
    float sweep = 0;  // degrees it turns about the vertical to open
    bool turnsAboutUpright = false;  // a door that swings across the floor, not a lid
  };
  static Leaf LeafOf(const ZUL_NormalDoor& door);
  Vector3 DoorAimPoint(const ZUL_NormalDoor& door) const;
  bool InSwing(const ZUL_NormalDoor& door, Vector3 feet) const;
  float PathLeft(Vector3 feet) const;
  std::size_t KeyIndex(int at) const;
  GameObject* KeyAt(int at) const;

  // Working the controls.
  void Move(Vector3 direction);
  float Turn(float yaw, float pitch, float dt);  // the larger angle still to turn, degrees
  float LookAt(Vector3 point, float dt);
  void HoldStill();
  void Press(VirtualButton& button);
  bool CanPress() const;
  bool PressSeen() const;
  void ReleaseControls();
  // False once the step failed for want of progress.
  bool Progress(float left, float dt);

  std::vector<Step> queue_;
  std::size_t current_ = 0;
  Phase phase_ = Phase::Idle;
  float phaseTime_ = 0;
  float waited_ = 0;
  float lookupIn_ = 0;
  float best_ = 0;     // the least distance still to go so far in this phase
  float stalled_ = 0;  // seconds since it last shrank

  Ref<GameObject> goal_;
  Ref<GameObject> aimAt_;          // what the interaction ray must target
  Ref<ZUL_NormalDoor> door_;       // the door being opened: the goal, or one on the way
  bool doorOnTheWay_ = false;
  Ref<ZUL_KeypadManager> keypad_;
  std::array<Ref<GameObject>, kKeyCount> keys_;
  int keyAt_ = 0;                  // the code's digit being keyed; -1 clears first, the code's length submits
  float reach_ = 0;

  Vector3 destination_;
  std::array<Vector3, kMaxCorners> corners_;
  int cornerCount_ = 0;
  int corner_ = 0;
  bool partial_ = false;           // the path ends short of the destination
  bool replanned_ = false;         // planned again where the path ran out

  Ref<ZUL_RaycastManager> ray_;
  Ref<Camera> camera_;
  Ref<ZUL_MouseLook> yawLook_, pitchLook_;
  Ref<CharacterController> body_;
  InputRig::Control horizontal_, vertical_, mouseX_, mouseY_;
  VirtualButton interact_, view_;
  std::int64_t pressedFrame_ = -2;
  bool steering_ = false;          // the axes carry the bot's values
  mutable std::array<RaycastHit, 8> hits_;
};

template <>
struct EnumTraits<PlaytestBot::Phase> {
  static const EnumInfo& Info();
};

}  // namespace gh
