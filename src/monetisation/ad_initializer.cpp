/*
 * Turns the game's named moments into analytics events and rating counts and, on the selection and
 * game-complete screens, into an interstitial drawn by weight from several ad networks. Start
 * records the one live facade and then runs set-up in a fixed order: ids are copied from the
 * settings, listeners are hooked, networks are started. A drawn ad must pass the delay check
 * before it goes to its network, and a network with nothing ready adds to a shared failure count.
 * The run's state is static, so moments can be raised with just an Engine, while set-up and
 * reloading go through the live object.
 */
#include "src/monetisation/ad_initializer.h"

#include <array>
#include <cstdlib>

#include "src/common/format.h"
#include "src/frontend/scene_flow.h"
#include "src/monetisation/ad_handlers.h"
#include "src/monetisation/nolt_settings.h"
#include "src/monetisation/prompts.h"
#include "src/platform/advertising.h"
#include "src/platform/analytics.h"
#include "src/platform/application.h"
#include "src/shared/prefs.h"

namespace gh {

// The table is built on the first call and shared afterwards. Its numbers are also the positions
// in kTypeNames below, so a new type has to be added to both: Vungle is 6 here and the entry at
// index 6 there.
const EnumInfo& EnumTraits<AdvertisementType>::Info() {
  static const EnumInfo info{"AdvertisementType",
                             {{"NONE", 0},
                              {"Admob", 1},
                              {"Chartboost", 2},
                              {"EngineAd", 3},
                              {"AppLovin", 4},
                              {"AdColony", 5},
                              {"Vungle", 6}}};
  return info;
}

// Keeps the same agreement with kEventNames: GameplayHome is 8 here and the entry at index 8
// there.
const EnumInfo& EnumTraits<AdvertisementEventType>::Info() {
  static const EnumInfo info{"AdvertisementEventType",
                             {{"Default", 0},
                              {"GameStart", 1},
                              {"PlayButtonPress", 2},
                              {"SelectionScene", 3},
                              {"GameplayStart", 4},
                              {"GamePause", 5},
                              {"GameComplete", 6},
                              {"GameFail", 7},
                              {"GameplayHome", 8},
                              {"MainMenuExitDialogue", 9},
                              {"GameplayExitDialogue", 10}}};
  return info;
}

namespace {
// Indexed by the enum's value, so the order matters. Network looks the ad networks up by these
// strings, so changing a spelling makes that lookup miss.
constexpr std::array<std::string_view, 7> kTypeNames = {"NONE",     "Admob",    "Chartboost", "EngineAd",
                                                        "AppLovin", "AdColony", "Vungle"};
// Also indexed by value. The strings become part of the stored skip-count key and of the analytics
// event name, so a changed spelling starts a fresh count under a new name.
constexpr std::array<std::string_view, 11> kEventNames = {
    "Default",   "GameStart",    "PlayButtonPress", "SelectionScene",       "GameplayStart",       "GamePause",
    "GameComplete", "GameFail", "GameplayHome",    "MainMenuExitDialogue", "GameplayExitDialogue"};
// Beginning and ending the timed event must use the same name, hence one constant for both.
constexpr std::string_view kSession = "GameplayStart Session";
constexpr std::string_view kDefaultLocation = "Default";
}  // namespace

// The cast to an unsigned type lets one comparison catch both ends: a negative value would wrap to
// a huge index and yield NONE, just like a value past the end.
std::string_view NameOf(AdvertisementType t) {
  const auto i = static_cast<std::size_t>(t);
  return i < kTypeNames.size() ? kTypeNames[i] : "NONE";
}

std::string_view NameOf(AdvertisementEventType t) {
  const auto i = static_cast<std::size_t>(t);
  return i < kEventNames.size() ? kEventNames[i] : "Default";
}

// --- Weighted network choice ------------------------------------------------------------------

void AdvertisementInfo::Reflect(StructBuilder<AdvertisementInfo>& s) {
  s.field<&AdvertisementInfo::Type>("Type")
      .field<&AdvertisementInfo::RawType>("RawType")
      .field<&AdvertisementInfo::Percentage>("Percentage")
      .field<&AdvertisementInfo::RandomRangeStart>("RandomRangeStart")
      .field<&AdvertisementInfo::RandomRangeEnd>("RandomRangeEnd");
}

void AdvertisementEvent::Reflect(StructBuilder<AdvertisementEvent>& s) {
  s.field<&AdvertisementEvent::RawName>("RawName")
      .field<&AdvertisementEvent::DefinedName>("DefinedName")
      .field<&AdvertisementEvent::Advertisements>("Advertisements")
      .field<&AdvertisementEvent::MaximumPercentage>("MaximumPercentage")
      .field<&AdvertisementEvent::SkipCount>("SkipCount");
}

// Lays the percentages end to end as half-open ranges. Weights of 30, 20, 20, 15 and 15 become
// 0-30, 30-50, 50-70, 70-85 and 85-100, with a total of 100. A weight of 0 gives an empty range
// that cannot be drawn. It has to run again after a weight changes, because the draw reads only
// the ranges and the total.
void AdvertisementEvent::RefreshAdvertisementRandomRangeLimits() {
  int start = 0;
  for (AdvertisementInfo& a : Advertisements) {
    a.RandomRangeStart = start;
    a.RandomRangeEnd = start + a.Percentage;
    start = a.RandomRangeEnd;
  }
  MaximumPercentage = start;
}

// Decides in two steps: the skip count first says whether this occasion may show an ad, then a
// random number picks the network. NONE means that no ad is to be shown this time.
AdvertisementType AdvertisementEvent::GetRandomAdTypeShownThisTime(Engine& engine) const {
  // A SkipCount of 0 draws on each occasion. Without a store there is nowhere to keep the count,
  // so skipping is left out and the draw goes ahead.
  if (SkipCount != 0 && engine.hasStore()) {
    const prefs::NamedIntKey key = prefs::SkipCount(NameOf(DefinedName));
    const int n = key.Read(engine.store()) + 1;
    // With SkipCount 1 and a stored 0, the first occasion makes n 1, stores it and returns NONE.
    // The second makes n 2, which is over 1, so the count returns to 0 and the draw goes ahead.
    // One occasion in two therefore reaches the draw.
    if (n > SkipCount) {
      engine.Log("Have To Skip Ad " + std::to_string(SkipCount) + " Times");
      // The count restarts before the draw, so the occasion is used up even if the delay check or
      // an unready network later prevents the ad.
      key.Write(engine.store(), 0);
    } else {
      key.Write(engine.store(), n);
      return AdvertisementType::NONE;
    }
  }
  // An empty list, or one whose ranges were not computed, has nothing to draw from and must not
  // reach the random call with an empty range.
  if (MaximumPercentage <= 0) return AdvertisementType::NONE;
  const int r = engine.random().Range(0, MaximumPercentage);
  for (const AdvertisementInfo& a : Advertisements) {
    // The start belongs to the range and the end does not, so neighbours never both match. With
    // the weights of MakeEvent, 49 gives AppLovin and 50 gives Chartboost.
    if (a.RandomRangeStart <= r && r < a.RandomRangeEnd) {
      engine.Log("Random Number Was " + std::to_string(r) + " And Generating Ad " + std::string(NameOf(a.Type)));
      return a.Type;
    }
  }
  return AdvertisementType::NONE;
}

// --- State of the run -----------------------------------------------------------------------

bool AdInitializer::AllowedChartboostInitialization = false;
bool AdInitializer::ShouldShowUpdateDialogue = false;
float AdInitializer::UpdateDialogueVersion = 0;
std::string AdInitializer::UpdateDialogueText;
int AdInitializer::UpdateDialogueSkipCount = 0;
bool AdInitializer::WillShowUpdateDialogueOnMainMenu = false;
// The limit that IncrementAndTestFailure compares CurrentFailureIndex with; both are shared by all
// networks.
int AdInitializer::TotalFailuresToTest = 10;
int AdInitializer::CurrentFailureIndex = 0;
Brand AdInitializer::ApplicationUploadBrand = Brand::Grinhouse;
// Seconds that must pass between two ad attempts. InitializeIds replaces this with the value from
// the settings.
float AdInitializer::AD_SHOW_DELAY = 0;
bool AdInitializer::initialized = false;
// The live facade. Start sets it and OnDestroy clears it, and static operations that need the
// object do nothing while it is empty.
Ref<AdInitializer> AdInitializer::intance;
// A negative value means no ad has been attempted in this run; otherwise it is the unscaled time
// of the last attempt.
float AdInitializer::LastTime = -1;

namespace {
// The moments that may show an interstitial, each with its networks by weight. EngineAd shows
// nothing, so it is not drawn.
AdvertisementEvent MakeEvent(AdvertisementEventType type, int skip) {
  // Builds one moment's table. The weights add up to 100 and so read as percentages, but the draw
  // uses their real sum, so another total would work as well.
  AdvertisementEvent e;
  e.RawName = std::string(NameOf(type));
  e.DefinedName = type;
  e.SkipCount = skip;
  for (auto [t, p] : {std::pair{AdvertisementType::Admob, 30}, {AdvertisementType::AppLovin, 20},
                      {AdvertisementType::Chartboost, 20}, {AdvertisementType::AdColony, 15},
                      {AdvertisementType::Vungle, 15}})
    e.Advertisements.push_back({t, std::string(NameOf(t)), p, 0, 0});
  // The entries are pushed with empty 0 to 0 ranges, so nothing could be drawn before this call.
  e.RefreshAdvertisementRandomRangeLimits();
  return e;
}
// Built on first use and then kept for the life of the program. A skip of 1 lets every second
// visit to the selection screen reach the draw.
AdvertisementEvent& SelectionEvent() {
  static AdvertisementEvent e = MakeEvent(AdvertisementEventType::SelectionScene, 1);
  return e;
}
// With a skip of 0, each completed game reaches the draw and only the delay check can hold the ad
// back.
AdvertisementEvent& CompleteEvent() {
  static AdvertisementEvent e = MakeEvent(AdvertisementEventType::GameComplete, 0);
  return e;
}
}  // namespace

// Statics outlive a scene and its objects, so a new run in the same process has to put them back
// by hand. The values repeat the initialisers above, and a static added there needs a line here
// too.
void AdInitializer::ResetRunState() {
  AllowedChartboostInitialization = false;
  ShouldShowUpdateDialogue = false;
  UpdateDialogueVersion = 0;
  UpdateDialogueText.clear();
  UpdateDialogueSkipCount = 0;
  WillShowUpdateDialogueOnMainMenu = false;
  TotalFailuresToTest = 10;
  CurrentFailureIndex = 0;
  ApplicationUploadBrand = Brand::Grinhouse;
  AD_SHOW_DELAY = 0;
  initialized = false;
  intance = {};
  LastTime = -1;
  // The state of the neighbouring classes is reset as well. A leftover Ad flag, for instance,
  // would make AdColony look ready before it had loaded anything in the new run.
  AdColonyAdHandler::Ad = false;
  AdEventRelay::CurrentRelayObject = {};
  RatingSystem::Instance = {};
  NOLTSettings::Forget();
}

void AdInitializer::Reflect(ClassBuilder<AdInitializer>& c) {
  using A = AdInitializer;
  // Each moment has one overload taking an Engine and one taking nothing. The casts pick the one
  // without arguments, since a bare address would be ambiguous.
  c.field<&A::AllowedChartboostInitialization>("AllowedChartboostInitialization")
      .field<&A::ShouldShowUpdateDialogue>("ShouldShowUpdateDialogue")
      .field<&A::UpdateDialogueVersion>("UpdateDialogueVersion")
      .field<&A::UpdateDialogueText>("UpdateDialogueText")
      .field<&A::UpdateDialogueSkipCount>("UpdateDialogueSkipCount")
      .field<&A::WillShowUpdateDialogueOnMainMenu>("WillShowUpdateDialogueOnMainMenu")
      .field<&A::TotalFailuresToTest>("TotalFailuresToTest")
      .field<&A::CurrentFailureIndex>("CurrentFailureIndex")
      .field<&A::ApplicationUploadBrand>("ApplicationUploadBrand")
      .field<&A::AD_SHOW_DELAY>("AD_SHOW_DELAY")
      .field<&A::initialized>("initialized")
      .field<&A::intance>("intance")
      .field<&A::LastTime>("LastTime")
      .method<static_cast<void (*)()>(&A::ShowGameStartedAdd)>("ShowGameStartedAdd")
      .method<static_cast<void (*)()>(&A::ShowStartButtonPressAdd)>("ShowStartButtonPressAdd")
      .method<static_cast<void (*)()>(&A::ShowSelectionScreenEntredAd)>("ShowSelectionScreenEntredAd")
      .method<static_cast<void (*)()>(&A::ShowGamePlayStartAdd)>("ShowGamePlayStartAdd")
      .method<static_cast<void (*)()>(&A::ShowGamePausedAdd)>("ShowGamePausedAdd")
      .method<static_cast<void (*)()>(&A::ShowGameCompleteScreenAdd)>("ShowGameCompleteScreenAdd")
      .method<static_cast<void (*)()>(&A::ShowGameFaillScreenAdd)>("ShowGameFaillScreenAdd")
      .method<static_cast<void (*)()>(&A::ShowBackToMainMenuScreenAdd)>("ShowBackToMainMenuScreenAdd")
      .method<static_cast<void (*)()>(&A::ShowMainMenuExitDialogueAdd)>("ShowMainMenuExitDialogueAdd")
      .method<static_cast<void (*)()>(&A::ShowGameplayExitDialogueAdd)>("ShowGameplayExitDialogueAdd")
      .method<&A::ShowGameStartedAddNonStatic>("ShowGameStartedAddNonStatic")
      .method<&A::ShowStartButtonPressAddNonStatic>("ShowStartButtonPressAddNonStatic")
      .method<&A::ShowSelectionScreenEntredAdNonStatic>("ShowSelectionScreenEntredAdNonStatic")
      .method<&A::ShowGamePlayStartAddNonStatic>("ShowGamePlayStartAddNonStatic")
      .method<&A::ShowGamePausedAddNonStatic>("ShowGamePausedAddNonStatic")
      .method<&A::ShowGameCompleteScreenAddNonStatic>("ShowGameCompleteScreenAddNonStatic")
      .method<&A::ShowGameFaillScreenAddNonStatic>("ShowGameFaillScreenAddNonStatic")
      .method<&A::ShowBackToMainMenuScreenAddNonStatic>("ShowBackToMainMenuScreenAddNonStatic")
      .method<&A::ShowBannerViewNonStatic>("ShowBannerViewNonStatic")
      .method<&A::HideBannerViewNonStatic>("HideBannerViewNonStatic")
      .method<&A::StartGamePlay>("StartGamePlay")
      .method<&A::InitializeIdsStatic>("InitializeIdsStatic")
      .method<&A::LoadAdsStatic>("LoadAdsStatic")
      .method<&A::AdFileDidLoadedHere>("AdFileDidLoaded")
      .method<&A::ShowAdWithAdEventHere>("ShowAdWithAdEvent")
      .method<&A::IncrementAndTestFailureHere>("IncrementAndTestFailure");
}

// --- Life ---------------------------------------------------------------------------------------

void AdInitializer::Awake() {
  // One facade for the run: it lives across scenes so its networks' callbacks keep arriving.
  if (AdInitializer* live = intance.get(); live && live != this) {
    // Returning at once matters: a duplicate must not go on to be kept across scenes.
    engine().Destroy(gameObject());
    return;
  }
  if (!transform().parent()) engine().KeepAcrossScenes(gameObject());
}

void AdInitializer::Start() {
  // intance is recorded here and not in Awake, so two facades that both wake before either starts
  // get past the check in Awake. This test stops the later one from taking over and running set-up
  // again.
  if (AdInitializer* live = intance.get(); live && live != this) return;
  // Has to come before AdFileDidLoaded, which gives up when no facade is recorded.
  intance = this;
  // The flag is static, so a facade started later in the same run skips set-up and only stores the
  // level total again.
  if (!initialized) {
    ApplicationUploadBrand = NOLTSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID(engine());
    engine().Log("Tryng Onlien File Read");
    engine().Log("Ads Are Initialized " + std::string(FormatBool(initialized)));
    // No file to wait for: the settings are local, so the networks are set up now.
    AdFileDidLoaded(engine());
  } else {
    StoreTotalLevels(engine());
  }
}

void AdInitializer::OnDestroy() {
  // Only the recorded facade clears the reference. A duplicate being destroyed has another slot
  // and must leave the live one in place.
  if (intance.slot() == slot()) intance = {};
}

// --- Set-up ---------------------------------------------------------------------------------------

void AdInitializer::AdFileDidLoaded(Engine& engine) {
  // Set-up needs the live object, because both steps below work on its fields. The ids come first,
  // since LoadAds passes them to the networks.
  if (!intance) {
    engine.Log("Error Initializing Ads");
    return;
  }
  InitializeIdsStatic();
  engine.Log("All Ad Ids Are Initialized");
  LoadAdsStatic();
  engine.Log("All Ads Are Instantiated");
}

// The static entry points for set-up do nothing when there is no live facade.
void AdInitializer::InitializeIdsStatic() {
  if (AdInitializer* a = intance.get()) a->InitializeIds();
}

void AdInitializer::LoadAdsStatic() {
  if (AdInitializer* a = intance.get()) a->LoadAds();
}

// Copies the settings into the facade's fields and the shared Constants. AdColony reads its app id
// and zone from Constants, not from the settings, so this must run before LoadAds starts that
// network.
void AdInitializer::InitializeIds() {
  Engine& e = engine();
  const NOLTSettings& s = NOLTSettings::Get(e);
  FLURRY_API_ANDROID = s.FLURRY_API_ANDROID;
  FLURRY_API_IOS = s.FLURRY_API_IOS;
  AD_SHOW_DELAY = s.AD_SHOW_DELAY;
  e.Log("Delay in Ads " + FormatFloat(AD_SHOW_DELAY));
  ENGINE_ADS = s.ENGINE_ADS_ANDROID;
  ENGINE_PROJECT_ID = s.ENGINE_PROJECT_ID_ANDROID;
  adUnitId = s.AD_UNIT_ID_ANDROID;
  adUnitIdIntestetial = s.AD_UNIT_ID_INTERSTETIAL_ANDROID;
  ApplicationUploadBrand = s.APPLICATION_UPLOAD_BRAND_ANDROID;
  Constants::AppID = s.ADCOLONY_APP_ID_ANDROID;
  Constants::InterstitialZoneID = s.ADCOLONY_APP_ZONE_ID_ANDROID;
  // Ids stay out of the log: only whether one is set.
  e.Log(std::string("InterstitialZoneID ID ") + (Constants::InterstitialZoneID.empty() ? "not set" : "set"));
}

namespace {
// Builds a line such as "Registering Admob banner unit: set"; the id is only tested for being
// empty.
void LogRegistered(Engine& e, std::string_view network, std::string_view what, const std::string& id) {
  std::string line = "Registering ";
  line += network;
  line += ' ';
  line += what;
  line += id.empty() ? ": not set" : ": set";
  e.Log(line);
}
}  // namespace

// Starts the networks that are present and skips the others, so one missing network does not stop
// the rest. Listeners are hooked before the networks start, so that their first events are heard.
void AdInitializer::LoadAds() {
  Engine& e = engine();
  const NOLTSettings& s = NOLTSettings::Get(e);
  LogRegistered(e, "Admob", "banner unit", adUnitId);
  LogRegistered(e, "Admob", "interstitial unit", adUnitIdIntestetial);
  LogRegistered(e, "EngineAd", "game id", ENGINE_ADS);
  LogRegistered(e, "AppLovin", "SDK key", s.APPLOVIN_SDK_KEY);
  LogRegistered(e, "AdColony", "app id", Constants::AppID);
  LogRegistered(e, "Vungle", "app id", s.VUNGLE_APP_ID_ANDROID);
  // From here on TryInterstitial and the two banner operations act instead of turning back.
  initialized = true;
  DecideUpdateDialogue(e);
  AllowedChartboostInitialization = true;
  Wire();

  if (AdNetwork* cb = Network(e, AdvertisementType::Chartboost)) {
    cb->Initialize(s.NAME);
    CacheChartboost(kDefaultLocation);
  }
  if (AdNetwork* al = Network(e, AdvertisementType::AppLovin)) {
    al->Initialize(s.APPLOVIN_SDK_KEY);
    al->LoadInterstitial();
  }
  if (AdNetwork* ea = Network(e, AdvertisementType::EngineAd)) ea->Initialize(ENGINE_ADS);
  // This order is needed: the first call registers the listener, and the second starts the network
  // whose Initialized event makes the first request.
  AdColonyAdHandler::InitializeAdColony(e);
  AdColonyAdHandler::ConfigureAds(e);
  VungleAdHandler::Initialize(e);
  if (Application* app = e.services().application) app->SetKeepAwake(true);
  if (Analytics* analytics = e.services().analytics) analytics->StartTracking(FLURRY_API_ANDROID);
  e.Log("Adinitializer Initialized " + std::string(FormatBool(true)));

  e.Log("Initializing Ads");
  // Initialises Admob as well as requesting its first interstitial, so it has to run before the
  // banner is asked for below.
  CreateInterstitial();
  if (AdNetwork* admob = Network(e, AdvertisementType::Admob)) {
    e.Log("Requesting Banner");
    admob->ShowBanner(BannerPosition::Top);
  }
  StoreTotalLevels(e);
}

// Hooks the facade to its networks' callbacks once; they end with the facade.
void AdInitializer::Wire() {
  // LoadAds can be called again through LoadAdsStatic. A second set of listeners would then handle
  // each event twice and request two ads for one close.
  if (wired_) return;
  wired_ = true;
  Engine& e = engine();
  if (AdNetwork* admob = Network(e, AdvertisementType::Admob)) {
    admob->Listen(
        [this](const AdEvent& ev) {
          // Banner events are dealt with first and leave here, so a failed banner is not taken for
          // a failed interstitial.
          if (ev.format == AdFormat::Banner) {
            if (ev.kind == AdEventKind::FailedToLoad) OnBannerFailedToLoad();
            return;
          }
          if (ev.format != AdFormat::Interstitial) return;
          switch (ev.kind) {
            case AdEventKind::Closed: OnInterClosed(); break;
            case AdEventKind::Loaded: OnInterDidLoaded(); break;
            case AdEventKind::FailedToLoad: OnInterFailedToLoad(); break;
            default: break;
          }
        },
        this);
  }
  if (AdNetwork* cb = Network(e, AdvertisementType::Chartboost)) {
    cb->Listen(
        [this](const AdEvent& ev) {
          if (ev.format == AdFormat::Interstitial && ev.kind == AdEventKind::Closed) CacheChartboost(kDefaultLocation);
        },
        this);
  }
  if (AdNetwork* al = Network(e, AdvertisementType::AppLovin)) {
    // The next one is preloaded when one closes; a failed load waits for the next attempt.
    al->Listen(
        [al](const AdEvent& ev) {
          if (ev.format == AdFormat::Interstitial && ev.kind == AdEventKind::Closed) al->LoadInterstitial();
        },
        this);
  }
}

// Initialises Admob and makes the first request; later requests come from OnInterClosed and from
// ShowAdmobIntestetial when it finds nothing ready.
void AdInitializer::CreateInterstitial() {
  engine().Log("Creating Admob Interstetial");
  if (AdNetwork* admob = Network(engine(), AdvertisementType::Admob)) admob->Initialize(adUnitIdIntestetial);
  RequestInterstetial();
}

void AdInitializer::RequestInterstetial() {
  engine().Log("Requesting Admob Interstetial");
  if (AdNetwork* admob = Network(engine(), AdvertisementType::Admob)) admob->LoadInterstitial();
}

void AdInitializer::CacheChartboost(std::string_view) {
  engine().Log("I am Caching Chartboost");
  if (AdNetwork* cb = Network(engine(), AdvertisementType::Chartboost)) cb->LoadInterstitial();
}

// An interstitial is used up once shown, so closing it is the moment to fetch the next one.
void AdInitializer::OnInterClosed() {
  engine().Log("Inter did closed....");
  RequestInterstetial();
}

void AdInitializer::OnInterDidLoaded() { engine().Log("Inter did Loaded...."); }

// Only logged, with no immediate retry. The next request is made when ShowAdmobIntestetial finds
// nothing ready.
void AdInitializer::OnInterFailedToLoad() { engine().Log("Inter did Failed To Load...."); }

// Shows AppLovin's banner in the same place when Admob has none, which is why HideBannerView hides
// the banners of both networks.
void AdInitializer::OnBannerFailedToLoad() {
  if (AdNetwork* al = Network(engine(), AdvertisementType::AppLovin)) al->ShowBanner(BannerPosition::Top);
  engine().Log("Banner did Failed To Load.... Trying To Show Apploving Banner Ads");
}

// Settles whether the update dialogue may appear. A wanted dialogue is first held back for the set
// number of set-ups, and then appears only if the live version is newer than the running one.
void AdInitializer::DecideUpdateDialogue(Engine& engine) {
  int skip = engine.hasStore() ? prefs::UpdateDialogueSkip.Read(engine.store()) : 0;
  if (ShouldShowUpdateDialogue && UpdateDialogueSkipCount != 0) {
    // With a skip count of 2, the stored value goes from 0 to 1 and from 1 to 2 with the dialogue
    // held back both times. The third time 2 is not below 2, so the value returns to 0 and the
    // dialogue stays wanted.
    if (skip < UpdateDialogueSkipCount) {
      skip += 1;
      ShouldShowUpdateDialogue = false;
    } else {
      skip = 0;
    }
    if (engine.hasStore()) prefs::UpdateDialogueSkip.Write(engine.store(), skip);
  }
  // strtof reads only the leading number of the text, and text without one gives 0.
  const float current = std::strtof(NOLTSettings::getBUNDLE_VERSION(engine).c_str(), nullptr);
  // The comparison is strict: a live 1.5 against a running 1.25 shows the dialogue, while equal
  // versions do not.
  if (ShouldShowUpdateDialogue) ShouldShowUpdateDialogue = UpdateDialogueVersion > current;
  WillShowUpdateDialogueOnMainMenu = ShouldShowUpdateDialogue;
  engine.Log("Final Show Update Dialogue Values | " + std::string(FormatBool(ShouldShowUpdateDialogue)) + " | " +
             FormatFloat(UpdateDialogueVersion) + " | " + UpdateDialogueText + " | " +
             std::to_string(UpdateDialogueSkipCount));
  engine.Log("Current Version " + FormatFloat(current) + "Latest Live Version " + FormatFloat(UpdateDialogueVersion) +
             " SavedSkipCount " + std::to_string(skip));
}

// --- Named moments ----------------------------------------------------------------------------

void AdInitializer::ShowGameStartedAdd(Engine& engine) { ShowAdWithEventType(engine, AdvertisementEventType::GameStart); }

void AdInitializer::ShowStartButtonPressAdd(Engine& engine) {
  ShowAdWithEventType(engine, AdvertisementEventType::PlayButtonPress);
  CountRatingEvent(engine, prefs::rating::StartButtonPress.key);
}

void AdInitializer::ShowSelectionScreenEntredAd(Engine& engine) {
  // Comes before TryInterstitial because it sets the failure count back to 0, which gives the ad
  // attempt its full number of tries.
  ShowAdWithEventType(engine, AdvertisementEventType::SelectionScene);
  TryInterstitial(engine, AdvertisementEventType::SelectionScene);
}

void AdInitializer::ShowGamePlayStartAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameStart.key);
  const int level = ReadStoredInt(engine, prefs::SelectedLevel, 0, NOLTGameplaySettings::kMaxLevels - 1);
  LogFlurryEvent(engine, "GamePlay Start " + std::to_string(level));
  ShowAdWithEventType(engine, AdvertisementEventType::GameplayStart);
  if (Analytics* analytics = engine.services().analytics) {
    // Ends a session that is still open, for example when a level starts again without a return to
    // the main menu, so that the new one is timed from this start.
    analytics->EndTimedEvent(kSession);
    analytics->BeginTimedEvent(kSession);
  }
}

