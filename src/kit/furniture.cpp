/*
 * Moves three kinds of house furniture by setting their transforms directly. A drawer action picks
 * a start and an end place, and the drawer's Update eases between them. The clock keeps no running
 * state: its text and its hands both come from one calculation on game time. The draggable door
 * stores a pull from Drag, and the next FixedUpdate turns it into a swing that friction then
 * slows. Drawer and door take their closed pose from the scene in Start, and both respond only
 * while TypeOfSafe is Open.
 */
#include "src/kit/furniture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "src/platform/physics.h"

namespace gh {

namespace {
// A missing source or clip means silence, not an error. The source holds one clip, so a new sound
// takes the place of the one before.
void PlayClip(const Ref<AudioSource>& source, const ResourceRef& clip) {
  AudioSource* s = source.get();
  if (!s || !clip) return;
  s->clip = clip;
  s->Play();
}
}  // namespace

// --- Drawer ---------------------------------------------------------------------------------

void ZUL_Drawer::Reflect(ClassBuilder<ZUL_Drawer>& c) {
  using T = ZUL_Drawer;
  c.field<&T::TypeOfSafe>("TypeOfSafe").field<&T::openOffset>("openOffset")
      .field<&T::animationTime>("animationTime").field<&T::isOpen>("isOpen").field<&T::moving>("moving")
      .field<&T::aSource>("aSource").field<&T::Open>("Open").field<&T::Close>("Close")
      .field<&T::Unlocked>("Unlocked")
      .method<&T::PerformAction>("PerformAction").method<&T::UnlockDoor>("UnlockDoor")
      .method<&T::PlayAudioClip>("PlayAudioClip");
}

void ZUL_Drawer::Start() {
  if (!aSource) aSource = gameObject().GetComponent<AudioSource>();
  // Read before the offset is applied, so a drawer marked open must still be placed at its closed
  // position in the scene.
  closed_ = transform().localPosition();
  // A drawer the scene leaves open starts out.
  if (isOpen) transform().SetLocalPosition(closed_ + openOffset);
}

void ZUL_Drawer::PerformAction() {
  // Calls during a slide are dropped, so each slide starts from one of the two end places.
  if (TypeOfSafe != SafeMode::Open || moving) return;
  Play(isOpen ? Close : Open);
  from_ = transform().localPosition();
  // The sound and the target are both chosen from the old isOpen, so they must come before the
  // flip. From then on isOpen tells where the drawer is heading, not that it has arrived.
  to_ = isOpen ? closed_ : closed_ + openOffset;
  isOpen = !isOpen;
  elapsed_ = 0;
  moving = true;
}

void ZUL_Drawer::Update() {
  if (!moving) return;
  elapsed_ += engine().time().deltaTime();
  // Capped at 1 so the last step lands exactly on the target; an animationTime of zero finishes in
  // one frame.
  const float t = animationTime > 0 ? std::min(elapsed_ / animationTime, 1.0f) : 1.0f;
  // Eased at both ends, as a drawer runs on its rails.
  const float eased = t * t * (3 - 2 * t);
  // A quarter of the way through the time, t = 0.25 gives 0.0625 x 2.5 = 0.156, so a 0.35 slide
  // has covered about 0.055.
  transform().SetLocalPosition(Vector3::Lerp(from_, to_, eased));
  if (t >= 1) moving = false;
}

void ZUL_Drawer::UnlockDoor() {
  // Only a locked drawer changes, so a jammed one stays shut. Unlocking does not slide it out;
  // that takes another PerformAction.
  if (TypeOfSafe != SafeMode::Locked) return;
  TypeOfSafe = SafeMode::Open;
  if (const ResourceRef* clip = engine().random().Pick(Unlocked)) Play(*clip);
}

void ZUL_Drawer::PlayAudioClip(ResourceRef clip) { Play(clip); }
void ZUL_Drawer::Play(const ResourceRef& clip) { PlayClip(aSource, clip); }

// --- Wall clock -----------------------------------------------------------------------------

void ZUL_Clock::Reflect(ClassBuilder<ZUL_Clock>& c) {
  using T = ZUL_Clock;
  c.field<&T::startHour>("startHour").field<&T::startMinute>("startMinute")
      .field<&T::minutesPerSecond>("minutesPerSecond").field<&T::hourHand>("hourHand")
      .field<&T::minuteHand>("minuteHand").method<&T::TimeText>("TimeText");
}

float ZUL_Clock::Minutes() const {
  const double start = static_cast<double>(startHour) * 60 + startMinute;
  // Worked out from total time, not added up frame by frame, so no error builds up. From 23:40
  // (1420) at 1/60 minute per second, 1800 seconds give 1450, which wraps to 10, or "00:10".
  const double now = start + engine().time().time * static_cast<double>(minutesPerSecond);
  // The second fmod brings negative times into the day as well: -10 becomes 1430.
  return static_cast<float>(std::fmod(std::fmod(now, 1440.0) + 1440.0, 1440.0));
}

std::string ZUL_Clock::TimeText() const {
  const int minutes = static_cast<int>(Minutes());
  char text[8];
  // The % 24 matters when the conversion to float rounds a time just before midnight up to 1440:
  // it prints 00:00 instead of 24:00.
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return text;
}

void ZUL_Clock::Update() {
  const float minutes = Minutes();
  // The hands turn clockwise seen from the front (the clock faces its local -Z).
  if (Transform* hand = minuteHand.get()) hand->SetLocalRotation(Quaternion::Euler(0, 0, -std::fmod(minutes, 60.0f) * 6));
  // Half a degree a minute over twelve hours. At 23:40 the minute hand is at -240 degrees and the
  // hour hand at -350 (700 x 0.5). Both rotations are overwritten, so an unrotated hand must point
  // at twelve.
  if (Transform* hand = hourHand.get()) hand->SetLocalRotation(Quaternion::Euler(0, 0, -std::fmod(minutes, 720.0f) * 0.5f));
}

// --- Draggable door -------------------------------------------------------------------------

void ZUL_DraggableDoor::Reflect(ClassBuilder<ZUL_DraggableDoor>& c) {
  using T = ZUL_DraggableDoor;
  c.field<&T::TypeOfSafe>("TypeOfSafe").field<&T::minAngle>("minAngle").field<&T::maxAngle>("maxAngle")
      .field<&T::width>("width").field<&T::friction>("friction").field<&T::Locked>("Locked")
      .field<&T::aSource>("aSource").privateField<&T::angle_>("angle")
      .method<&T::PlayAudioClip>("PlayAudioClip");
}

void ZUL_DraggableDoor::Start() {
  if (!aSource) aSource = gameObject().GetComponent<AudioSource>();
  closed_ = transform().localRotation();
}

Vector3 ZUL_DraggableDoor::handle() const { return transform().TransformPoint({width * 0.75f, 1.0f, 0}); }

void ZUL_DraggableDoor::Drag(Vector3 velocity) {
  if (TypeOfSafe != SafeMode::Open) return;
  // Kept for one physics step; a second call before that step replaces the first.
  pull_ = velocity;
  pulled_ = true;
}

void ZUL_DraggableDoor::PlayAudioClip(ResourceRef clip) { PlayClip(aSource, clip); }

void ZUL_DraggableDoor::FixedUpdate() {
  const float dt = engine().time().fixedDeltaTime;
  if (pulled_) {
    // Only the pull across the door turns it: the part of the velocity along the door's face
    // normal, at the handle's lever arm, as degrees per second about the hinge.
    const Vector3 normal = transform().rotation() * Vector3::forward();
    const float across = Vector3::Dot(pull_, normal);
    // The same three quarters of the width that handle() uses; the minimum keeps a very narrow
    // door from dividing by zero.
    const float lever = std::max(width * 0.75f, 0.1f);
    // A pull along the normal gives a negative angle. With a width of 1.45 the lever is 1.0875, so
    // a pull of 1.0875 units per second turns the door by -57.3 degrees per second.
    angularSpeed_ = -across / lever * mathf::kRad2Deg;
    pulled_ = false;
  } else {
    // The loss is proportional to the speed: friction 4 and a 0.02 second step take 8 percent. The
    // small constant lets the speed reach exactly zero, which the test below needs.
    angularSpeed_ = mathf::MoveTowards(angularSpeed_, 0, std::abs(angularSpeed_) * friction * dt + 1e-3f);
  }
  if (angularSpeed_ == 0) return;
  const float next = std::clamp(angle_ + angularSpeed_ * dt, minAngle, maxAngle);
  if (next == angle_) {
    // Drops the speed at the limit, so the door does not go on pressing against its stop.
    angularSpeed_ = 0;  // at a stop
    return;
  }
  angle_ = next;
  // Rebuilt from the closed rotation each time, so rounding does not build up over many steps.
  transform().SetLocalRotation(closed_ * Quaternion::Euler(0, angle_, 0));
  engine().Teleported(gameObject());
}

}  // namespace gh
