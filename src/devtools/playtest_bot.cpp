#include "src/devtools/playtest_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/kit/inventory_item.h"
#include "src/kit/keypad.h"
#include "src/kit/normal_door.h"
#include "src/kit/raycast_manager.h"
#include "src/movement/mouse_look.h"
#include "src/platform/navigation.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"

namespace gh {

namespace {

constexpr std::array<std::string_view, 5> kActionNames = {"Reach", "Take", "Open", "Use", "Type"};
// The keypad's keys by the index the bot keeps them at: the digits, then Clear and Submit.
constexpr std::array<std::string_view, 12> kKeyNames = {"Key0", "Key1", "Key2", "Key3", "Key4", "Key5",
                                                        "Key6", "Key7", "Key8", "Key9", "Clear", "Submit"};
constexpr int kClearKey = 10;
constexpr int kSubmitKey = 11;

constexpr float kLookupPeriod = 0.25f;  // seconds between looks for a goal not there yet
constexpr float kArriveRadius = 0.6f;   // Reach: this near the goal's point of the mesh, across the floor
constexpr float kCornerRadius = 0.3f;   // a path corner this near counts as passed
constexpr float kReachMargin = 0.5f;    // stands this much inside the interaction ray's length
constexpr float kKeypadReach = 1.2f;    // keys are small: key them from near
constexpr float kAimTolerance = 2;      // degrees off the aim point that still count as aimed
constexpr float kDoorLookahead = 1.5f;  // how far along the path a closed door is noticed
constexpr float kDoorProbeHeight = 1;   // above the feet, where the path is looked along for doors
constexpr float kSwingMargin = 0.2f;    // room kept between the player and a swinging door
constexpr float kProgressStep = 0.05f;  // metres that count as getting on
constexpr float kGoalSampleRange = 3;   // how far from the goal its point of the mesh may be
constexpr float kFeetSampleRange = 1;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vector3 a, Vector3 b) { return Flat(a - b).magnitude(); }
float YawOf(Vector3 d) { return std::atan2(d.x, d.z) * mathf::kRad2Deg; }

// Distance across the floor from p to the segment a-b.
float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab = Flat(b - a);
  const float len2 = Vector3::Dot(ab, ab);
  const float t = len2 > 0 ? mathf::Clamp01(Vector3::Dot(Flat(p - a), ab) / len2) : 0.0f;
  return FlatDistance(p, a + ab * t);
}

// The point to aim at on an object: the middle of its solid collider, or of the first one
// among its children (a keypad's keys), else its position.
Vector3 AimPointOf(const GameObject& o) {
  const Collider* c = o.GetComponent<Collider>();
  if (!c || c->isTrigger) c = o.GetComponentInChildren<Collider>();
  return c ? c->bounds().center : o.transform().position();
}

bool IsIn(const GameObject& o, const Ref<GameObject>& tree) {
  const GameObject* root = tree.get();
  return root && o.transform().IsChildOf(root->transform());
}

}  // namespace

const EnumInfo& EnumTraits<PlaytestBot::Phase>::Info() {
  static const EnumInfo info{"PlaytestBotPhase",
                             {{"Idle", 0}, {"Find", 1}, {"Walk", 2}, {"Clear", 3}, {"Aim", 4}, {"Examine", 5},
                              {"Reveal", 6}, {"Taking", 7}, {"Swing", 8}, {"Pressed", 9}}};
  return info;
}

void PlaytestBot::Reflect(ClassBuilder<PlaytestBot>& c) {
  using B = PlaytestBot;
  c.field<&B::WaitLimit>("WaitLimit")
      .field<&B::StuckLimit>("StuckLimit")
      .field<&B::TurnSpeed>("TurnSpeed")
      .field<&B::Busy>("Busy")
      .field<&B::StepsDone>("StepsDone")
      .field<&B::Failure>("Failure")
      .privateField<&B::phase_>("phase")
      .privateField<&B::goal_>("goal")
      .privateField<&B::aimAt_>("aimAt")
      .privateField<&B::door_>("door")
      .method<&B::Do>("Do")
      .method<&B::Type>("Type")
      .method<&B::Stop>("Stop");
}