void AdInitializer::ShowGamePausedAdd(Engine& engine) { ShowAdWithEventType(engine, AdvertisementEventType::GamePause); }

void AdInitializer::ShowGameCompleteScreenAdd(Engine& engine) {
  // The completion is counted before any ad is tried, so the count does not depend on how the ad
  // attempt ends.
  CountRatingEvent(engine, prefs::rating::GameComplete.key);
  ShowAdWithEventType(engine, AdvertisementEventType::GameComplete);
  TryInterstitial(engine, AdvertisementEventType::GameComplete);
}

void AdInitializer::ShowGameFaillScreenAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameFail.key);
  ShowAdWithEventType(engine, AdvertisementEventType::GameFail);
}

void AdInitializer::ShowBackToMainMenuScreenAdd(Engine& engine) {
  ShowAdWithEventType(engine, AdvertisementEventType::GameplayHome);
  // Closes the timed session that ShowGamePlayStartAdd began.
  if (Analytics* analytics = engine.services().analytics) analytics->EndTimedEvent(kSession);
}

void AdInitializer::ShowMainMenuExitDialogueAdd(Engine& engine) {
  ShowAdWithEventType(engine, AdvertisementEventType::MainMenuExitDialogue);
  CountRatingEvent(engine, prefs::rating::MainMenuExit.key);
}

