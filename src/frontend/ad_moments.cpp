/*
 * Keeps one process-wide handler and passes a raised moment straight to it, on the caller's stack.
 */
#include "src/frontend/ad_moments.h"

namespace gh {

namespace {
AdFacadeHandler gHandler = nullptr;
}  // namespace

void SetAdFacade(AdFacadeHandler handler) { gHandler = handler; }

void RaiseAdMoment(Engine& engine, AdMoment moment) {
  if (gHandler) gHandler(engine, moment);
}

}  // namespace gh
