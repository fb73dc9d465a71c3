#pragma once
// The advertising and analytics facade. The screens report their named moments to it; each
// moment sends its analytics event ("<Moment> v <version>", through the analytics service) and,
// for some, a rating event to the rating system. It also sets up the six ad networks (on the
// platform's advertising service), owns the banner, one interstitial per network with a shared
// failure limit, the throttle between two interstitials, and the links to the maker's pages.
//
// Ads never hold the game up: nothing here waits on a network. A network that fails or is
// absent is counted against the failure limit (or skipped) and the moment goes on. Only the
// level selection's arrival and the level-complete screen try an interstitial; nothing in play
// does.
//
// The front end reaches the moments through its moment table (src/frontend/ad_moments.h),
// which RegisterMonetisationComponents fills. Most operations are static: the engine form
// (taking the Engine) works in scenes entered without a facade; the plain form acts through
// the live facade, `intance`, and does nothing without one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/frontend/ad_moments.h"
#include "src/frontend/gameplay_settings.h"
#include "src/platform/engine.h"

namespace gh {

class AdNetwork;

enum class AdvertisementType { NONE = 0, Admob = 1, Chartboost = 2, EngineAd = 3, AppLovin = 4, AdColony = 5, Vungle = 6 };
template <>
struct EnumTraits<AdvertisementType> {
  static const EnumInfo& Info();
};

enum class AdvertisementEventType {
  Default = 0,
  GameStart = 1,
  PlayButtonPress = 2,
  SelectionScene = 3,
  GameplayStart = 4,
  GamePause = 5,
  GameComplete = 6,
  GameFail = 7,
  GameplayHome = 8,
  MainMenuExitDialogue = 9,
  GameplayExitDialogue = 10,
};
template <>
struct EnumTraits<AdvertisementEventType> {
  static const EnumInfo& Info();
};

// The name of a value, as the analytics event and the network's name in the ad service.
std::string_view NameOf(AdvertisementType t);
std::string_view NameOf(AdvertisementEventType t);

struct AdvertisementInfo {
  static constexpr std::string_view kTypeName = "AdvertisementInfo";
  AdvertisementType Type = AdvertisementType::NONE;
  std::string RawType;
  int Percentage = 0;
  int RandomRangeStart = 0;
  int RandomRangeEnd = 0;
  static void Reflect(StructBuilder<AdvertisementInfo>& s);
};

// Which network a moment shows, drawn by weight, after skipping SkipCount moments in a row.
struct AdvertisementEvent {
  static constexpr std::string_view kTypeName = "AdvertisementEvent";
  std::string RawName;
  AdvertisementEventType DefinedName = AdvertisementEventType::Default;
  std::vector<AdvertisementInfo> Advertisements;
  int MaximumPercentage = 0;
  int SkipCount = 0;

  // Lays the entries' percentages end to end from 0; MaximumPercentage is the last end.
  void RefreshAdvertisementRandomRangeLimits();
  // NONE while skipping (the stored "<Name>SkipCount" counts the skips) or when nothing matches.
  AdvertisementType GetRandomAdTypeShownThisTime(Engine& engine) const;
  static void Reflect(StructBuilder<AdvertisementEvent>& s);
};

class AdInitializer : public Component {
 public:
  // --- State of the run ---
  static bool AllowedChartboostInitialization;
  static bool ShouldShowUpdateDialogue;
  static float UpdateDialogueVersion;
  static std::string UpdateDialogueText;
  static int UpdateDialogueSkipCount;
  static bool WillShowUpdateDialogueOnMainMenu;
  static int TotalFailuresToTest;
  static int CurrentFailureIndex;
  static Brand ApplicationUploadBrand;
  static float AD_SHOW_DELAY;
  static bool initialized;
  static Ref<AdInitializer> intance;
  // Real seconds since start of the last interstitial attempt that passed the throttle; -1 never.
  static float LastTime;
  // Back to the values of a new run (a new engine in tests; the game runs one), the rating
  // system's and the relay's references included.
  static void ResetRunState();

  // --- Copied from the settings at initialisation ---
  std::string FLURRY_API_ANDROID;
  std::string FLURRY_API_IOS;
  std::string ENGINE_ADS;
  std::string ENGINE_PROJECT_ID;
  std::string adUnitId;
  std::string adUnitIdIntestetial;