void AdInitializer::ShowGameplayExitDialogueAdd(Engine& engine) {
  ShowAdWithEventType(engine, AdvertisementEventType::GameplayExitDialogue);
  CountRatingEvent(engine, prefs::rating::GameplayExit.key);
}

// Defines the overload without arguments for a moment. It calls the overload of the same name that
// takes an Engine, using the live facade's engine; without a facade the moment is dropped.
#define GH_THROUGH_FACADE(name) \
  void AdInitializer::name() {  \
    if (AdInitializer* f = intance.get()) name(f->engine()); \
  }
GH_THROUGH_FACADE(ShowGameStartedAdd)
GH_THROUGH_FACADE(ShowStartButtonPressAdd)
GH_THROUGH_FACADE(ShowSelectionScreenEntredAd)
GH_THROUGH_FACADE(ShowGamePlayStartAdd)
GH_THROUGH_FACADE(ShowGamePausedAdd)
GH_THROUGH_FACADE(ShowGameCompleteScreenAdd)
GH_THROUGH_FACADE(ShowGameFaillScreenAdd)
GH_THROUGH_FACADE(ShowBackToMainMenuScreenAdd)
GH_THROUGH_FACADE(ShowMainMenuExitDialogueAdd)
GH_THROUGH_FACADE(ShowGameplayExitDialogueAdd)
#undef GH_THROUGH_FACADE

