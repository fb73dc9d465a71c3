#pragma once
// Delays set per scene go through this before they are scheduled: a negative or non-finite
// delay (a typo, a NaN from a bad file) counts as none, so its call runs on the next frame
// instead of never, and a NaN never reaches the engine's queue of timed calls.

#include <cmath>

namespace gh {

inline float UsableDelay(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

}  // namespace gh