// --- The queue -------------------------------------------------------------------------------

bool PlaytestBot::Do(std::string goal, std::string action) {
  const auto* named = std::find(kActionNames.begin(), kActionNames.end(), action);
  if (named == kActionNames.end()) {
    engine().Log("Bot: unknown action " + action + " (Reach, Take, Open, Use or Type)");
    return false;
  }
  const auto a = static_cast<Action>(named - kActionNames.begin());
  if (a == Action::Type) {
    engine().Log("Bot: Type needs a code (PlaytestBot.Type KEYPAD CODE)");
    return false;
  }
  Queue({a, std::move(goal), {}});
  return true;
}

bool PlaytestBot::Type(std::string keypad, std::string code) {
  if (code.empty() || !std::all_of(code.begin(), code.end(), [](char d) { return d >= '0' && d <= '9'; })) {
    engine().Log("Bot: a code is digits, not '" + code + "'");
    return false;
  }
  Queue({Action::Type, std::move(keypad), std::move(code)});
  return true;
}

void PlaytestBot::Queue(Step s) {
  queue_.push_back(std::move(s));
  if (Busy) return;
  Busy = true;
  Failure.clear();
  current_ = queue_.size() - 1;
  Begin();
}

void PlaytestBot::Stop() {
  queue_.clear();
  current_ = 0;
  Busy = false;
  Enter(Phase::Idle);
  ReleaseControls();
}

void PlaytestBot::Begin() {
  if (steering_) HoldStill();  // the last step's walk and turn end with it
  goal_ = {};
  aimAt_ = {};
  door_ = {};
  doorOnTheWay_ = false;
  keypad_ = {};
  waited_ = 0;
  lookupIn_ = 0;
  replanned_ = false;
  Enter(Phase::Find);
}

void PlaytestBot::Finish() {
  const Step& s = step();
  engine().Log("Bot: " + std::string(kActionNames[static_cast<std::size_t>(s.action)]) + " " + s.goal + " done");
  ++StepsDone;
  if (++current_ < queue_.size()) {
    Begin();
    return;
  }
  Stop();
}

void PlaytestBot::Fail(std::string_view reason) {
  const Step& s = step();
  engine().Log("Bot: " + std::string(kActionNames[static_cast<std::size_t>(s.action)]) + " " + s.goal +
               " failed: " + std::string(reason));
  Failure.assign(reason);
  Stop();
}

void PlaytestBot::Enter(Phase phase) {
  phase_ = phase;
  phaseTime_ = 0;
  stalled_ = 0;
  best_ = std::numeric_limits<float>::infinity();
}

bool PlaytestBot::Progress(float left, float dt) {
  if (left < best_ - kProgressStep) {
    best_ = left;
    stalled_ = 0;
    return true;
  }
  stalled_ += dt;
  if (stalled_ <= StuckLimit) return true;
  Fail("stuck");
  return false;
}

// --- Set-up ----------------------------------------------------------------------------------

void PlaytestBot::Awake() {
  InputRig& input = engine().input();
  horizontal_ = input.Axis("Horizontal");
  vertical_ = input.Axis("Vertical");
  mouseX_ = input.Axis("Mouse X");
  mouseY_ = input.Axis("Mouse Y");
  interact_.Bind(input, "Interact");
  view_.Bind(input, "View");
  queue_.reserve(16);
}

void PlaytestBot::Start() {
  GameObject& player = gameObject();
  ray_ = player.GetComponentInChildren<ZUL_RaycastManager>(true);
  camera_ = ray_ ? ray_->gameObject().GetComponent<Camera>() : nullptr;
  body_ = player.GetComponent<CharacterController>();
  // The body turns about the vertical, the view tilts: each look takes the axis it reads.
  std::vector<ZUL_MouseLook*> looks;
  player.GetComponentsInChildren(looks, true);
  for (ZUL_MouseLook* look : looks) {
    if (!yawLook_ && look->axes != RotationAxes::MouseY) yawLook_ = look;
    if (!pitchLook_ && look->axes != RotationAxes::MouseX) pitchLook_ = look;
  }
}

