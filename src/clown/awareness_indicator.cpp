/*
 * Update polls the clown and hands its awareness, as an int, to Show, which alone touches the
 * label and group and returns early when the state equals shown_. ApplyDisplayOptions copies the
 * player's setting into on_ and resets shown_, so a changed setting has no effect here until it
 * runs again. Start makes the first such call.
 */
#include "src/clown/awareness_indicator.h"

#include "src/frontend/term_cache.h"
#include "src/platform/ui_components.h"
#include "src/shared/stored_settings.h"

namespace gh {

void AwarenessIndicator::Reflect(ClassBuilder<AwarenessIndicator>& c) {
  c.field<&AwarenessIndicator::Label>("Label")
      .field<&AwarenessIndicator::Group>("Group")
      .field<&AwarenessIndicator::WanderingTerm>("WanderingTerm")
      .field<&AwarenessIndicator::SearchingTerm>("SearchingTerm")
      .field<&AwarenessIndicator::HuntingTerm>("HuntingTerm")
      .field<&AwarenessIndicator::WanderingColor>("WanderingColor")
      .field<&AwarenessIndicator::SearchingColor>("SearchingColor")
      .field<&AwarenessIndicator::HuntingColor>("HuntingColor")
      .privateField<&AwarenessIndicator::shown_>("shown")
      .privateField<&AwarenessIndicator::on_>("on")
      .method<&AwarenessIndicator::ApplyDisplayOptions>("ApplyDisplayOptions");
}

void AwarenessIndicator::Start() { ApplyDisplayOptions(); }

void AwarenessIndicator::ApplyDisplayOptions() {
  on_ = settings::OptionValue(engine(), settings::DisplayOption::AwarenessIndicator) == 1;
  // -2 differs from the -1 passed below, so Show cannot return early and sets the group's alpha
  // even if -1 was already shown.
  shown_ = -2;  // shown again from scratch
  Show(-1);
}

void AwarenessIndicator::Update() {
  if (!on_) return;
  // The clown is made at run time and replaced on a new day: found again when gone, twice a
  // second at most.
  if (!clown_ && (lookupWait_ -= engine().time().unscaledDeltaTime) <= 0) {
    // The wait runs down only while clown_ is empty; it starts at 0, so the first search comes at
    // once.
    lookupWait_ = 0.5f;
    clown_ = engine().FindObjectOfType<ScaryClownAI>();
  }
  const ScaryClownAI* ai = clown_.get();
  Show(ai && ai->isActiveAndEnabled() ? static_cast<int>(ai->awareness()) : -1);
}

void AwarenessIndicator::Show(int state) {
  if (state == shown_) return;
  shown_ = state;
  if (CanvasGroup* g = Group.get()) g->SetAlpha(on_ && state >= 0 ? 1.0f : 0.0f);
  Text* label = Label.get();
  // Below 0 the old text stays, hidden by the zero alpha.
  if (!label || state < 0) return;
  switch (static_cast<ClownAwareness>(state)) {
    case ClownAwareness::Wandering:
      label->text = TermOrText(engine(), WanderingTerm);
      label->color = WanderingColor;
      break;
    case ClownAwareness::Searching:
      label->text = TermOrText(engine(), SearchingTerm);
      label->color = SearchingColor;
      break;
    case ClownAwareness::Hunting:
      label->text = TermOrText(engine(), HuntingTerm);
      label->color = HuntingColor;
      break;
  }
}

}  // namespace gh