  // --- Named moments: the engine form, the plain form (through the live facade) and, for the
  // named messages of the relay, the NonStatic form ---
  static void ShowGameStartedAdd(Engine& engine);
  static void ShowStartButtonPressAdd(Engine& engine);
  static void ShowSelectionScreenEntredAd(Engine& engine);
  static void ShowGamePlayStartAdd(Engine& engine);
  static void ShowGamePausedAdd(Engine& engine);
  static void ShowGameCompleteScreenAdd(Engine& engine);
  static void ShowGameFaillScreenAdd(Engine& engine);
  static void ShowBackToMainMenuScreenAdd(Engine& engine);
  static void ShowMainMenuExitDialogueAdd(Engine& engine);
  static void ShowGameplayExitDialogueAdd(Engine& engine);
  static void ShowGameStartedAdd();
  static void ShowStartButtonPressAdd();
  static void ShowSelectionScreenEntredAd();
  static void ShowGamePlayStartAdd();
  static void ShowGamePausedAdd();
  static void ShowGameCompleteScreenAdd();
  static void ShowGameFaillScreenAdd();
  static void ShowBackToMainMenuScreenAdd();
  static void ShowMainMenuExitDialogueAdd();
  static void ShowGameplayExitDialogueAdd();
  void ShowGameStartedAddNonStatic() { ShowGameStartedAdd(engine()); }
  void ShowStartButtonPressAddNonStatic() { ShowStartButtonPressAdd(engine()); }
  void ShowSelectionScreenEntredAdNonStatic() { ShowSelectionScreenEntredAd(engine()); }
  void ShowGamePlayStartAddNonStatic() { ShowGamePlayStartAdd(engine()); }
  void ShowGamePausedAddNonStatic() { ShowGamePausedAdd(engine()); }
  void ShowGameCompleteScreenAddNonStatic() { ShowGameCompleteScreenAdd(engine()); }
  void ShowGameFaillScreenAddNonStatic() { ShowGameFaillScreenAdd(engine()); }
  void ShowBackToMainMenuScreenAddNonStatic() { ShowBackToMainMenuScreenAdd(engine()); }

  // Resets the failure count and sends the moment's analytics event.
  static void ShowAdWithEventType(Engine& engine, AdvertisementEventType t);
  // The throttled interstitial: refused within AD_SHOW_DELAY seconds of the last attempt that
  // passed (or of the start); NONE goes straight through and shows nothing.
  static void ShowAdWithAdEvent(Engine& engine, AdvertisementType typeToShow);
  static void ShowAdWithAdEventUnconditionally(Engine& engine, AdvertisementType type);
  static void ShowAdOnAdFailure(AdvertisementType) {}
  // Counts a failed attempt; false once the limit is reached.
  static bool IncrementAndTestFailure(Engine& engine);

  // --- Interstitials per network ---
  static void ShowAdmobIntestetial(Engine& engine);
  static void ShowChartboost(Engine& engine);
  static void ShowEngineAds(Engine& engine);
  static void ShowAppLovinInterstetial(Engine& engine);
  static void ShowAdColonyInterstetial(Engine& engine);
  static void ShowVungleAd(Engine& engine);

  // --- Banner ---
  static void ShowBannerView(Engine& engine);
  static void HideBannerView(Engine& engine);
  void ShowBannerViewNonStatic() { ShowBannerView(engine()); }
  void HideBannerViewNonStatic() { HideBannerView(engine()); }
  void StartGamePlay() { HideBannerView(engine()); }

  // --- Set-up ---
  static void AdFileDidLoaded(Engine& engine);
  void InitializeIds();
  static void InitializeIdsStatic();
  void LoadAds();
  static void LoadAdsStatic();
  void CreateInterstitial();
  void RequestInterstetial();
  void CacheChartboost(std::string_view location);
  void OnInterClosed();
  void OnInterDidLoaded();
  void OnInterFailedToLoad();
  void OnBannerFailedToLoad();
  // The update-prompt decision of the initialisation.
  static void DecideUpdateDialogue(Engine& engine);

  // --- Analytics ---
  static void LogFlurryEvent(Engine& engine, std::string_view e);
  // Hands a rating event to the rating system (kept in the store when none lives yet).
  static void CountRatingEvent(Engine& engine, std::string_view eventName);

  // --- Links, through the application's link opening ---
  static void MoreAppsButtonPress(Engine& engine);
  static void ShowCBMoreApps(Engine& engine);
  static void FBButtonClick(Engine& engine);
  static void TwitterButtonClick(Engine& engine);
  static void GPlusButtonClick(Engine& engine);
  static void PrivacyPolicyButtonPress(Engine& engine);
  static void RateUsButtonPress(Engine& engine);

  static std::string GetbundleVersion(Engine& engine);
  static std::string GetbundleIdentifier(Engine& engine);
  static std::string GetproductName(Engine& engine);

  // --- Rewarded videos: none can be shown yet, so the first two only say so and the third tells
  // its callback at once that no video was watched.
  static void ShowEngineAdIncentivizedGetCoins(Engine& engine);
  static void ShowEngineAdIncentivized(Engine& engine);
  static void ShowEngineAdIncentivized(Engine& engine, const std::function<void(bool)>& callback);
  // Stores the gameplay settings' level count under "TotalLevels".
  static void StoreTotalLevels(Engine& engine);
  // The front end's moments, by kind.
  static void Raise(Engine& engine, AdMoment moment);

  // For scripts and buttons: the set-up, the throttled interstitial and the failure count.
  void AdFileDidLoadedHere() { AdFileDidLoaded(engine()); }
  void ShowAdWithAdEventHere(AdvertisementType t) { ShowAdWithAdEvent(engine(), t); }
  bool IncrementAndTestFailureHere() { return IncrementAndTestFailure(engine()); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<AdInitializer>& c);

 private:
  static AdNetwork* Network(Engine& engine, AdvertisementType type);
  static void FailureRule(Engine& engine);
  static void OpenPage(Engine& engine, const std::string& url);
  // The moments that may show an interstitial: between levels, never in play.
  static void TryInterstitial(Engine& engine, AdvertisementEventType t);
  void Wire();

  bool wired_ = false;
};

}  // namespace gh