void PlaytestBot::OnDisable() { ReleaseControls(); }

// --- Every frame -----------------------------------------------------------------------------
// After the frame's updates: the view has turned by what the bot asked for last frame, so the
// look axes written now are the whole remaining turn, applied by the look next frame.

void PlaytestBot::LateUpdate() {
  // A press lasts one frame: what went down last frame comes up now.
  interact_.Release();
  view_.Release();
  if (phase_ == Phase::Idle) return;
  if (modes::GamePaused) {
    HoldStill();
    return;
  }
  const float dt = engine().time().deltaTime();
  phaseTime_ += dt;
  // The player's view, looks and body: what the bot works through.
  if (!ray_ || !camera_ || !yawLook_ || !pitchLook_ || !body_) {
    Fail("not on a player");
    return;
  }
  // A goal gone before the bot is through with it fails the step; taking it is the point.
  if (phase_ != Phase::Find && phase_ != Phase::Taking) {
    const GameObject* g = goal_.get();
    if (!g || !g->activeInHierarchy()) {
      Fail("gone");
      return;
    }
  }
  switch (phase_) {
    case Phase::Idle: break;
    case Phase::Find: Find(dt); break;
    case Phase::Walk: Walk(dt); break;
    case Phase::Clear: Clear(dt); break;
    case Phase::Aim: Aim(dt); break;
    case Phase::Examine:
      HoldStill();
      if (!PressSeen()) break;
      if (modes::ExaminingObject && ray_->examinedObject() && IsIn(ray_->examinedObject()->gameObject(), goal_))
        Enter(Phase::Reveal);
      else if (phaseTime_ > StuckLimit)
        Fail("cannot examine");
      break;
    case Phase::Reveal: {
      HoldStill();
      const auto* item = goal_->GetComponentInChildren<ZUL_InventoryItem>();
      if (item && !item->ObjectKnown) {
        if (phaseTime_ > item->revealWait + StuckLimit) Fail("never revealed");
        break;
      }
      if (!CanPress()) break;
      Press(interact_);
      Enter(Phase::Taking);
      break;
    }
    case Phase::Taking:
      HoldStill();
      if (!goal_ || !goal_->activeInHierarchy()) Finish();
      else if (phaseTime_ > StuckLimit) Fail("not taken");
      break;
    case Phase::Swing: Swing(); break;
    case Phase::Pressed: AfterPress(); break;
  }
}

// The key pressed at `at` of the code: Clear before it, Submit after it.
std::size_t PlaytestBot::KeyIndex(int at) const {
  const std::string& code = step().code;
  if (at < 0) return kClearKey;
  if (static_cast<std::size_t>(at) >= code.size()) return kSubmitKey;
  return static_cast<std::size_t>(code[static_cast<std::size_t>(at)] - '0');
}

GameObject* PlaytestBot::KeyAt(int at) const { return keys_[KeyIndex(at)].get(); }

void PlaytestBot::Find(float dt) {
  if (!goal_ && (lookupIn_ -= dt) <= 0) {
    lookupIn_ = kLookupPeriod;
    const std::string& address = step().goal;
    GameObject* found = nullptr;
    if (address.starts_with('#')) {
      found = engine().FindWithTag(std::string_view(address).substr(1));
    } else if (address.starts_with('*')) {
      const ClassInfo* cls = engine().registry().Find(std::string_view(address).substr(1));
      Component* c = cls ? engine().FindComponent(*cls) : nullptr;
      found = c ? &c->gameObject() : nullptr;
    } else {
      found = address.find('/') != std::string::npos ? engine().FindPath(address) : engine().Find(address);
    }
    goal_ = found;
  }
  const GameObject* g = goal_.get();
  if (g && g->activeInHierarchy()) {
    StartWalk();
    return;
  }
  waited_ += dt;
  if (waited_ > WaitLimit) Fail(g ? "inactive" : "not found");
}