void AdInitializer::ShowAdWithEventType(Engine& engine, AdvertisementEventType t) {
  // Each moment starts with a clean failure count, so failures from an earlier screen do not use
  // up its limit.
  CurrentFailureIndex = 0;
  LogFlurryEvent(engine, NameOf(t));
}

void AdInitializer::TryInterstitial(Engine& engine, AdvertisementEventType t) {
  // Turning back before the draw also leaves the stored skip count alone, so visits made before
  // set-up do not count.
  if (!initialized) return;
  // Only two moments have a table; a type other than GameComplete uses the selection screen's.
  AdvertisementEvent& event = t == AdvertisementEventType::GameComplete ? CompleteEvent() : SelectionEvent();
  const AdvertisementType pick = event.GetRandomAdTypeShownThisTime(engine);
  if (pick != AdvertisementType::NONE) ShowAdWithAdEvent(engine, pick);
}

// --- Interstitials ----------------------------------------------------------------------------

void AdInitializer::ShowAdWithAdEvent(Engine& engine, AdvertisementType typeToShow) {
  // NONE passes by the delay check without touching LastTime, and the switch it is handed to does
  // nothing with it.
  if (typeToShow != AdvertisementType::NONE) {
    engine.Log("showing any add");
    // Real seconds: a screen held at a slow time scale still counts as the time the player saw.
    const float now = static_cast<float>(engine.time().unscaledTime);
    // Before the first attempt the time is measured from the start of the clock, so the first ad
    // also has to wait out the delay. With a delay of 30, a last attempt at 100 and now 120, 20
    // seconds have passed and the log reports 10 to go.
    const float elapsed = LastTime < 0 ? now : now - LastTime;
    // Exactly the delay is still too early: at 130 in that example the ad is refused, and just
    // after it is allowed.
    if (elapsed <= AD_SHOW_DELAY) {
      engine.Log("Cannot Show Ad This Time. Please Wait " + FormatFloat(AD_SHOW_DELAY - elapsed) + " (s)");
      return;
    }
    // Stamped before the network is asked, so an attempt that finds no ad ready also starts the
    // delay again.
    LastTime = now;
    engine.Log("Time Difference Between Last Ad Call is " + FormatFloat(elapsed) + " AD_SHOW_DELAY " +
               FormatFloat(AD_SHOW_DELAY));
  }
  ShowAdWithAdEventUnconditionally(engine, typeToShow);
}

