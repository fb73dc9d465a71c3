#include "src/gameplay/counters.h"

#include <charconv>

#include "src/gameplay/sequencer_lists.h"

namespace gh {

void EnableOnCounterOnEnable::OnEnable() {
  if (!checked_) {
    checked_ = true;
    WarnAbsentEntries(*this, "ToEnable", ToEnable);
  }
  SetText();
  // Re-activation keeps the count and the one counting already running.
  if (!IsInvoking("CounterIncrement")) InvokeRepeating("CounterIncrement", 1, 1);
}

void EnableOnCounterOnEnable::SetText() {
  gh::Text* label = Display.get();
  if (!label) return;
  const int n = Reverse ? Time_S - CurrentCounter : CurrentCounter;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  shown_.assign(Translation(engine(), SupportingTextPre));
  shown_ += ' ';
  shown_.append(digits, end);
  shown_ += ' ';
  shown_ += Translation(engine(), SupportingTextPost);
  label->text = shown_;
}

void EnableOnCounterOnEnable::CounterIncrement() {
  ++CurrentCounter;
  SetText();
  if (CurrentCounter >= Time_S) Completed();
}

void EnableOnCounterOnEnable::Completed() {
  SetAllActive(ToEnable, true);
  if (SelfDestruct) engine().Destroy(gameObject());
}

void EnableOnCounterOnEnable::ForceComplete() {
  Completed();
  CurrentCounter = Time_S;
}

void EnableOnCounterOnEnable::Reflect(ClassBuilder<EnableOnCounterOnEnable>& c) {
  c.field<&EnableOnCounterOnEnable::Display>("Display")
      .field<&EnableOnCounterOnEnable::SupportingTextPre>("SupportingTextPre")
      .field<&EnableOnCounterOnEnable::SupportingTextPost>("SupportingTextPost")
      .field<&EnableOnCounterOnEnable::CurrentCounter>("CurrentCounter")
      .field<&EnableOnCounterOnEnable::Time_S>("Time_S")
      .rule(&rules::NotNegative)
      .field<&EnableOnCounterOnEnable::Reverse>("Reverse")
      .field<&EnableOnCounterOnEnable::SelfDestruct>("SelfDestruct")
      .field<&EnableOnCounterOnEnable::ToEnable>("ToEnable")
      .method<&EnableOnCounterOnEnable::CounterIncrement>("CounterIncrement")
      .method<&EnableOnCounterOnEnable::Completed>("Completed")
      .method<&EnableOnCounterOnEnable::ForceComplete>("ForceComplete")
      .method<&EnableOnCounterOnEnable::GetTimeRemaining>("GetTimeRemaining")
      .method<&EnableOnCounterOnEnable::SetText>("SetText");
}

}  // namespace gh