void PlaytestBot::StartWalk() {
  GameObject& g = *goal_;
  const Action action = step().action;
  aimAt_ = goal_;
  reach_ = ray_->distance - kReachMargin;
  if (action == Action::Open) {
    door_ = g.GetComponentInChildren<ZUL_NormalDoor>();
    if (!door_) {
      Fail("not a door");
      return;
    }
    if (door_->isOpen && !door_->performing) {
      Finish();
      return;
    }
  }
  if (action == Action::Type) {
    keypad_ = g.GetComponent<ZUL_KeypadManager>();
    if (!keypad_) {
      Fail("not a keypad");
      return;
    }
    const GameObject* lockedDoor = keypad_->door.get();
    const ZUL_NormalDoor* locked = lockedDoor ? lockedDoor->GetComponent<ZUL_NormalDoor>() : nullptr;
    if (locked && locked->TypeOfSafe == SafeMode::Open) {
      Finish();
      return;
    }
    static_assert(std::tuple_size_v<decltype(keys_)> == kKeyNames.size());
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      Transform* key = g.transform().Find(kKeyNames[k]);
      keys_[k] = key ? &key->gameObject() : nullptr;
    }
    // Digits already on the display (a wrong code left there) are cleared first.
    keyAt_ = keypad_->typed().empty() ? 0 : -1;
    for (int at = keyAt_; at <= static_cast<int>(step().code.size()); ++at)
      if (!KeyAt(at)) {
        Fail("no key " + std::string(kKeyNames[KeyIndex(at)]));
        return;
      }
    reach_ = std::min(reach_, kKeypadReach);
  }
  Navigation* nav = engine().services().navigation;
  const Vector3 target = action == Action::Reach ? g.transform().position() : AimPointOf(g);
  if (!nav || !nav->SamplePosition(target, kGoalSampleRange, &destination_)) {
    Fail("off the navigation mesh");
    return;
  }
  if (Plan()) Enter(Phase::Walk);
}

bool PlaytestBot::Plan() {
  Navigation* nav = engine().services().navigation;
  Vector3 from;
  if (!nav || !nav->SamplePosition(Feet(), kFeetSampleRange, &from)) {
    Fail("player off the navigation mesh");
    return false;
  }
  const NavPathStatus status = nav->CalculatePath(from, destination_, corners_, &cornerCount_);
  if (status == NavPathStatus::Invalid || cornerCount_ == 0) {
    Fail("no path");
    return false;
  }
  partial_ = status == NavPathStatus::Partial;
  corner_ = cornerCount_ > 1 ? 1 : 0;
  return true;
}

float PlaytestBot::PathLeft(Vector3 feet) const {
  float left = FlatDistance(feet, corners_[static_cast<std::size_t>(corner_)]);
  for (int i = corner_; i + 1 < cornerCount_; ++i)
    left += FlatDistance(corners_[static_cast<std::size_t>(i)], corners_[static_cast<std::size_t>(i + 1)]);
  return left;
}

void PlaytestBot::Walk(float dt) {
  const Vector3 feet = Feet();
  const Action action = step().action;
  if (action == Action::Reach ? FlatDistance(feet, destination_) <= kArriveRadius : InReach()) {
    Arrive();
    return;
  }
  while (corner_ + 1 < cornerCount_ && FlatDistance(feet, corners_[static_cast<std::size_t>(corner_)]) < kCornerRadius)
    ++corner_;
  const Vector3 next = corners_[static_cast<std::size_t>(corner_)];
  if (corner_ + 1 == cornerCount_ && FlatDistance(feet, next) < kCornerRadius) {
    // The path ran out short of the goal: near enough to try from here, or once more from
    // here (a path longer than the corners kept goes on from its last one).
    const bool cut = cornerCount_ == kMaxCorners;
    if (action != Action::Reach && Vector3::Distance(Eye(), AimPointOf(*goal_)) <= ray_->distance) {
      Arrive();
    } else if (!cut && (partial_ || replanned_)) {
      Fail(action == Action::Reach ? "unreachable" : "out of reach");
    } else {
      replanned_ = !cut;
      Plan();
    }
    return;
  }

  bool barricaded = false;
  if (ZUL_NormalDoor* door = DoorAhead(feet, &barricaded)) {
    if (barricaded) {  // boards nailed across it: plain to see, no use trying
      Fail("blocked by " + door->gameObject().name());
      return;
    }
    if (door->performing) {  // swinging: wait for it to stand
      HoldStill();
      return;
    }
    door_ = door;
    doorOnTheWay_ = true;
    aimAt_ = &door->gameObject();
    Enter(Phase::Clear);
    return;
  }

  const Vector3 direction = Flat(next - feet).normalized();
  Move(direction);
  Turn(YawOf(direction), 0, dt);  // level pitch while walking
  Progress(PathLeft(feet), dt);
}

