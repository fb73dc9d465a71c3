// Application events delivered to every component of the active objects.

#include "src/platform/engine.h"

namespace gh {

namespace {
template <class F>
void ForEachActiveComponent(const Engine& engine, F&& f) {
  std::vector<Ref<Component>> targets;  // taken first: hooks may add or remove components
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components())
      if (!c->destroyed()) targets.emplace_back(c.get());
    return true;
  });
  for (const Ref<Component>& r : targets)
    if (Component* c = r.get()) f(*c);
}
}  // namespace

void Engine::ApplicationFocus(bool focused) {
  ForEachActiveComponent(*this, [&](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::ApplicationPause(bool paused) {
  ForEachActiveComponent(*this, [&](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace gh
