#pragma once
// The navigation service on Recast (mesh building) and Detour (queries). Made by the
// application after the engine and destroyed before it; it registers itself as an engine
// service and, when none is set, as engine.services().navigation.

#include <memory>

#include "src/platform/navigation.h"

namespace gh {

std::unique_ptr<Navigation> MakeDetourNavigation(Engine& engine);

// Detour's own findNearestPoly, findPath and findStraightPath on the service's mesh with the
// service's buffers, and nothing else: the baseline the path query benchmark compares with.
// Writes up to maxCorners corners as x, y, z triples; returns how many.
int RawDetourPath(Navigation& detourNavigation, Vector3 from, Vector3 to, float* corners, int maxCorners);

}  // namespace gh