// At the goal: Reach is done; the rest aim at it, a door from outside its swing.
void PlaytestBot::Arrive() {
  switch (step().action) {
    case Action::Reach: Finish(); return;
    case Action::Open: Enter(Phase::Clear); return;
    case Action::Type: aimAt_ = KeyAt(keyAt_); break;
    default: break;
  }
  Enter(Phase::Aim);
}

// Backs out of the way a door swings before opening it.
void PlaytestBot::Clear(float dt) {
  if (!door_) {
    Fail("gone");
    return;
  }
  const ZUL_NormalDoor& door = *door_;
  const Vector3 feet = Feet();
  if (!InSwing(door, feet)) {
    Enter(Phase::Aim);
    return;
  }
  const Vector3 hinge = door.transform().position();
  Move(Flat(feet - hinge).normalized());
  LookAt(DoorAimPoint(door), dt);
  Progress(-FlatDistance(feet, hinge), dt);
}

void PlaytestBot::Aim(float dt) {
  GameObject* target = aimAt_.get();
  if (!target || !target->activeInHierarchy()) {
    Fail("gone");
    return;
  }
  Move({});
  const float off = LookAt(door_ ? DoorAimPoint(*door_) : AimPointOf(*target), dt);
  if (OnTarget() && off <= kAimTolerance) {
    if (CanPress()) Act();
    return;
  }
  if (phaseTime_ > StuckLimit) Fail("cannot aim at " + target->name());
}

// Aimed: the press the step is about.
void PlaytestBot::Act() {
  HoldStill();
  if (door_) {
    Press(interact_);
    Enter(Phase::Swing);
    return;
  }
  if (step().action == Action::Take) {
    const ZUL_InteractObject* marker = ray_->raycastedObject.get();
    if (ray_->ShouldExamineBeforePickup && marker && IsExaminable(marker->interactableType)) {
      Press(view_);
      Enter(Phase::Examine);
    } else {
      Press(interact_);
      Enter(Phase::Taking);
    }
    return;
  }
  Press(interact_);
  Enter(Phase::Pressed);
}

// A door was pressed: it swings open, or answers that it is locked.
void PlaytestBot::Swing() {
  HoldStill();
  const ZUL_NormalDoor* door = door_.get();
  if (!door) {
    Fail("gone");
    return;
  }
  if (!PressSeen() || door->performing) return;
  if (door->isOpen) {
    if (!doorOnTheWay_) {
      Finish();
      return;
    }
    // Through it: on along a path planned anew, past the door that now stands open.
    door_ = step().action == Action::Open ? goal_->GetComponentInChildren<ZUL_NormalDoor>() : nullptr;
    doorOnTheWay_ = false;
    aimAt_ = goal_;
    replanned_ = false;
    if (Plan()) Enter(Phase::Walk);
    return;
  }
  if (door->TypeOfSafe != SafeMode::Open) {
    if (doorOnTheWay_) Fail("blocked by " + door->gameObject().name());
    else Fail(door->TypeOfSafe == SafeMode::Locked ? "locked" : "jammed");
    return;
  }
  Enter(Phase::Aim);  // the press went elsewhere: aim and press again
}

void PlaytestBot::AfterPress() {
  HoldStill();
  if (!PressSeen()) return;
  if (step().action != Action::Type) {
    Finish();
    return;
  }
  if (++keyAt_ <= static_cast<int>(step().code.size())) {
    aimAt_ = KeyAt(keyAt_);
    Enter(Phase::Aim);
    return;
  }
  const GameObject* lockedDoor = keypad_ ? keypad_->door.get() : nullptr;
  const ZUL_NormalDoor* door = lockedDoor ? lockedDoor->GetComponent<ZUL_NormalDoor>() : nullptr;
  if (door && door->TypeOfSafe == SafeMode::Open) Finish();
  else Fail("wrong code");
}

