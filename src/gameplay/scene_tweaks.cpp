/*
 * Five independent components, each working on its own object. The sound, the level label and the
 * clip speed do their work once in Start, while the raycast switch and the turning object work
 * every frame in Update. Apart from the turning object, which is given its target, they look up
 * the component they need on their own object and do nothing to it when it is absent.
 */
#include "src/gameplay/scene_tweaks.h"

#include "src/frontend/term_cache.h"

#include "src/platform/animation.h"
#include "src/shared/prefs.h"

namespace gh {

void RandomSound::Awake() { aSource = gameObject().GetComponent<AudioSource>(); }

void RandomSound::Start() {
  AudioSource* source = aSource.get();
  if (!source || sounds.empty()) {
    engine().LogWarning("RandomSound on '" + gameObject().name() + "' has " +
                        (source ? "no sounds" : "no audio source") + "; nothing plays");
    // Returning here also skips the timed removal, so an object that could not play stays in the
    // scene.
    return;
  }
  source->clip = *engine().random().Pick(sounds);
  source->Play();
  // The length is read after the clip is assigned, since it belongs to the clip picked just above.
  engine().DestroyAfter(gameObject(), source->clipLength());
}

void RandomSound::Reflect(ClassBuilder<RandomSound>& c) {
  c.field<&RandomSound::sounds>("sounds").privateField<&RandomSound::aSource>("aSource");
}

// ---------------------------------------------------------------------------------------------

void DisableWhenInvisible::Start() { Group = gameObject().GetComponent<CanvasGroup>(); }

void DisableWhenInvisible::Update() {
  // The test is for exactly 0: a panel at alpha 0.01 still blocks touches.
  if (CanvasGroup* group = Group.get()) group->blocksRaycasts = group->alpha() != 0;
}

void DisableWhenInvisible::Reflect(ClassBuilder<DisableWhenInvisible>& c) {
  c.privateField<&DisableWhenInvisible::Group>("Group");
}

// ---------------------------------------------------------------------------------------------

void RefreshLevelNoOnStart::Start() {
  Label = gameObject().GetComponent<gh::Text>();
  gh::Text* label = Label.get();
  if (!label) return;
  // Without a store the preference's own fallback stands in for the saved level.
  const int level = engine().hasStore() ? prefs::SelectedLevel.Read(engine().store()) : prefs::SelectedLevel.fallback;
  // A stored level of 0 gives "Level 1" when the default prefix has no translation.
  label->text = TermOrText(engine(), LevelPrefix) + std::to_string(level + 1);
}

void RefreshLevelNoOnStart::Reflect(ClassBuilder<RefreshLevelNoOnStart>& c) {
  c.field<&RefreshLevelNoOnStart::LevelPrefix>("LevelPrefix").privateField<&RefreshLevelNoOnStart::Label>("Label");
}

// ---------------------------------------------------------------------------------------------

void animSpeed::Start() {
  if (auto* player = gameObject().GetComponent<Animation>())
    if (AnimationState* state = player->State(clipName)) state->speed = speed;
}

void animSpeed::Reflect(ClassBuilder<animSpeed>& c) {
  c.field<&animSpeed::speed>("speed").field<&animSpeed::clipName>("clipName");
}

// ---------------------------------------------------------------------------------------------

void CamRotat::Update() {
  const Transform* target = TargetPos.get();
  if (!target) return;
  // Scaling by the frame time keeps the speed independent of the frame rate: at 7.5 degrees per
  // second a full turn takes 48 s.
  const Quaternion turn = Quaternion::AngleAxis(Speed * engine().time().deltaTime(), Vector3::up());
  Transform& self = transform();
  const Vector3 pivot = target->position();
  // The offset from the pivot is turned, not the position itself, so the distance to the target
  // stays the same.
  self.SetPosition(pivot + turn * (self.position() - pivot));
  // The turn stands on the left, which applies it about the world's vertical axis and not the
  // object's own tilted one.
  self.SetRotation(turn * self.rotation());
}

void CamRotat::Reflect(ClassBuilder<CamRotat>& c) {
  c.field<&CamRotat::Speed>("Speed").field<&CamRotat::TargetPos>("TargetPos");
}

}  // namespace gh
