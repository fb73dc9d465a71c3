#include "src/monetisation/ad_initializer.h"
#include "src/monetisation/components.h"
#include "src/monetisation/rewards.h"

namespace gh {

void RegisterMonetisationComponents(ClassRegistry& registry) {
  registry.Register<AdInitializer>("AdInitializer");
  registry.Register<RandomCardGiftGenerator>("RandomCardGiftGenerator");
  registry.Register<CoinsDiamondsDisplayCount>("CoinsDiamondsDisplayCount");
  registry.Register<WatchVideoGetCoins>("WatchVideoGetCoins");
  registry.Register<RewardedAdButton>("RewardedAdButton");
  SetAdFacade(&AdInitializer::Raise);
}

}  // namespace gh