// --- Seeing ----------------------------------------------------------------------------------

Vector3 PlaytestBot::Eye() const {
  const Transform& view = ray_->transform();
  const Transform* holder = view.parent();
  return holder ? holder->position() : view.position();
}

bool PlaytestBot::Own(const Collider& c) const { return c.gameObject().transform().IsChildOf(transform()); }

bool PlaytestBot::InReach() const {
  const Vector3 point = AimPointOf(*goal_);
  return Vector3::Distance(Eye(), point) <= reach_ && Visible(*goal_, point);
}

// Nothing solid stands between the eye and the point but the target itself.
bool PlaytestBot::Visible(const GameObject& target, Vector3 point) const {
  Physics* physics = engine().services().physics;
  const Vector3 eye = Eye();
  const Vector3 along = point - eye;
  const float length = along.magnitude();
  if (!physics || length < 1e-3f) return true;
  const int n = physics->RaycastAll(eye, along / length, hits_, length + 0.05f, ray_->layerMaskInteract,
                                    QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i) {
    const Collider* c = hits_[static_cast<std::size_t>(i)].collider;
    if (!c || Own(*c)) continue;
    return c->gameObject().transform().IsChildOf(target.transform());
  }
  return true;
}

bool PlaytestBot::OnTarget() const {
  const ZUL_InteractObject* marker = ray_->raycastedObject.get();
  return marker && IsIn(marker->gameObject(), aimAt_);
}

// A closed hinged door where the path goes next, or one behind the barricade the path meets.
// The door the step is to open is no obstacle.
ZUL_NormalDoor* PlaytestBot::DoorAhead(Vector3 feet, bool* barricaded) const {
  Physics* physics = engine().services().physics;
  if (!physics) return nullptr;
  float left = kDoorLookahead;
  Vector3 from = feet;
  for (int i = corner_; i < cornerCount_ && left > 0; ++i) {
    const Vector3 to = corners_[static_cast<std::size_t>(i)];
    const Vector3 along = Flat(to - from);
    const float length = std::min(along.magnitude(), left);
    if (length > 1e-3f) {
      const int n = physics->RaycastAll(from + Vector3{0, kDoorProbeHeight, 0}, along.normalized(), hits_, length,
                                        kDefaultRaycastLayers, QueryTriggers::Ignore);
      for (int h = 0; h < n; ++h) {
        const RaycastHit& hit = hits_[static_cast<std::size_t>(h)];
        if (!hit.collider || Own(*hit.collider)) continue;
        const GameObject& met = hit.collider->gameObject();
        ZUL_NormalDoor* door = met.GetComponentInParent<ZUL_NormalDoor>();
        if (const auto* barricade = door ? nullptr : met.GetComponent<ZUL_DoorBarricade>()) {
          door = barricade->Door.get();
          *barricaded = door != nullptr;
        }
        if (!door || door->isOpen || (step().action == Action::Open && IsIn(door->gameObject(), goal_)))
          return nullptr;
        return door;
      }
    }
    left -= length;
    from = {to.x, from.y, to.z};
  }
  return nullptr;
}

// Where to aim at a door: on its leaf across from the eye, short of its edges, at mid height;
// a lid that turns about a level hinge at its middle.
Vector3 PlaytestBot::DoorAimPoint(const ZUL_NormalDoor& door) const {
  const Leaf leaf = LeafOf(door);
  if (!leaf.turnsAboutUpright) return leaf.middle;
  const float half = leaf.half.magnitude();
  const Vector3 along = leaf.half / half;
  const float t = mathf::Clamp(Vector3::Dot(Flat(Eye()) - leaf.hinge, along), 0.3f * half, 1.7f * half);
  const Vector3 p = leaf.hinge + along * t;
  return {p.x, leaf.middle.y, p.z};
}

