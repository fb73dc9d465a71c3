#pragma once
// Small helpers of the world systems (bombs, breakables, power, scares).

#include <vector>

#include "src/platform/audio.h"

namespace gh {

// A source of the component's own, for one whose scene gave it none: silent until played,
// heard from where it stands (or everywhere, when not `spatial`).
AudioSource& AddOwnSource(GameObject& object, bool spatial = true);

// The message, without an argument and no receiver required, to each object still there.
void SendToEach(Engine& engine, const std::vector<Ref<GameObject>>& objects, MessageId message);

}  // namespace gh
