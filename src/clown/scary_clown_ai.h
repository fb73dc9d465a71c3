#pragma once
// The clown's controller: locomotion on the navigation mesh, idle wandering between idle
// points, pursuit of the player, the search after losing the player, the final attack, the
// high-alert sounds and the neck's look target. Its sight lives in RayofSight.
//
// The clown's state is not one value; it follows from MoveToGO, the pending timed calls, the
// animation bool "LookArround", the alert flags and the two permission flags:
//   Waiting    no target, "GetBackToFarthestStartPoint" pending
//   Wandering  target an idle point, walking, stopping distance 2
//   Pursuing   target the player (high alert: running with the chase loop)
//   Searching  no target, looking around, "GetBackToFarthestStartPoint" pending for 5 s
//   On errand  target the train or the inhaler, sight and wandering off
//   Attacking  this component and the sight removed, agent stopped

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Animator;
class AudioSource;
class NavMeshAgent;
class RayofSight;
class SmoothLookAt;
class FinalAttack;

// What the clown is up to, as the player may be shown it.
enum class ClownAwareness { Wandering, Searching, Hunting };

class ScaryClownAI : public Component {
 public:
  Ref<Animator> ClownAnimator;
  Ref<NavMeshAgent> Agent;
  float RunSpeed = 2;
  float WalkSpeed = 1.75f;
  bool DoorInWay = false;
  float DoorOpenDuration = 0;
  bool AllMovementsPaused = false;
  float FlashSpeed = 10;
  float FlashFarDistance = 20;
  Ref<Transform> MoveToGO;
  Vector3 MoveToDestination;
  bool ShouldRunWhenFollowing = false;
  std::vector<Ref<GameObject>> IdleStartPositions;
  bool WalktoNearestPosition = false;
  float idleStaytime = 5;
  Ref<GameObject> InitialPosition;
  Ref<Transform> Player;
  Ref<RayofSight> Sight;
  bool StartWalkTowardsPlayer = false;
  ResourceRef SourceScareShotClip;
  ResourceRef SourceScareLoopClip;
  Ref<AudioSource> SourceScareShot;
  Ref<AudioSource> SourceScareLoop;
  bool FirstTimeAlertSound = false;
  Ref<GameObject> NeckDefaultLook;
  std::vector<Ref<GameObject>> LookArrounds;
  Ref<SmoothLookAt> Neck;
  bool isInHighAlertZone = false;
  bool isAllowedPlayerFollowAttack = true;
  Ref<GameObject> TrainDestination;
  Ref<GameObject> InhallerDestination;
  Ref<GameObject> MainDoor;  // the door the final key opens; handed over at spawn with the errands
  ResourceRef DeathSoundEffect;
  Ref<AudioSource> DeathAudioSource;
  bool TestTakePoisonedInhaller = false;
  Ref<GameObject> FinalKey;
  Ref<GameObject> DumeyKey;
  Ref<GameObject> InhallerInHand;
  Ref<GameObject> InhallerOnTable;
  Ref<FinalAttack> Attack;
  bool AllRandomMovementsAllowed = true;
  bool isInGhostMode = false;

  // --- Locomotion and wandering --------------------------------------------------------------
  void GetPlayer();
  void WalkTowards(Vector3 destination);
  void RunTowards(Vector3 destination);
  void FlashTowards(Vector3 destination);
  bool TestFlashTowards(Vector3 destination);
  void SyncAnimation();
  bool TestDestinationReach();
  // The idle point nearest to (nearflag) or farthest from `t`, `t` itself skipped; ties keep
  // the earlier entry. None for an empty list, or when `t` is the only entry.
  Ref<GameObject> GetNearestFarthestFrom(Ref<Transform> t, bool nearflag);
  void GetBackToFarthestStartPoint();
  void ChangeLookAt();
  void CancelLookArrount();

  // --- Sight-side operations -----------------------------------------------------------------
  void TestPlaySightAlertSound();
  void StopSightAlertSound();
  bool isLookingAtTarget();
  void StartLookingAtTarget();
  void StopLookingAtTarget();

  // --- Pursuit and attack --------------------------------------------------------------------
  void StartFollowPlayer();
  bool isFollowingPlayer();
  void StopFollowPlayer();
  void Alert();
  void GetBackToNormalToFollowAttack();
  void InitialteFinalAttack();
  void StopInitialteFinalAttack();
  void SetFinalAttack();

  // --- Errands -------------------------------------------------------------------------------
  void GoAndPlayWithTrain();
  // The clown at the train plays with it (its animation) until the errand ends or it leaves.
  void PlayWithTrain(bool playing);
  void GoAndTakeInhaller();
  void TakePoisenedInhaller();
  void EnableInhallerInHand();  // timed call
  void PLayDeathSound();        // timed call
  bool isOnErrand() const { return onErrand_; }
  void FaceErrand();  // turns a step toward the way its errand's destination marker faces
  bool isPoisoned() const { return poisoned_; }

  // Hunting while the player is its target, searching while it looks around for a player it
  // lost, else wandering (waiting, walking between idle points, on an errand).
  ClownAwareness awareness() const;

  // --- Doors ---------------------------------------------------------------------------------
  void DoorOpenedSuccesssfully();  // timed call
  void TestDoorInWay();
  void TestAllMovementsPause();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The door contact: a "DoorAI" volume in the way opens its door and the clown waits for it.
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder<ScaryClownAI>& c);

 private:
  void Steer(Vector3 destination, float speed, float angularSpeed);
  void SendOnErrand(Ref<GameObject> destination, std::string_view field, bool& reported);
  // An errand the navigation mesh cannot reach ends: the clown is back to normal and wanders.
  void GiveUpErrand();
  void SetAnimatorBool(int id, bool value);

  int speedParam_ = -1;  // animator parameter ids, looked up once
  int lookArroundParam_ = -1;
  int takingInhallerParam_ = -1;
  int playingWithTrainParam_ = -1;
  bool onErrand_ = false;    // sent on an errand and not yet back to normal
  bool poisoned_ = false;    // took the poisoned inhaler: final for the day
  bool searching_ = false;   // looking around for the player it lost
  bool steerPlanned_ = true;  // the last steering found a whole path to its destination
  bool reportedNoTrain_ = false;    // a missing destination is reported once
  bool reportedNoInhaler_ = false;
};

}  // namespace gh