// The player stands where the door's leaf sweeps from closed to open (the closed leaf itself
// is where the door already is).
bool PlaytestBot::InSwing(const ZUL_NormalDoor& door, Vector3 feet) const {
  const Leaf leaf = LeafOf(door);
  if (!leaf.turnsAboutUpright || door.isOpen) return false;
  const float room = body_->radius + kSwingMargin;
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    const Quaternion turn = Quaternion::AngleAxis(leaf.sweep * static_cast<float>(i) / kSteps, Vector3::up());
    if (SegmentDistance(feet, leaf.hinge, leaf.hinge + turn * (leaf.half * 2)) < room) return true;
  }
  return false;
}

// A door's leaf as it stands: its hinge (the door's pivot) and the way to its middle across
// the floor, and how far it turns to open.
PlaytestBot::Leaf PlaytestBot::LeafOf(const ZUL_NormalDoor& door) {
  Leaf leaf;
  const Collider* box = door.gameObject().GetComponent<Collider>();
  leaf.middle = box ? box->bounds().center : door.transform().position();
  leaf.hinge = Flat(door.transform().position());
  leaf.half = Flat(leaf.middle) - leaf.hinge;
  leaf.sweep = mathf::DeltaAngle(door.closedRotation.y, door.openRotation.y);
  leaf.turnsAboutUpright = std::fabs(leaf.sweep) >= 1 && leaf.half.magnitude() >= 0.05f;
  return leaf;
}

// --- The controls ----------------------------------------------------------------------------

// Walks along `direction` (across the floor) whichever way the body faces.
void PlaytestBot::Move(Vector3 direction) {
  const Transform& body = transform();
  const Vector3 forward = Flat(body.forward()).normalized();
  const Vector3 right = Flat(body.right()).normalized();
  InputRig& input = engine().input();
  input.SetAxis(horizontal_, Vector3::Dot(direction, right));
  input.SetAxis(vertical_, Vector3::Dot(direction, forward));
  steering_ = true;
}

// Turns the view toward a heading and a pitch (degrees, up positive), at most TurnSpeed a
// second; the axes carry the turn the looks apply next frame.
float PlaytestBot::Turn(float yaw, float pitch, float dt) {
  const Vector3 view = ray_->transform().forward();
  const float yawOff = mathf::DeltaAngle(YawOf(view), yaw);
  const float pitchOff = pitch - std::asin(mathf::Clamp(view.y, -1.0f, 1.0f)) * mathf::kRad2Deg;
  const float most = TurnSpeed * dt;
  const float perX = yawLook_->DegreesPerUnitX();
  const float perY = pitchLook_->DegreesPerUnitY();
  InputRig& input = engine().input();
  input.SetAxis(mouseX_, perX > 0 ? mathf::Clamp(yawOff, -most, most) / perX : 0.0f);
  input.SetAxis(mouseY_, perY > 0 ? mathf::Clamp(pitchOff, -most, most) / perY : 0.0f);
  steering_ = true;
  return std::max(std::fabs(yawOff), std::fabs(pitchOff));
}

float PlaytestBot::LookAt(Vector3 point, float dt) {
  const Vector3 d = point - Eye();
  return Turn(YawOf(d), std::atan2(d.y, Flat(d).magnitude()) * mathf::kRad2Deg, dt);
}

void PlaytestBot::HoldStill() {
  steering_ = true;
  InputRig& input = engine().input();
  input.SetAxis(horizontal_, 0);
  input.SetAxis(vertical_, 0);
  input.SetAxis(mouseX_, 0);
  input.SetAxis(mouseY_, 0);
}

void PlaytestBot::Press(VirtualButton& button) {
  button.Press();
  pressedFrame_ = engine().time().frameCount;
}

// The game has read the last press (it went down the frame after it was made)...
bool PlaytestBot::PressSeen() const { return engine().time().frameCount > pressedFrame_; }
// ... and has seen it come up again, so the next press is a new one.
bool PlaytestBot::CanPress() const { return engine().time().frameCount > pressedFrame_ + 1; }

void PlaytestBot::ReleaseControls() {
  interact_.Release();
  view_.Release();
  if (!steering_) return;
  HoldStill();
  steering_ = false;
}

}  // namespace gh
