/*
 * Keeps a component's enabled flag and hands messages, timed calls and sequences to the engine,
 * which does the work. Calls pass the component or its object along, so the engine knows whom they
 * concern. Messaging needs an owning object, as object_ is dereferenced unchecked.
 */
#include "src/platform/component.h"

#include "src/platform/engine.h"

namespace gh {

void Component::Reflect(ClassBuilder<Component>& c) {
  c.property<&Component::enabled, &Component::SetEnabled>("enabled");
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already stored here, so isActiveAndEnabled gives the new state during this call.
  // Without an object there is no engine to tell, and the flag is only kept.
  if (object_) engine().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  // object_ is reached only when the first two tests pass, and must then be set.
  return enabled_ && !destroyRequested_ && object_->activeInHierarchy();
}

void Component::SendMessage(std::string_view message, const Value* arg, bool requireReceiver) {
  engine().SendMessage(*object_, message, arg, MessageScope::Object, requireReceiver);
}

void Component::SendMessageUpwards(std::string_view message, const Value* arg, bool requireReceiver) {
  engine().SendMessage(*object_, message, arg, MessageScope::Upwards, requireReceiver);
}

void Component::BroadcastMessage(std::string_view message, const Value* arg, bool requireReceiver) {
  engine().SendMessage(*object_, message, arg, MessageScope::ObjectAndChildren, requireReceiver);
}

void Component::Invoke(std::string_view method, float delay) { engine().Invoke(*this, method, delay); }

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
  engine().Invoke(*this, method, delay, period);
}

bool Component::IsInvoking(std::string_view method) const { return engine().IsInvoking(*this, method); }
bool Component::IsInvoking() const { return engine().IsInvoking(*this); }
void Component::CancelInvoke(std::string_view method) { engine().CancelInvoke(*this, method); }
void Component::CancelInvoke() { engine().CancelInvoke(*this); }

SequenceHandle Component::StartSequence(Sequence sequence) {
  return engine().StartSequence(*this, std::move(sequence));
}

// The handle alone selects the sequence; this component is not passed, unlike in StopAllSequences.
void Component::StopSequence(SequenceHandle handle) { engine().StopSequence(handle); }
void Component::StopAllSequences() { engine().StopAllSequences(*this); }

}  // namespace gh
