/*
 * Stateless helpers for components that hold lists of objects or show translated terms. Absent
 * entries and a missing localisation are ordinary input here, so callers need no checks of their
 * own.
 */
#include "src/gameplay/sequencer_lists.h"

#include "src/platform/localization.h"

namespace gh {

void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& o : objects)
    if (GameObject* obj = o.get()) obj->SetActive(active);
}

void WarnAbsentEntries(const Component& owner, std::string_view list, const std::vector<Ref<GameObject>>& objects) {
  int absent = 0;
  // Each empty reference adds 1, so two nulls in a list of five are reported as "2 of 5".
  for (const Ref<GameObject>& o : objects) absent += !o;
  if (absent == 0) return;
  owner.engine().LogWarning(owner.classInfo().name + " on '" + owner.gameObject().name() + "': " +
                            std::to_string(absent) + " of " + std::to_string(objects.size()) + " entries of " +
                            std::string(list) + " name no object; they are skipped");
}

const std::string& Translation(Engine& engine, std::string_view term) {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  Localization* loc = engine.services().localization;
  if (!loc || term.empty()) return none;
  return loc->Term(term);
}

}  // namespace gh
