/*
 * Connects this folder's components to the engine by entering each class in the registry under a
 * text equal to its class name, then installs the ad hook.
 */
#include "src/monetisation/ad_handlers.h"
#include "src/monetisation/ad_initializer.h"
#include "src/monetisation/components.h"
#include "src/monetisation/prompts.h"
#include "src/monetisation/rewards.h"

namespace gh {

void RegisterMonetisationComponents(ClassRegistry& registry) {
  // The text is a separate literal, so renaming a class does not change the name it is registered
  // under.
  registry.Register<AdInitializer>("AdInitializer");
  registry.Register<AdColonyAdHandler>("AdColonyAdHandler");
  registry.Register<VungleAdHandler>("VungleAdHandler");
  registry.Register<BannerAds>("BannerAds");
  registry.Register<AdEventRelay>("AdEventRelay");
  registry.Register<AdEventRelayTest>("AdEventRelayTest");
  registry.Register<AdCallingTest>("AdCallingTest");
  registry.Register<UpdateDialogueShowTest>("UpdateDialogueShowTest");
  registry.Register<UpdateDialogueHandler>("UpdateDialogueHandler");
  registry.Register<RatingSystem>("RatingSystem");
  registry.Register<RatingDialogueHandler>("RatingDialogueHandler");
  registry.Register<RandomCardGiftGenerator>("RandomCardGiftGenerator");
  registry.Register<CoinsDiamondsDisplayCount>("CoinsDiamondsDisplayCount");
  registry.Register<WatchVideoGetCoins>("WatchVideoGetCoins");
  registry.Register<RewardedAdButton>("RewardedAdButton");
  // Not a component: this passes a function on, so ad requests made through the facade reach
  // AdInitializer.
  SetAdFacade(&AdInitializer::Raise);
}

}  // namespace gh