// Hands the type to its network without a delay check. NONE falls to the default and shows
// nothing.
void AdInitializer::ShowAdWithAdEventUnconditionally(Engine& engine, AdvertisementType type) {
  switch (type) {
    case AdvertisementType::Admob: ShowAdmobIntestetial(engine); break;
    case AdvertisementType::Chartboost: ShowChartboost(engine); break;
    case AdvertisementType::EngineAd: ShowEngineAds(engine); break;
    case AdvertisementType::AppLovin: ShowAppLovinInterstetial(engine); break;
    case AdvertisementType::AdColony: ShowAdColonyInterstetial(engine); break;
    case AdvertisementType::Vungle: ShowVungleAd(engine); break;
    default: break;
  }
}

// Counts first and compares afterwards. With a limit of 10, failures 1 to 9 return true and the
// tenth returns false.
bool AdInitializer::IncrementAndTestFailure(Engine& engine) {
  CurrentFailureIndex += 1;
  engine.Log("Ads Failed Till Now " + std::to_string(CurrentFailureIndex));
  return CurrentFailureIndex < TotalFailuresToTest;
}

// The common end of a show operation that had no ad ready: count the failure and, while the limit
// is not reached, pass on to ShowAdOnAdFailure with no particular network.
void AdInitializer::FailureRule(Engine& engine) {
  if (IncrementAndTestFailure(engine)) ShowAdOnAdFailure(AdvertisementType::NONE);
  else engine.Log("Reached Failure Limit, NO AD SHOWN");
}

