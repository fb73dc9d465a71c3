#pragma once
// The physics service on Bullet. The returned service registers itself with the engine (as an
// engine service and as `engine.services().physics`) and takes itself out when destroyed;
// destroy it before the engine.

#include <memory>

#include "src/platform/physics.h"

namespace gh {

std::unique_ptr<Physics> MakeBulletPhysics(Engine& engine);

}  // namespace gh
