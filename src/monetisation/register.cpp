#include "src/monetisation/ad_initializer.h"
#include "src/monetisation/components.h"

namespace gh {

void RegisterMonetisationComponents(ClassRegistry& registry) {
  registry.Register<AdInitializer>("AdInitializer");
  SetAdFacade(&AdInitializer::Raise);
}

}  // namespace gh