// Finds the network by the enum's name. The result is null when there is no advertising service or
// no such network, and callers have to test it.
AdNetwork* AdInitializer::Network(Engine& engine, AdvertisementType type) {
  Advertising* ads = engine.services().advertising;
  return ads ? ads->Find(NameOf(type)) : nullptr;
}

void AdInitializer::ShowAdmobIntestetial(Engine& engine) {
  AdNetwork* admob = Network(engine, AdvertisementType::Admob);
  if (admob && admob->InterstitialReady()) {
    admob->ShowInterstitial();
    return;
  }
  // Asks for an ad for next time. The request needs the live facade, so without one the attempt is
  // only counted as a failure.
  if (AdInitializer* f = intance.get()) f->RequestInterstetial();
  FailureRule(engine);
}

void AdInitializer::ShowChartboost(Engine& engine) {
  AdNetwork* cb = Network(engine, AdvertisementType::Chartboost);
  if (cb && cb->InterstitialReady()) {
    cb->ShowInterstitial();
    return;
  }
  // Loads for a later occasion. Unlike the other networks this one does not use FailureRule: the
  // failure is counted, but nothing is passed on to ShowAdOnAdFailure.
  if (cb) cb->LoadInterstitial();
  if (IncrementAndTestFailure(engine)) engine.Log("I am Caching Chartboost");
  else engine.Log("Reached Failure Limit, NO AD SHOWN");
}

