/*
 * Drives the ad networks by events: a handler registers a listener, and a closed interstitial asks
 * for the next one, so nothing here waits for a load. The AdColony listener must be registered
 * before ConfigureAds starts the network, because the first request is made from its Initialized
 * event. AdColony readiness is kept in the static Ad flag, while Vungle's is asked of the network.
 * The relay turns static calls into named messages to one recorded object, and the test component
 * calls the facade directly. Without an advertising service the network calls drop out.
 */
#include "src/monetisation/ad_handlers.h"

#include "src/common/format.h"
#include "src/monetisation/ad_initializer.h"
#include "src/monetisation/nolt_settings.h"
#include "src/platform/advertising.h"

namespace gh {

namespace {
// Null covers both a missing advertising service and a network that was not found, so callers need
// a single test.
AdNetwork* Find(Engine& engine, std::string_view name) {
  Advertising* ads = engine.services().advertising;
  return ads ? ads->Find(name) : nullptr;
}
constexpr std::string_view kAdColony = "AdColony";
constexpr std::string_view kVungle = "Vungle";
}  // namespace

// --- AdColony -----------------------------------------------------------------------------------

bool AdColonyAdHandler::Ad = false;

void AdColonyAdHandler::Reflect(ClassBuilder<AdColonyAdHandler>& c) { c.field<&AdColonyAdHandler::Ad>("Ad"); }

void AdColonyAdHandler::InitializeAdColony(Engine& engine) {
  AdNetwork* net = Find(engine, kAdColony);
  if (!net) return;
  // The facade is the listener's owner, so it must already be recorded in intance when this runs.
  // AdInitializer::Start records it before it begins set-up.
  Component* owner = AdInitializer::intance.get();
  net->Listen(
      [&engine](const AdEvent& ev) {
        switch (ev.kind) {
          case AdEventKind::Initialized:
            engine.Log("AdColony OnConfigurationCompleted");
            // Without a zone id no first request is made, so Ad stays false and
            // ShowAdColonyInterstetial counts a failure instead of playing.
            if (Constants::InterstitialZoneID.empty()) engine.Log("No Zone Added");
            else RequestAdInter(engine);
            break;
          case AdEventKind::Loaded:
            // Ad stands for an interstitial alone, so a load event of another format must not set
            // it.
            if (ev.format != AdFormat::Interstitial) break;
            Ad = true;
            engine.Log("AdColony OnRequestInterstitial");
            break;
          case AdEventKind::FailedToLoad:
            if (ev.format != AdFormat::Interstitial) break;
            Ad = false;
            engine.Log("AdColony OnRequestInterstitialFailed");
            break;
          case AdEventKind::Opened: engine.Log("AdColony OnOpened"); break;
          case AdEventKind::Closed:
            // The ad just shown is used up. The flag is cleared before the new request, and the
            // next Loaded event sets it again.
            Ad = false;
            engine.Log("AdColony OnClosed");
            RequestAdInter(engine);
            break;
          default: break;
        }
      },
      owner);
}

void AdColonyAdHandler::ConfigureAds(Engine& engine) {
  engine.Log("**** Configure ADC SDK ****");
  if (AdNetwork* net = Find(engine, kAdColony)) net->Initialize(Constants::AppID);
}

void AdColonyAdHandler::RequestAdInter(Engine& engine) {
  engine.Log("**** Request Ad  Interstetial Zone****");
  if (AdNetwork* net = Find(engine, kAdColony)) net->LoadInterstitial();
}

// Shows the held ad if there is one. After a successful show the next request is left to the
// Closed event. If nothing is held or the network refuses, no Closed event will follow, so the
// flag is dropped and a new ad is requested at once.
void AdColonyAdHandler::PlayAd(Engine& engine) {
  AdNetwork* net = Find(engine, kAdColony);
  if (Ad && net && net->ShowInterstitial()) {
    Ad = false;
    return;
  }
  Ad = false;
  RequestAdInter(engine);
}

// --- Vungle -------------------------------------------------------------------------------------

void VungleAdHandler::Reflect(ClassBuilder<VungleAdHandler>&) {}

void VungleAdHandler::Initialize(Engine& engine) {
  const NOLTSettings& s = NOLTSettings::Get(engine);
  engine.Log(std::string("Vungle Android app id ") + (s.VUNGLE_APP_ID_ANDROID.empty() ? "not set" : "set"));
  engine.Log(std::string("Vungle iOS app id ") + (s.VUNGLE_APP_ID_IOS.empty() ? "not set" : "set"));
  AdNetwork* net = Find(engine, kVungle);
  if (!net) return;
  net->Listen(
      [&engine, net](const AdEvent& ev) {
        // Initialized concerns the network rather than an ad format, so it passes whatever format
        // it carries. The other events count only for interstitials.
        if (ev.format != AdFormat::Interstitial && ev.kind != AdEventKind::Initialized) return;
        switch (ev.kind) {
          case AdEventKind::Initialized:
            engine.Log("Vungle onInitialize");
            net->LoadInterstitial();
            break;
          case AdEventKind::Loaded: engine.Log("Vungle onAdPlayableEvent True"); break;
          case AdEventKind::FailedToLoad: engine.Log("Vungle onAdPlayableEvent False"); break;
          case AdEventKind::Opened: engine.Log("Vungle onAdStartedEvent"); break;
          case AdEventKind::Closed:
            engine.Log("Vungle onAdFinishedEvent");
            // Loading again on close is what keeps a video ready for the next HasCachedAd.
            net->LoadInterstitial();
            break;
          default: break;
        }
      },
      AdInitializer::intance.get());
  // Comes after Listen because the Initialized event makes the first load and has to find the
  // listener in place.
  net->Initialize(s.VUNGLE_APP_ID_ANDROID);
}

// Asks the network on each call instead of keeping a flag, so there is no second copy of the state
// to keep in step.
bool VungleAdHandler::HasCachedAd(Engine& engine) {
  AdNetwork* net = Find(engine, kVungle);
  return net && net->InterstitialReady();
}

// Does not report whether the ad was shown; ShowVungleAd checks HasCachedAd before calling this.
void VungleAdHandler::ShowVideoAd(Engine& engine) {
  if (AdNetwork* net = Find(engine, kVungle)) net->ShowInterstitial();
}

// --- Banner -------------------------------------------------------------------------------------

void BannerAds::Reflect(ClassBuilder<BannerAds>&) {}

// Initialises the network before asking for the banner. Without an Admob network the scene simply
// gets no banner.
void BannerAds::Start() {
  AdNetwork* admob = Find(engine(), "Admob");
  if (!admob) return;
  admob->Initialize(NOLTSettings::Get(engine()).ADMOB_APP_ID);
  admob->ShowBanner(BannerPosition::Top);
}

// --- Relay --------------------------------------------------------------------------------------

Ref<GameObject> AdEventRelay::CurrentRelayObject;

// The relay that starts last becomes the target and replaces an earlier one.
void AdEventRelay::Start() { CurrentRelayObject = &gameObject(); }

namespace {
// Drops the message when no relay has started or its object is gone. The receiving method is found
// by name, so the strings below have to equal the names registered in AdInitializer::Reflect, such
// as ShowGamePausedAddNonStatic. A misspelt one still compiles but matches no method.
void Relay(std::string_view message) {
  GameObject* target = AdEventRelay::CurrentRelayObject.get();
  if (!target) return;
  target->engine().SendMessage(*target, message);
}
}  // namespace

void AdEventRelay::ShowStartButtonPressAdd() { Relay("ShowStartButtonPressAddNonStatic"); }
void AdEventRelay::ShowGamePlayStartAdd() { Relay("ShowGamePlayStartAddNonStatic"); }
void AdEventRelay::ShowGamePausedAdd() { Relay("ShowGamePausedAddNonStatic"); }
void AdEventRelay::ShowGameCompleteScreenAdd() { Relay("ShowGameCompleteScreenAddNonStatic"); }
void AdEventRelay::ShowGameFaillScreenAdd() { Relay("ShowGameFaillScreenAddNonStatic"); }
void AdEventRelay::ShowBackToMainMenuScreenAdd() { Relay("ShowBackToMainMenuScreenAddNonStatic"); }
void AdEventRelay::ShowSelectionScreenEntredAd() { Relay("ShowSelectionScreenEntredAdNonStatic"); }
void AdEventRelay::ShowGameStartedAdd() { Relay("ShowGameStartedAddNonStatic"); }

namespace {
// The relay and its test caller offer the same eight moments by the same names.
template <class T>
void ReflectRelayMoments(ClassBuilder<T>& c) {
  // The template keyword is required before each method call because the type of c depends on T;
  // without it the < would be parsed as a less-than sign.
  c.template method<&T::ShowStartButtonPressAdd>("ShowStartButtonPressAdd")
      .template method<&T::ShowGamePlayStartAdd>("ShowGamePlayStartAdd")
      .template method<&T::ShowGamePausedAdd>("ShowGamePausedAdd")
      .template method<&T::ShowGameCompleteScreenAdd>("ShowGameCompleteScreenAdd")
      .template method<&T::ShowGameFaillScreenAdd>("ShowGameFaillScreenAdd")
      .template method<&T::ShowBackToMainMenuScreenAdd>("ShowBackToMainMenuScreenAdd")
      .template method<&T::ShowSelectionScreenEntredAd>("ShowSelectionScreenEntredAd")
      .template method<&T::ShowGameStartedAdd>("ShowGameStartedAdd");
}
}  // namespace

void AdEventRelay::Reflect(ClassBuilder<AdEventRelay>& c) {
  c.field<&AdEventRelay::CurrentRelayObject>("CurrentRelayObject");
  ReflectRelayMoments(c);
}

void AdEventRelayTest::Reflect(ClassBuilder<AdEventRelayTest>& c) { ReflectRelayMoments(c); }

// --- Ads test scene -------------------------------------------------------------------------------

void AdCallingTest::ShowAppLovin() { AdInitializer::ShowAppLovinInterstetial(engine()); }
// The network buttons go straight to one network's show operation, past the weighted draw and the
// delay between ads. They do not reset the failure count either; the moment buttons below do.
void AdCallingTest::ShowVungleAd() { AdInitializer::ShowVungleAd(engine()); }
void AdCallingTest::ShowAdColony() { AdInitializer::ShowAdColonyInterstetial(engine()); }
void AdCallingTest::ShowAdmob() { AdInitializer::ShowAdmobIntestetial(engine()); }
void AdCallingTest::ShowChartboost() { AdInitializer::ShowChartboost(engine()); }
void AdCallingTest::ShowEngineAds() { AdInitializer::ShowEngineAds(engine()); }
// The moment buttons take the same path as the game, so only the selection and game-complete ones
// go on to draw an interstitial, subject to the skip count and the delay.
void AdCallingTest::ShowStartButtonPressAdd() { AdInitializer::ShowStartButtonPressAdd(engine()); }
void AdCallingTest::ShowGamePlayStartAdd() { AdInitializer::ShowGamePlayStartAdd(engine()); }
void AdCallingTest::ShowGamePausedAdd() { AdInitializer::ShowGamePausedAdd(engine()); }
void AdCallingTest::ShowGameCompleteScreenAdd() { AdInitializer::ShowGameCompleteScreenAdd(engine()); }
void AdCallingTest::ShowGameFaillScreenAdd() { AdInitializer::ShowGameFaillScreenAdd(engine()); }
void AdCallingTest::ShowBackToMainMenuScreenAdd() { AdInitializer::ShowBackToMainMenuScreenAdd(engine()); }
void AdCallingTest::ShowSelectionScreenEntredAd() { AdInitializer::ShowSelectionScreenEntredAd(engine()); }
void AdCallingTest::ShowGameStartedAdd() { AdInitializer::ShowGameStartedAdd(engine()); }
void AdCallingTest::ShowMainMenuExitDialogueAdd() { AdInitializer::ShowMainMenuExitDialogueAdd(engine()); }
void AdCallingTest::ShowGameplayExitDialogueAdd() { AdInitializer::ShowGameplayExitDialogueAdd(engine()); }
void AdCallingTest::ShowBanner() { AdInitializer::ShowBannerView(engine()); }
void AdCallingTest::HideBanner() { AdInitializer::HideBannerView(engine()); }

void AdCallingTest::SetNetworksFill(float rate) {
  Advertising* ads = engine().services().advertising;
  if (!ads) return;
  for (const auto& n : ads->networks()) {
    // A network that is not simulated fails the cast and is left as it is.
    auto* sim = dynamic_cast<SimulatedAdNetwork*>(n.get());
    if (!sim) continue;
    // Changes a copy and writes it back, so the settings other than the two fill rates keep their
    // values. A rate of 0.25 sets both of them to 0.25.
    AdNetworkSettings s = sim->settings();
    s.fillRate = rate;
    s.bannerFillRate = rate;
    sim->SetSettings(s);
  }
  engine().Log("Ad networks fill " + FormatFloat(rate));
}

void AdCallingTest::Reflect(ClassBuilder<AdCallingTest>& c) {
  using T = AdCallingTest;
  c.field<&T::ShowAppLovinAd>("ShowAppLovinAd")
      .field<&T::ShowVungleAdFlag>("ShowVungleAdFlag")
      .field<&T::ShowAdColonyAd>("ShowAdColonyAd")
      .method<&T::ShowAppLovin>("ShowAppLovin")
      .method<&T::ShowVungleAd>("ShowVungleAd")
      .method<&T::ShowAdColony>("ShowAdColony")
      .method<&T::ShowAdmob>("ShowAdmob")
      .method<&T::ShowChartboost>("ShowChartboost")
      .method<&T::ShowEngineAds>("ShowEngineAds")
      .method<&T::ShowStartButtonPressAdd>("ShowStartButtonPressAdd")
      .method<&T::ShowGamePlayStartAdd>("ShowGamePlayStartAdd")
      .method<&T::ShowGamePausedAdd>("ShowGamePausedAdd")
      .method<&T::ShowGameCompleteScreenAdd>("ShowGameCompleteScreenAdd")
      .method<&T::ShowGameFaillScreenAdd>("ShowGameFaillScreenAdd")
      .method<&T::ShowBackToMainMenuScreenAdd>("ShowBackToMainMenuScreenAdd")
      .method<&T::ShowSelectionScreenEntredAd>("ShowSelectionScreenEntredAd")
      .method<&T::ShowGameStartedAdd>("ShowGameStartedAdd")
      .method<&T::ShowMainMenuExitDialogueAdd>("ShowMainMenuExitDialogueAdd")
      .method<&T::ShowGameplayExitDialogueAdd>("ShowGameplayExitDialogueAdd")
      .method<&T::ShowBanner>("ShowBanner")
      .method<&T::HideBanner>("HideBanner")
      .method<&T::SetNetworksFill>("SetNetworksFill");
}

}  // namespace gh
