#pragma once
// The pieces beside the facade: two networks' handlers, the stand-alone banner, the relay that
// forwards the moments by named messages with its test caller, and the ads test scene's
// caller. All of them run on the platform's ad networks and never wait on one.

#include "src/platform/engine.h"

namespace gh {

// The AdColony network: configured with Constants::AppID and its interstitial zone; a received
// interstitial is held (Ad) until it is shown or expires, then a new one is requested.
class AdColonyAdHandler : public Component {
 public:
  static bool Ad;
  static void InitializeAdColony(Engine& engine);
  static void ConfigureAds(Engine& engine);
  static void RequestAdInter(Engine& engine);
  static void PlayAd(Engine& engine);
  static void Reflect(ClassBuilder<AdColonyAdHandler>& c);
};

// The Vungle network: set up with the settings' app ids; it keeps one video cached.
class VungleAdHandler : public Component {
 public:
  static void Initialize(Engine& engine);
  static bool HasCachedAd(Engine& engine);
  static void ShowVideoAd(Engine& engine);
  static void Reflect(ClassBuilder<VungleAdHandler>& c);
};

// A banner of its own, for scenes without the facade: the Admob network with the settings'
// app id, a standard banner at the top.
class BannerAds : public Component {
 public:
  void Start() override;
  static void Reflect(ClassBuilder<BannerAds>& c);
};

// Forwards the facade's moments as "<Moment>NonStatic" messages to the object that carries
// the facade (its own object, recorded when it starts).
class AdEventRelay : public Component {
 public:
  static Ref<GameObject> CurrentRelayObject;
  void Start() override;
  static void ShowStartButtonPressAdd();
  static void ShowGamePlayStartAdd();
  static void ShowGamePausedAdd();
  static void ShowGameCompleteScreenAdd();
  static void ShowGameFaillScreenAdd();
  static void ShowBackToMainMenuScreenAdd();
  static void ShowSelectionScreenEntredAd();
  static void ShowGameStartedAdd();
  static void Reflect(ClassBuilder<AdEventRelay>& c);
};

// One button operation per relay operation.
class AdEventRelayTest : public Component {
 public:
  void ShowStartButtonPressAdd() { AdEventRelay::ShowStartButtonPressAdd(); }
  void ShowGamePlayStartAdd() { AdEventRelay::ShowGamePlayStartAdd(); }
  void ShowGamePausedAdd() { AdEventRelay::ShowGamePausedAdd(); }
  void ShowGameCompleteScreenAdd() { AdEventRelay::ShowGameCompleteScreenAdd(); }
  void ShowGameFaillScreenAdd() { AdEventRelay::ShowGameFaillScreenAdd(); }
  void ShowBackToMainMenuScreenAdd() { AdEventRelay::ShowBackToMainMenuScreenAdd(); }
  void ShowSelectionScreenEntredAd() { AdEventRelay::ShowSelectionScreenEntredAd(); }
  void ShowGameStartedAdd() { AdEventRelay::ShowGameStartedAdd(); }
  static void Reflect(ClassBuilder<AdEventRelayTest>& c);
};

// The ads test scene's buttons: each network's interstitial, each moment, the banner.
class AdCallingTest : public Component {
 public:
  bool ShowAppLovinAd = false;
  bool ShowVungleAdFlag = false;
  bool ShowAdColonyAd = false;

  void ShowAppLovin();
  void ShowVungleAd();
  void ShowAdColony();
  void ShowAdmob();
  void ShowChartboost();
  void ShowEngineAds();
  void ShowStartButtonPressAdd();
  void ShowGamePlayStartAdd();
  void ShowGamePausedAdd();
  void ShowGameCompleteScreenAdd();
  void ShowGameFaillScreenAdd();
  void ShowBackToMainMenuScreenAdd();
  void ShowSelectionScreenEntredAd();
  void ShowGameStartedAdd();
  void ShowMainMenuExitDialogueAdd();
  void ShowGameplayExitDialogueAdd();
  void ShowBanner();
  void HideBanner();
  // For QA: every simulated network fills this share of its requests from now on (0: none).
  void SetNetworksFill(float rate);
  static void Reflect(ClassBuilder<AdCallingTest>& c);
};

}  // namespace gh
