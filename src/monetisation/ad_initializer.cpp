#include "src/monetisation/ad_initializer.h"

#include "src/frontend/gameplay_settings.h"
#include "src/frontend/scene_flow.h"
#include "src/platform/analytics.h"
#include "src/platform/application.h"
#include "src/shared/prefs.h"

namespace gh {

Ref<AdInitializer> AdInitializer::intance;

void AdInitializer::Reflect(ClassBuilder<AdInitializer>& c) {
  c.field<&AdInitializer::intance>("intance")
      .method<static_cast<void (*)()>(&AdInitializer::ShowGameFaillScreenAdd)>("ShowGameFaillScreenAdd")
      .method<&AdInitializer::ShowGameFaillScreenAddNonStatic>("ShowGameFaillScreenAddNonStatic");
}

void AdInitializer::Start() {
  intance = this;
  StoreTotalLevels(engine());
}

void AdInitializer::OnDestroy() {
  if (intance.slot() == slot()) intance = {};
}

void AdInitializer::ShowGameFaillScreenAdd() {
  if (AdInitializer* facade = intance.get()) ShowGameFaillScreenAdd(facade->engine());
}

void AdInitializer::ShowGameFaillScreenAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameFail.key);
  LogFlurryEvent(engine, "GameFail");
}

void AdInitializer::ShowGameStartedAdd(Engine& engine) { LogFlurryEvent(engine, "GameStart"); }

void AdInitializer::ShowStartButtonPressAdd(Engine& engine) {
  LogFlurryEvent(engine, "PlayButtonPress");
  CountRatingEvent(engine, prefs::rating::StartButtonPress.key);
}

void AdInitializer::ShowSelectionScreenEntredAd(Engine& engine) { LogFlurryEvent(engine, "SelectionScene"); }

void AdInitializer::ShowGamePlayStartAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameStart.key);
  LogFlurryEvent(engine, "GamePlay Start " + std::to_string(ReadStoredInt(engine, prefs::SelectedLevel, 0, NOLTGameplaySettings::kMaxLevels - 1)));
  LogFlurryEvent(engine, "GameplayStart");
}

void AdInitializer::ShowGamePausedAdd(Engine& engine) { LogFlurryEvent(engine, "GamePause"); }

void AdInitializer::ShowGameCompleteScreenAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameComplete.key);
  LogFlurryEvent(engine, "GameComplete");
}

void AdInitializer::ShowBackToMainMenuScreenAdd(Engine& engine) { LogFlurryEvent(engine, "GameplayHome"); }

void AdInitializer::ShowMainMenuExitDialogueAdd(Engine& engine) {
  LogFlurryEvent(engine, "MainMenuExitDialogue");
  CountRatingEvent(engine, prefs::rating::MainMenuExit.key);
}

void AdInitializer::ShowGameplayExitDialogueAdd(Engine& engine) {
  LogFlurryEvent(engine, "GameplayExitDialogue");
  CountRatingEvent(engine, prefs::rating::GameplayExit.key);
}

void AdInitializer::ShowBannerView(Engine& engine) { engine.Log("Exception Hiding Banner"); }

void AdInitializer::HideBannerView(Engine& engine) { engine.Log("Exception Hiding Banner"); }

void AdInitializer::OpenLink(Engine& engine, std::string_view page) {
  std::string line = "Trying to Open Link ";
  line += page;
  engine.Log(line);
}

void AdInitializer::ShowEngineAdIncentivizedGetCoins(Engine& engine) { engine.Log("Show Engine Ad Incentivized Get Coins"); }

void AdInitializer::ShowEngineAdIncentivized(Engine& engine) { engine.Log("Show Engine Ad Incentivized"); }

void AdInitializer::ShowEngineAdIncentivized(Engine& engine, const std::function<void(bool)>& callback) {
  engine.Log("Show Engine Ad Incentivized");
  if (callback) callback(false);
}

void AdInitializer::StoreTotalLevels(Engine& engine) {
  const int total = NOLTGameplaySettings::getTotalNoOfLevels(engine);
  engine.Log("Total Levels " + std::to_string(total));
  if (engine.hasStore()) prefs::TotalLevels.Write(engine.store(), total);
}

void AdInitializer::Raise(Engine& engine, AdMoment moment) {
  switch (moment) {
    case AdMoment::GameStarted: ShowGameStartedAdd(engine); break;
    case AdMoment::StartButtonPress: ShowStartButtonPressAdd(engine); break;
    case AdMoment::SelectionScreenEntered: ShowSelectionScreenEntredAd(engine); break;
    case AdMoment::GameplayStart: ShowGamePlayStartAdd(engine); break;
    case AdMoment::GameCompleteScreen: ShowGameCompleteScreenAdd(engine); break;
    case AdMoment::BackToMainMenuScreen: ShowBackToMainMenuScreenAdd(engine); break;
    case AdMoment::MainMenuExitDialogue: ShowMainMenuExitDialogueAdd(engine); break;
    case AdMoment::ShowBanner: ShowBannerView(engine); break;
    case AdMoment::HideBanner: HideBannerView(engine); break;
    case AdMoment::MoreApps: OpenLink(engine, "MoreApps"); break;
    case AdMoment::RateUs: OpenLink(engine, "RateUs"); break;
    case AdMoment::PrivacyPolicy: OpenLink(engine, "PrivacyPolicy"); break;
    case AdMoment::MoreAppsChartboost: OpenLink(engine, "ChartboostMoreApps"); break;
    case AdMoment::Facebook: OpenLink(engine, "Facebook"); break;
    case AdMoment::Twitter: OpenLink(engine, "Twitter"); break;
    case AdMoment::GooglePlus: OpenLink(engine, "GooglePlus"); break;
  }
}

void AdInitializer::LogFlurryEvent(Engine& engine, std::string_view e) {
  std::string line = "Trying to Log Flurry Event ";
  line += e;
  engine.Log(line);
  Analytics* analytics = engine.services().analytics;
  if (!analytics) {
    engine.Log("Loging Flurry");
    return;
  }
  // The version the game was published with.
  const Application* app = engine.services().application;
  std::string name(e);
  name += " v ";
  if (app) name += app->version();
  analytics->LogEvent(name);
}

void AdInitializer::CountRatingEvent(Engine& engine, std::string_view eventName) {
  if (!engine.hasStore()) return;
  const prefs::NamedIntKey key = prefs::RatingEvent(eventName);
  key.Write(engine.store(), key.Read(engine.store()) + 1);
}

}  // namespace gh
