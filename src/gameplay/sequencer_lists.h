#pragma once
// What the scene sequencers share: switching a list of objects on or off (absent entries are
// skipped), one warning per list that holds absent entries, and a term's text in the current
// language.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

// Switches every present object of `objects` on or off, in list order.
void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active);

// Logs one warning naming the owner's object and the list when `objects` holds entries that
// name no object (null in the scene, or removed since); the owner then skips them.
void WarnAbsentEntries(const Component& owner, std::string_view list, const std::vector<Ref<GameObject>>& objects);

// The term's text in the current language as the localisation gives it (empty for an empty
// or unknown term, and when the game runs without localisation).
const std::string& Translation(Engine& engine, std::string_view term);

}  // namespace gh