// Has no ad to show, so each call counts as a failure. MakeEvent leaves this type out of the draw
// for that reason.
void AdInitializer::ShowEngineAds(Engine& engine) {
  engine.Log("Trying To Show Engine Ads");
  FailureRule(engine);
}

void AdInitializer::ShowAppLovinInterstetial(Engine& engine) {
  AdNetwork* al = Network(engine, AdvertisementType::AppLovin);
  if (al && al->InterstitialReady()) {
    engine.Log("Has Interstitial");
    al->ShowInterstitial();
    return;
  }
  FailureRule(engine);
}

void AdInitializer::ShowAdColonyInterstetial(Engine& engine) {
  // The flag is set by the handler's Loaded event. Once it is set, PlayAd takes over completely:
  // if the network then refuses to show, PlayAd requests a new ad and no failure is counted here.
  if (AdColonyAdHandler::Ad) {
    AdColonyAdHandler::PlayAd(engine);
    return;
  }
  FailureRule(engine);
}

void AdInitializer::ShowVungleAd(Engine& engine) {
  // The cached video is checked first because ShowVideoAd gives no result to judge a failure by.
  if (VungleAdHandler::HasCachedAd(engine)) {
    VungleAdHandler::ShowVideoAd(engine);
    return;
  }
  FailureRule(engine);
}

// --- Banner -----------------------------------------------------------------------------------

void AdInitializer::ShowBannerView(Engine& engine) {
  // Before set-up is complete the network counts as missing, so no banner is asked of a network
  // that has not been initialised.
  AdNetwork* admob = initialized ? Network(engine, AdvertisementType::Admob) : nullptr;
  if (!admob) {
    engine.Log("Exception Hiding Banner");
    return;
  }
  admob->ShowBanner(BannerPosition::Top);
}

