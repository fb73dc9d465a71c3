/*
 * Drives the clown frame by frame: Update applies the door pause, steers toward MoveToGO, tests
 * for arrival and decides what the arrival means. Pursuit, wandering and errands share that one
 * target and differ in stopping distance, permission flags and timed calls, so whichever takes
 * over must cancel what the last one left pending. Start must come first, because it fetches the
 * agent, animator and parameter ids the rest relies on. The final attack ends the cycle by
 * destroying this component.
 */
#include "src/clown/scary_clown_ai.h"

#include <utility>

#include "src/clown/chain_saw.h"
#include "src/clown/door_ai.h"
#include "src/clown/final_attack.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/smooth_look_at.h"
#include "src/kit/inventory_item.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/navigation.h"

namespace gh {

namespace {
// Timed calls name their method as text, and these strings equal the names given in Reflect. The
// same constant serves Invoke, IsInvoking and CancelInvoke, so a pending call is found again by
// its exact text.
constexpr std::string_view kWander = "GetBackToFarthestStartPoint";
constexpr std::string_view kLookAround = "ChangeLookAt";
constexpr float kWalkTurn = 120;   // degrees per second
constexpr float kRunTurn = 140;
constexpr float kFlashTurn = 600;
constexpr float kAlreadyThere = 3.0f;     // an idle point closer than this is not worth the walk
// Stopping distances, which TestDestinationReach reads back from the agent to judge arrival. The
// wander value of 2 lies below kAlreadyThere at 3: a clown that halted within 2 of an idle point
// finds that point "already there" on its next pick and chooses another.
constexpr float kWanderStop = 2;
constexpr float kPursuitStop = 0.5f;
constexpr float kErrandStop = 1;
// With a look-around period of 2, a search turns the neck at 0, 2 and 4 seconds before the wander
// call ends it at 5.
constexpr float kSearchSeconds = 5;
constexpr float kLookAroundPeriod = 2;
// Both delays count from TakePoisenedInhaller, so the inhaler appears in the hand 9 seconds before
// the death sound.
constexpr float kInhalerInHandDelay = 1;
constexpr float kDeathSoundDelay = 10;
}  // namespace

// The strings are what timed calls use to name methods, so a renamed method needs its string here
// and at its Invoke changed together. The private state, such as onErrand_, poisoned_ and
// searching_, is left out.
void ScaryClownAI::Reflect(ClassBuilder<ScaryClownAI>& c) {
  c.field<&ScaryClownAI::ClownAnimator>("ClownAnimator")
      .field<&ScaryClownAI::Agent>("Agent")
      .field<&ScaryClownAI::RunSpeed>("RunSpeed")
      .field<&ScaryClownAI::WalkSpeed>("WalkSpeed")
      .field<&ScaryClownAI::DoorInWay>("DoorInWay")
      .field<&ScaryClownAI::DoorOpenDuration>("DoorOpenDuration")
      .field<&ScaryClownAI::AllMovementsPaused>("AllMovementsPaused")
      .field<&ScaryClownAI::FlashSpeed>("FlashSpeed")
      .field<&ScaryClownAI::FlashFarDistance>("FlashFarDistance")
      .field<&ScaryClownAI::MoveToGO>("MoveToGO")
      .field<&ScaryClownAI::MoveToDestination>("MoveToDestination")
      .field<&ScaryClownAI::ShouldRunWhenFollowing>("ShouldRunWhenFollowing")
      .field<&ScaryClownAI::IdleStartPositions>("IdleStartPositions")
      .field<&ScaryClownAI::WalktoNearestPosition>("WalktoNearestPosition")
      .field<&ScaryClownAI::idleStaytime>("idleStaytime")
      .field<&ScaryClownAI::InitialPosition>("InitialPosition")
      .field<&ScaryClownAI::Player>("Player")
      .field<&ScaryClownAI::Sight>("Sight")
      .field<&ScaryClownAI::StartWalkTowardsPlayer>("StartWalkTowardsPlayer")
      .field<&ScaryClownAI::SourceScareShotClip>("SourceScareShotClip")
      .field<&ScaryClownAI::SourceScareLoopClip>("SourceScareLoopClip")
      .field<&ScaryClownAI::SourceScareShot>("SourceScareShot")
      .field<&ScaryClownAI::SourceScareLoop>("SourceScareLoop")
      .field<&ScaryClownAI::FirstTimeAlertSound>("FirstTimeAlertSound")
      .field<&ScaryClownAI::NeckDefaultLook>("NeckDefaultLook")
      .field<&ScaryClownAI::LookArrounds>("LookArrounds")
      .field<&ScaryClownAI::Neck>("Neck")
      .field<&ScaryClownAI::isInHighAlertZone>("isInHighAlertZone")
      .field<&ScaryClownAI::isAllowedPlayerFollowAttack>("isAllowedPlayerFollowAttack")
      .field<&ScaryClownAI::TrainDestination>("TrainDestination")
      .field<&ScaryClownAI::InhallerDestination>("InhallerDestination")
      .field<&ScaryClownAI::MainDoor>("MainDoor")
      .field<&ScaryClownAI::DeathSoundEffect>("DeathSoundEffect")
      .field<&ScaryClownAI::DeathAudioSource>("DeathAudioSource")
      .field<&ScaryClownAI::TestTakePoisonedInhaller>("TestTakePoisonedInhaller")
      .field<&ScaryClownAI::FinalKey>("FinalKey")
      .field<&ScaryClownAI::DumeyKey>("DumeyKey")
      .field<&ScaryClownAI::InhallerInHand>("InhallerInHand")
      .field<&ScaryClownAI::InhallerOnTable>("InhallerOnTable")
      .field<&ScaryClownAI::Attack>("Attack")
      .field<&ScaryClownAI::AllRandomMovementsAllowed>("AllRandomMovementsAllowed")
      .field<&ScaryClownAI::isInGhostMode>("isInGhostMode")
      .method<&ScaryClownAI::GetPlayer>("GetPlayer")
      .method<&ScaryClownAI::WalkTowards>("WalkTowards")
      .method<&ScaryClownAI::RunTowards>("RunTowards")
      .method<&ScaryClownAI::FlashTowards>("FlashTowards")
      .method<&ScaryClownAI::TestFlashTowards>("TestFlashTowards")
      .method<&ScaryClownAI::SyncAnimation>("SyncAnimation")
      .method<&ScaryClownAI::TestDestinationReach>("TestDestinationReach")
      .method<&ScaryClownAI::GetNearestFarthestFrom>("GetNearestFarthestFrom")
      .method<&ScaryClownAI::GetBackToFarthestStartPoint>("GetBackToFarthestStartPoint")
      .method<&ScaryClownAI::ChangeLookAt>("ChangeLookAt")
      .method<&ScaryClownAI::CancelLookArrount>("CancelLookArrount")
      .method<&ScaryClownAI::TestPlaySightAlertSound>("TestPlaySightAlertSound")
      .method<&ScaryClownAI::StopSightAlertSound>("StopSightAlertSound")
      .method<&ScaryClownAI::isLookingAtTarget>("isLookingAtTarget")
      .method<&ScaryClownAI::StartLookingAtTarget>("StartLookingAtTarget")
      .method<&ScaryClownAI::StopLookingAtTarget>("StopLookingAtTarget")
      .method<&ScaryClownAI::StartFollowPlayer>("StartFollowPlayer")
      .method<&ScaryClownAI::isFollowingPlayer>("isFollowingPlayer")
      .method<&ScaryClownAI::StopFollowPlayer>("StopFollowPlayer")
      .method<&ScaryClownAI::Alert>("Alert")
      .method<&ScaryClownAI::GetBackToNormalToFollowAttack>("GetBackToNormalToFollowAttack")
      .method<&ScaryClownAI::InitialteFinalAttack>("InitialteFinalAttack")
      .method<&ScaryClownAI::StopInitialteFinalAttack>("StopInitialteFinalAttack")
      .method<&ScaryClownAI::SetFinalAttack>("SetFinalAttack")
      .method<&ScaryClownAI::GoAndPlayWithTrain>("GoAndPlayWithTrain")
      .method<&ScaryClownAI::PlayWithTrain>("PlayWithTrain")
      .method<&ScaryClownAI::GoAndTakeInhaller>("GoAndTakeInhaller")
      .method<&ScaryClownAI::TakePoisenedInhaller>("TakePoisenedInhaller")
      .method<&ScaryClownAI::EnableInhallerInHand>("EnableInhallerInHand")
      .method<&ScaryClownAI::PLayDeathSound>("PLayDeathSound")
      .method<&ScaryClownAI::DoorOpenedSuccesssfully>("DoorOpenedSuccesssfully")
      .method<&ScaryClownAI::TestDoorInWay>("TestDoorInWay")
      .method<&ScaryClownAI::TestAllMovementsPause>("TestAllMovementsPause");
}

// --- Set-up and the frame --------------------------------------------------------------------

void ScaryClownAI::OnEnable() { GetPlayer(); }

// Finds the player by object name and overwrites Player even when nothing is found. A null Player
// is a valid state: StartFollowPlayer then returns at once and isFollowingPlayer is false.
void ScaryClownAI::GetPlayer() {
  GameObject* p = engine().Find("Player");
  Player = p ? &p->transform() : nullptr;
}

// Replaces whatever ClownAnimator, Attack, Agent and Sight held with the components on the clown's
// own object. Without an animator the parameter ids stay at -1.
void ScaryClownAI::Start() {
  GameObject& self = gameObject();
  ClownAnimator = self.GetComponent<Animator>();
  Attack = self.GetComponent<FinalAttack>();
  Agent = self.GetComponent<NavMeshAgent>();
  GetPlayer();
  Sight = self.GetComponent<RayofSight>();
  if (Animator* a = ClownAnimator.get()) {
    speedParam_ = a->ParameterId("Speed");
    lookArroundParam_ = a->ParameterId("LookArround");
    takingInhallerParam_ = a->ParameterId("TakingPoisonedInhaller");
    playingWithTrainParam_ = a->ParameterId("PlayingWithTrain");
  }

  // The sting and the chase loop play from sources of the clown's own.
  AudioSource& shot = self.AddComponent<AudioSource>();
  shot.playOnAwake = false;
  shot.clip = SourceScareShotClip;
  SourceScareShot = &shot;
  AudioSource& loop = self.AddComponent<AudioSource>();
  loop.playOnAwake = false;
  loop.loop = true;
  loop.clip = SourceScareLoopClip;
  SourceScareLoop = &loop;

  if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;

  // Detached, the start and idle points stay where they are while the clown moves.
  auto detach = [](GameObject* point) {
    if (point && point->transform().parent()) point->transform().SetParent(nullptr, true);
  };
  // This has to precede the placement below: a start marker still parented to the clown would be
  // moved by the clown's own SetPosition.
  detach(InitialPosition.get());
  for (const Ref<GameObject>& point : IdleStartPositions) detach(point.get());

  // The final key opens the house's main door.
  if (GameObject* key = FinalKey.get())
    if (auto* item = key->GetComponent<ZUL_InventoryItem>())
      item->TargetObject = MainDoor;

  // Without a start marker the clown stays where the scene put it. Position and rotation are both
  // written before the engine is told of the jump.
  if (GameObject* start = InitialPosition.get()) {
    transform().SetPosition(start->transform().position());
    transform().SetRotation(start->transform().rotation());
    engine().Teleported(self);
  }
}

// The order within a frame matters. The pause is settled before steering and arrival, which both
// depend on it; steering precedes the arrival test so that the distance is measured to the
// destination just issued; the errand check comes last because it reads the result of this frame's
// steering.
void ScaryClownAI::Update() {
  // A one-shot switch: it is cleared before the call, so setting it once poisons the clown once.
  if (TestTakePoisonedInhaller) {
    TestTakePoisonedInhaller = false;
    TakePoisenedInhaller();
  }
  SyncAnimation();

  // The pause and the agent's stop are both rewritten from DoorInWay on each run, so a value set
  // elsewhere lasts only until the next Update.
  AllMovementsPaused = DoorInWay;
  NavMeshAgent* agent = Agent.get();
  if (agent) agent->isStopped = DoorInWay;

  // MoveToDestination is a stored position, not read from MoveToGO here. A moving player is
  // therefore tracked only as often as StartFollowPlayer stores a fresh position.
  if (!AllMovementsPaused && MoveToGO) {
    // Only a pursuing clown flashes; toward any other target the walk or run replaces it.
    const bool flashed = TestFlashTowards(MoveToDestination);
    if (!(flashed && isFollowingPlayer())) {
      if (ShouldRunWhenFollowing) RunTowards(MoveToDestination);
      else WalkTowards(MoveToDestination);
    }
  }

  // Standing for a door is no arrival: a pursuit waits at the door and goes on after it (the
  // clown stands where it was sent from, so a destination not yet issued would count as reached,
  // ending and restarting the pursuit, and its sting, every frame).
  const bool reached = !AllMovementsPaused && TestDestinationReach();
  // At an errand the clown turns to what it came for: its destination marker faces it.
  if (reached && onErrand_ && MoveToGO) FaceErrand();
  if (reached) {
    // Reaching the player's stored position either starts the attack, if the player is in attack
    // sight, or means the player has been lost and the search begins.
    if (isFollowingPlayer()) {
      RayofSight* sight = Sight.get();
      if (sight && sight->isInAttackSight) SetFinalAttack();
      else StopFollowPlayer();
    } else if (AllRandomMovementsAllowed) {
      // A standing clown can count as arrived frame after frame, so the wander call is scheduled
      // only when none is pending. During an errand this branch is closed by
      // AllRandomMovementsAllowed, which keeps the clown at its marker.
      if (IsInvoking(kWander)) {
        MoveToGO = nullptr;
      } else {
        engine().Log("null");
        MoveToGO = nullptr;
        Invoke(kWander, idleStaytime);
      }
    }
  }

  // Calls StartFollowPlayer directly rather than through Alert, so isAllowedPlayerFollowAttack is
  // not consulted. While the flag stays set, the pursuit position is refreshed on each Update.
  if (StartWalkTowardsPlayer) StartFollowPlayer();

  // Steered this frame toward an errand it cannot reach: standing at the end of a partial path
  // would never meet the errand's trigger.
  if (onErrand_ && !poisoned_ && agent && !AllMovementsPaused && MoveToGO && !steerPlanned_) GiveUpErrand();
}

// The audio sources this controller added end with it.
void ScaryClownAI::OnDestroy() {
  // DeathAudioSource is filled by PLayDeathSound and may well be empty here; empty references are
  // passed over. The final attack destroys this component, so it leads here too.
  for (Ref<AudioSource>* source : {&SourceScareShot, &SourceScareLoop, &DeathAudioSource})
    if (AudioSource* s = source->get()) engine().Destroy(*s);
}

// --- Movement --------------------------------------------------------------------------------

void ScaryClownAI::Steer(Vector3 destination, float speed, float angularSpeed) {
  NavMeshAgent* agent = Agent.get();
  if (!agent) return;
  // A partial path counts as not planned, even though the clown can walk along it. Update reads
  // this flag to abandon an errand; pursuit and wandering ignore it.
  steerPlanned_ = agent->SetDestination(destination) && agent->pathStatus() == NavPathStatus::Complete;
  agent->speed = speed;
  agent->angularSpeed = angularSpeed;
}

// Walk, run and flash differ only in speed and turn rate; the stopping distance is left as the
// current activity set it.
void ScaryClownAI::WalkTowards(Vector3 destination) { Steer(destination, WalkSpeed, kWalkTurn); }
void ScaryClownAI::RunTowards(Vector3 destination) { Steer(destination, RunSpeed, kRunTurn); }
void ScaryClownAI::FlashTowards(Vector3 destination) { Steer(destination, FlashSpeed, kFlashTurn); }

// Steers at flash speed and returns true when the agent's destination is farther than
// FlashFarDistance. The distance is taken to the destination the agent already holds, before the
// argument is issued. At the default of 20, a distance of 25 flashes and exactly 20 does not.
bool ScaryClownAI::TestFlashTowards(Vector3 destination) {
  NavMeshAgent* agent = Agent.get();
  if (!agent) return false;
  if (Vector3::Distance(agent->destination(), transform().position()) <= FlashFarDistance) return false;
  FlashTowards(destination);
  return true;
}

// Feeds the agent's real velocity rather than WalkSpeed or RunSpeed, so the animation follows
// slowing, turning and stopping.
void ScaryClownAI::SyncAnimation() {
  Animator* a = ClownAnimator.get();
  NavMeshAgent* agent = Agent.get();
  if (a && agent) a->SetFloat(speedParam_, agent->velocity().magnitude());
}

bool ScaryClownAI::TestDestinationReach() {
  NavMeshAgent* agent = Agent.get();
  if (!agent) return false;
  float distance = Vector3::Distance(agent->destination(), transform().position());
  if (agent->pathStatus() == NavPathStatus::Partial) {
    // A destination off the reachable mesh is measured to the end of the partial path: standing
    // there is as close as the clown gets, so it arrives instead of waiting for good. While it
    // still sees the player it stays there watching; giving up then would restart the pursuit
    // (and its sting) on the same frame's sighting, every frame.
    const RayofSight* sight = Sight.get();
    if (isFollowingPlayer() && sight && sight->isInSight) return false;
    distance = agent->remainingDistance();
  }
  // Being near is not enough for arrival: the agent must also have no path or stand still. With a
  // stopping distance of 2, a clown 1.5 away and still moving has not arrived; it arrives once its
  // velocity is zero.
  if (distance > agent->stoppingDistance) return false;
  return !agent->hasPath() || agent->velocity().sqrMagnitude() == 0;
}

// --- Idle wandering --------------------------------------------------------------------------

Ref<GameObject> ScaryClownAI::GetNearestFarthestFrom(Ref<Transform> t, bool nearflag) {
  const Transform* from = t.get();
  if (!from || IdleStartPositions.empty()) return nullptr;
  const Vector3 origin = from->position();
  auto distanceTo = [&](const GameObject& g) { return Vector3::Distance(origin, g.transform().position()); };

  GameObject* farthest = nullptr;
  float farthestDistance = 0;
  GameObject* nearest = nullptr;
  float nearestDistance = 0;
  const std::size_t count = IdleStartPositions.size();
  for (std::size_t i = 0; i < count; ++i) {
    GameObject* entry = IdleStartPositions[i].get();
    if (!entry) continue;  // a point removed from the scene
    // Compared by identity, not position, so another point at the same spot is still a candidate.
    if (&entry->transform() == from) {
      engine().Log("Ignoring Self");
      if (i == 0) {
        if (count == 1) {
          engine().Log("Returning Null");
          return nullptr;
        }
        // When the skipped entry is the first, the second seeds the search. If that one was
        // removed from the scene, nearest stays null and the next live entry takes over.
        nearest = IdleStartPositions[1].get();
        if (nearest) nearestDistance = distanceTo(*nearest);
      }
      continue;
    }
    const float d = distanceTo(*entry);
    // The strict comparison keeps the earlier of two equal points. For distances 4, 9, 9 and 2 the
    // farthest is the second entry and the nearest the fourth. A point at distance 0 never becomes
    // farthest.
    if (d > farthestDistance) {
      farthest = entry;
      farthestDistance = d;
    }
    // The test for a null nearest is needed because nearestDistance starts at 0, which no real
    // distance could undercut.
    if (i == 0 || !nearest || d < nearestDistance) {
      nearest = entry;
      nearestDistance = d;
    }
  }
  engine().Log("Nearest from Player " + (nearest ? nearest->name() : std::string()));
  engine().Log("Farthest from Player " + (farthest ? farthest->name() : std::string()));
  // Either result can be null, for instance when no listed point is left in the scene, so callers
  // must check it.
  return nearflag ? nearest : farthest;
}

// Picks the next idle point and makes it the target, ending any search or train play first. It
// runs as a timed call after a wait or a search, and directly from GiveUpErrand.
void ScaryClownAI::GetBackToFarthestStartPoint() {
  engine().Log("Go Away");
  CancelLookArrount();
  PlayWithTrain(false);
  if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;

  // The choice is made relative to the player: farthest by default, nearest when
  // WalktoNearestPosition is set. Without a player it is null and the clown gets no target.
  Ref<GameObject> point = GetNearestFarthestFrom(Player, WalktoNearestPosition);
  if (GameObject* p = point.get();
      p && Vector3::Distance(transform().position(), p->transform().position()) < kAlreadyThere) {
    engine().Log(p->name() + " Already There Find Another Point Nearest");
    // The second pick is measured from the point the clown is already at, which is thereby
    // skipped, and takes its nearest neighbour. With a single idle point this gives null and the
    // clown stays put.
    point = GetNearestFarthestFrom(&p->transform(), true);
  }
  if (GameObject* p = point.get()) {
    MoveToGO = &p->transform();
    MoveToDestination = p->transform().position();
    engine().Log("Going to " + p->name());
    if (NavMeshAgent* agent = Agent.get()) agent->stoppingDistance = kWanderStop;
  } else {
    // With the target cleared, the arrival branch in Update can schedule another try after
    // idleStaytime.
    MoveToGO = nullptr;
    engine().Log("Null and Have only 1 point to go");
  }
}

void ScaryClownAI::ChangeLookAt() {
  if (LookArrounds.empty()) return;
  // The index goes straight into the vector, so this relies on Range leaving out its upper bound:
  // three entries give 0, 1 or 2. The same entry may come up twice running.
  const int index = engine().random().Range(0, static_cast<int>(LookArrounds.size()));
  if (SmoothLookAt* neck = Neck.get()) neck->target = LookArrounds[static_cast<std::size_t>(index)];
}

// Stops the repeating look changes but leaves the neck on its last target; callers that want it
// facing forward reset it themselves.
void ScaryClownAI::CancelLookArrount() {
  searching_ = false;
  SetAnimatorBool(lookArroundParam_, false);
  if (IsInvoking(kLookAround)) CancelInvoke(kLookAround);
}

void ScaryClownAI::SetAnimatorBool(int id, bool value) {
  if (Animator* a = ClownAnimator.get()) a->SetBool(id, value);
}

// --- High alert and the neck -----------------------------------------------------------------

void ScaryClownAI::TestPlaySightAlertSound() {
  // Acts once per pursuit. StartFollowPlayer arms the flag for a new pursuit and the last line
  // here clears it, so later sightings in the same chase do not restart the sounds.
  if (!FirstTimeAlertSound) return;
  isInHighAlertZone = true;
  ShouldRunWhenFollowing = true;
  if (AudioSource* s = SourceScareShot.get()) s->Play();
  if (AudioSource* s = SourceScareLoop.get()) s->Play();
  engine().Log("Loop Music Play");
  FirstTimeAlertSound = false;
}

// Ends running as well as the chase loop, so the next movement is a walk. The short sting is not
// stopped and plays out.
void ScaryClownAI::StopSightAlertSound() {
  isInHighAlertZone = false;
  ShouldRunWhenFollowing = false;
  if (AudioSource* s = SourceScareLoop.get()) s->Stop();
  if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;
  engine().Log("Loop Music Stop");
}

bool ScaryClownAI::isLookingAtTarget() {
  const SmoothLookAt* neck = Neck.get();
  const Transform* player = Player.get();
  // The neck's target is a GameObject and Player a Transform, hence the comparison through the
  // player's object.
  return neck && player && neck->target.get() == &player->gameObject();
}

void ScaryClownAI::StartLookingAtTarget() {
  SmoothLookAt* neck = Neck.get();
  Transform* player = Player.get();
  if (neck && player) neck->target = &player->gameObject();
}

void ScaryClownAI::StopLookingAtTarget() {
  if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;
}

// --- Pursuit and attack ----------------------------------------------------------------------

// No target is never a pursuit, also while there is no player to compare it with; otherwise a
// clown without a player would "give up the pursuit" on every frame.
bool ScaryClownAI::isFollowingPlayer() { return MoveToGO && MoveToGO == Player; }

// Begins a pursuit or, when one is under way, just refreshes the stored position; repeated calls
// do not sound the sting again.
void ScaryClownAI::StartFollowPlayer() {
  Transform* player = Player.get();
  if (!player) return;
  // Must be tested before MoveToGO is assigned below, or each pursuit would look like an old one
  // and the sting would never be armed.
  if (!isFollowingPlayer()) FirstTimeAlertSound = true;  // a new pursuit: sting on the next sighting
  MoveToGO = Player;
  if (NavMeshAgent* agent = Agent.get()) agent->stoppingDistance = kPursuitStop;
  MoveToDestination = player->position();
  // A pending wander call means the clown was waiting or searching. Left alone, it would fire in
  // the middle of the pursuit and replace the player with an idle point.
  if (IsInvoking(kWander)) {
    CancelLookArrount();
    if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;
    CancelInvoke(kWander);
  }
}

// Turns a lost pursuit into a search. It ends after 5 seconds when the wander call fires, or
// sooner when StartFollowPlayer finds that call pending and cancels it together with the
// look-around.
void ScaryClownAI::StopFollowPlayer() {
  engine().Log("Stop Following Player");
  MoveToGO = nullptr;
  Invoke(kWander, kSearchSeconds);
  SetAnimatorBool(lookArroundParam_, true);
  InvokeRepeating(kLookAround, 0, kLookAroundPeriod);
  searching_ = true;
  StopSightAlertSound();
}

ClownAwareness ScaryClownAI::awareness() const {
  // Hunting is tested first, so it wins over a searching_ flag that is still set. A search counts
  // only while there is no target.
  if (MoveToGO && MoveToGO == Player) return ClownAwareness::Hunting;
  return searching_ && !MoveToGO ? ClownAwareness::Searching : ClownAwareness::Wandering;
}

// The gate for pursuit: an errand clears the permission, so an alert cannot pull the clown away
// from it.
void ScaryClownAI::Alert() {
  if (isAllowedPlayerFollowAttack) StartFollowPlayer();
}

void ScaryClownAI::PlayWithTrain(bool playing) { SetAnimatorBool(playingWithTrainParam_, playing); }

// Undoes the restrictions SendOnErrand imposed. It neither picks a new target nor clears the
// poisoned state; if the errand's marker is still the target, the next arrival clears it and
// schedules wandering.
void ScaryClownAI::GetBackToNormalToFollowAttack() {
  onErrand_ = false;
  PlayWithTrain(false);
  isAllowedPlayerFollowAttack = true;
  if (FinalAttack* attack = Attack.get())
    if (ChainSaw* saw = attack->Saw.get()) saw->ReEnable();
  AllRandomMovementsAllowed = true;
}

void ScaryClownAI::InitialteFinalAttack() {
  FinalAttack* attack = Attack.get();
  ChainSaw* saw = attack ? attack->Saw.get() : nullptr;
  // The isOn check keeps a repeated call from switching on a saw that is already running.
  if (saw && !saw->isOn) saw->On();
}

void ScaryClownAI::StopInitialteFinalAttack() {
  FinalAttack* attack = Attack.get();
  ChainSaw* saw = attack ? attack->Saw.get() : nullptr;
  if (saw && saw->isOn) {
    engine().Log("Turning Off 2");
    saw->Off();
  }
}

// Hands over from this controller to FinalAttack and the saw, then removes the sight and the
// controller itself.
void ScaryClownAI::SetFinalAttack() {
  if (destroyed()) return;  // the attack starts once: this controller is already going
  // Update would overwrite this stop from DoorInWay on its next run; it holds because the
  // component is destroyed below.
  if (NavMeshAgent* agent = Agent.get()) agent->isStopped = true;
  if (FinalAttack* attack = Attack.get()) attack->StartFinalAttack();
  if (AudioSource* s = SourceScareLoop.get()) s->Stop();
  InitialteFinalAttack();
  if (RayofSight* sight = Sight.get()) engine().Destroy(*sight);
  engine().Destroy(*this);
}

// --- Errands ---------------------------------------------------------------------------------

void ScaryClownAI::SendOnErrand(Ref<GameObject> destination, std::string_view field, bool& reported) {
  GameObject* d = destination.get();
  if (!d) {
    // Without a destination the clown keeps what it was doing rather than stand for good.
    if (!std::exchange(reported, true))
      engine().LogError("Clown '" + gameObject().name() + "': no errand destination (" + std::string(field) + ")");
    return;
  }
  if (poisoned_) return;  // nothing sends a poisoned clown anywhere
  PlayWithTrain(false);  // sent anywhere, even back to the train, it stops playing first
  onErrand_ = true;
  // Counts as reachable until the first steering toward it, so a failure left over from an earlier
  // target is not held against this errand.
  steerPlanned_ = true;
  MoveToGO = &d->transform();
  if (NavMeshAgent* agent = Agent.get()) agent->stoppingDistance = kErrandStop;
  MoveToDestination = d->transform().position();
  // This and AllRandomMovementsAllowed below close the two ways off an errand: Alert can no longer
  // start a pursuit, and arrival no longer schedules wandering.
  isAllowedPlayerFollowAttack = false;
  // A wander call from an earlier wait or search would otherwise fire on the way and swap the
  // errand for an idle point.
  if (IsInvoking(kWander)) CancelInvoke(kWander);
  if (FinalAttack* attack = Attack.get())
    if (ChainSaw* saw = attack->Saw.get()) saw->Disable();
  CancelLookArrount();
  if (SmoothLookAt* neck = Neck.get()) neck->target = NeckDefaultLook;
  // Also switches running off, so a clown called away from a chase walks to its errand.
  StopSightAlertSound();
  AllRandomMovementsAllowed = false;
}

// Needs a target, which Update checks before calling. The turn takes the short way round at 120
// degrees per second: from 350 to 10 degrees is 20 degrees, and at 0.02 seconds a frame the step
// is 2.4, so it takes nine frames, the last one cut to fit.
void ScaryClownAI::FaceErrand() {
  const float current = transform().eulerAngles().y;
  const float target = MoveToGO->eulerAngles().y;
  // Once aligned, the rotation is no longer written.
  if (mathf::DeltaAngle(current, target) == 0) return;
  const float step = kWalkTurn * engine().time().deltaTime();
  // Pitch and roll are set to 0, so the clown stands upright whatever tilt the marker has.
  transform().SetEulerAngles({0, mathf::MoveTowardsAngle(current, target, step), 0});
}

// Each errand has a reported flag of its own, so a missing train destination does not silence the
// error for a missing inhaler destination.
void ScaryClownAI::GoAndPlayWithTrain() { SendOnErrand(TrainDestination, "TrainDestination", reportedNoTrain_); }
void ScaryClownAI::GoAndTakeInhaller() { SendOnErrand(InhallerDestination, "InhallerDestination", reportedNoInhaler_); }

void ScaryClownAI::GiveUpErrand() {
  // The message needs the errand's name, so it is written before the calls below replace MoveToGO.
  engine().LogWarning("Clown '" + gameObject().name() + "': cannot reach its errand at " +
                      MoveToGO->gameObject().name() + "; back to normal");
  GetBackToNormalToFollowAttack();
  GetBackToFarthestStartPoint();
}

// The poisoned state takes effect at once, ahead of the two timed effects: from here on
// SendOnErrand refuses new errands and Update no longer gives up the current one.
void ScaryClownAI::TakePoisenedInhaller() {
  poisoned_ = true;
  SetAnimatorBool(takingInhallerParam_, true);
  Invoke("PLayDeathSound", kDeathSoundDelay);
  Invoke("EnableInhallerInHand", kInhalerInHandDelay);
}

void ScaryClownAI::EnableInhallerInHand() {
  // The inhaler on the table is looked up by name at this moment, replacing whatever the field
  // held. If none is found, the one in the hand is still shown.
  InhallerOnTable = engine().Find("inhalerEnesthetic");
  if (GameObject* inHand = InhallerInHand.get()) inHand->SetActive(true);
  if (GameObject* onTable = InhallerOnTable.get()) onTable->SetActive(false);
}

// The source is created only when the sound is due and set up fully before Play. Keeping it in
// DeathAudioSource lets OnDestroy remove it.
void ScaryClownAI::PLayDeathSound() {
  AudioSource& source = gameObject().AddComponent<AudioSource>();
  source.playOnAwake = false;
  source.clip = DeathSoundEffect;
  // Fully positional, so the sound comes from where the clown is.
  source.spatialBlend = 1;
  source.Play();
  DeathAudioSource = &source;
}

// --- Doors -----------------------------------------------------------------------------------

void ScaryClownAI::DoorOpenedSuccesssfully() { DoorInWay = false; }

void ScaryClownAI::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  engine().Log("Colliding With " + o.name());
  // Only an object with exactly this name and a DoorAI component can halt the clown, and only if
  // OpenDoor returns true; otherwise it walks on.
  if (o.name() != "DoorAI") return;
  DoorAI* door = o.GetComponent<DoorAI>();
  if (!door || !door->OpenDoor()) return;
  // Update turns this flag into the pause. The timed call below clears it, so with a
  // DoorOpenDuration of 2 the clown stands for about two seconds and then resumes toward the same
  // target.
  DoorInWay = true;
  Invoke("DoorOpenedSuccesssfully", DoorOpenDuration);
}

// Can only set the pause, while TestAllMovementsPause can only lift it. Both apply the door state
// at once instead of waiting for the next Update.
void ScaryClownAI::TestDoorInWay() {
  if (DoorInWay) AllMovementsPaused = true;
}

void ScaryClownAI::TestAllMovementsPause() {
  if (!DoorInWay) AllMovementsPaused = false;
}

}  // namespace gh