void AdInitializer::HideBannerView(Engine& engine) {
  AdNetwork* admob = initialized ? Network(engine, AdvertisementType::Admob) : nullptr;
  if (!admob) {
    engine.Log("Exception Hiding Banner");
    return;
  }
  admob->HideBanner();
  // AppLovin's banner may be standing in for a failed Admob one, so it has to be hidden too.
  if (AdNetwork* al = Network(engine, AdvertisementType::AppLovin)) al->HideBanner();
}

// --- Analytics ----------------------------------------------------------------------------------

void AdInitializer::LogFlurryEvent(Engine& engine, std::string_view e) {
  std::string line = "Trying to Log Flurry Event ";
  line += e;
  engine.Log(line);
  Analytics* analytics = engine.services().analytics;
  // Without an analytics service the event goes no further than the log.
  if (!analytics) {
    engine.Log("Loging Flurry");
    return;
  }
  // The version becomes part of the event name: level 3 in version 1.2 is logged as "GamePlay
  // Start 3 v 1.2", so each version's events are counted apart.
  std::string name(e);
  name += " v ";
  name += NOLTSettings::getBUNDLE_VERSION(engine);
  analytics->LogEvent(name);
}

// Passes the occurrence to the live rating system, which then does its own counting. The return
// keeps the stored count from being raised here as well.
void AdInitializer::CountRatingEvent(Engine& engine, std::string_view eventName) {
  if (RatingSystem* rating = RatingSystem::Instance.get()) {
    rating->EventDidOccur(std::string(eventName));
    return;
  }
  // No rating system yet (a scene entered directly): the occurrence is kept for it.
  if (!engine.hasStore()) return;
  const prefs::NamedIntKey key = prefs::RatingEvent(eventName);
  key.Write(engine.store(), key.Read(engine.store()) + 1);
}

// --- Links --------------------------------------------------------------------------------------

void AdInitializer::OpenPage(Engine& engine, const std::string& url) {
  // Without an application service the address is only logged and nothing opens.
  Application* app = engine.services().application;
  if (!app) {
    engine.Log("Trying to Open Link " + url);
    return;
  }
  app->OpenURL(url);
}

// The brand chosen during set-up selects which page opens.
void AdInitializer::MoreAppsButtonPress(Engine& engine) {
  OpenPage(engine, NOLTSettings::Get(engine).MoreAppsUrl(ApplicationUploadBrand));
}

void AdInitializer::ShowCBMoreApps(Engine& engine) {
  engine.Log("Showing Chartboost More Apps");
  OpenPage(engine, NOLTSettings::Get(engine).MoreAppsUrl(ApplicationUploadBrand));
}

void AdInitializer::FBButtonClick(Engine& engine) { OpenPage(engine, NOLTSettings::Get(engine).FACEBOOK_URL); }
void AdInitializer::TwitterButtonClick(Engine& engine) { OpenPage(engine, NOLTSettings::Get(engine).TWITTER_URL); }
void AdInitializer::GPlusButtonClick(Engine& engine) { OpenPage(engine, NOLTSettings::Get(engine).GPLUS_URL); }
void AdInitializer::PrivacyPolicyButtonPress(Engine& engine) {
  OpenPage(engine, NOLTSettings::Get(engine).PRIVACY_POLICY_URL);
}
void AdInitializer::RateUsButtonPress(Engine& engine) { OpenPage(engine, NOLTSettings::Get(engine).STORE_URL); }

std::string AdInitializer::GetbundleVersion(Engine& engine) { return NOLTSettings::getBUNDLE_VERSION(engine); }
// This and the product name below come back as empty strings when there is no application service,
// so callers need no null test.
std::string AdInitializer::GetbundleIdentifier(Engine& engine) {
  const Application* app = engine.services().application;
  return app ? app->identifier() : std::string();
}
std::string AdInitializer::GetproductName(Engine& engine) {
  const Application* app = engine.services().application;
  return app ? app->productName() : std::string();
}

void AdInitializer::ShowEngineAdIncentivizedGetCoins(Engine& engine) { engine.Log("Show Engine Ad Incentivized Get Coins"); }

void AdInitializer::ShowEngineAdIncentivized(Engine& engine) { engine.Log("Show Engine Ad Incentivized"); }

void AdInitializer::ShowEngineAdIncentivized(Engine& engine, const std::function<void(bool)>& callback) {
  engine.Log("Show Engine Ad Incentivized");
  // No video is shown, so the caller is told false at once and is not left waiting for a reward.
  // The test is needed because calling an empty std::function throws.
  if (callback) callback(false);
}

// Called at the end of LoadAds, and by Start when set-up was already done, so the stored total is
// refreshed whenever a facade starts.
void AdInitializer::StoreTotalLevels(Engine& engine) {
  const int total = NOLTGameplaySettings::getTotalNoOfLevels(engine);
  engine.Log("Total Levels " + std::to_string(total));
  if (engine.hasStore()) prefs::TotalLevels.Write(engine.store(), total);
}

// Gives callers one entry point that maps a moment to its operation, including the banner and link
// buttons. There is no default case, so a value added to AdMoment does nothing until it gets a
// line here.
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
    case AdMoment::MoreApps: MoreAppsButtonPress(engine); break;
    case AdMoment::RateUs: RateUsButtonPress(engine); break;
    case AdMoment::PrivacyPolicy: PrivacyPolicyButtonPress(engine); break;
    case AdMoment::MoreAppsChartboost: ShowCBMoreApps(engine); break;
    case AdMoment::Facebook: FBButtonClick(engine); break;
    case AdMoment::Twitter: TwitterButtonClick(engine); break;
    case AdMoment::GooglePlus: GPlusButtonClick(engine); break;
  }
}

}  // namespace gh
