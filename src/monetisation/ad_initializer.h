#pragma once
// The advertising and analytics facade. So far it carries the named moments of the screens
// (each sends its analytics event "<Moment> v <version>" and counts its rating event, where it
// has one), the banner and link calls (logged; no network is set up yet) and, when it starts,
// the copy of the level count from the gameplay settings into the store ("TotalLevels").
// The front end reaches it through its moment table (src/frontend/ad_moments.h), which
// RegisterMonetisationComponents fills.

#include <functional>
#include <string>
#include <string_view>

#include "src/frontend/ad_moments.h"
#include "src/platform/engine.h"

namespace gh {

class AdInitializer : public Component {
 public:
  // The live facade, set when it starts.
  static Ref<AdInitializer> intance;

  // The failure moment of a day. The static form acts through the live facade; the engine
  // form serves scenes entered without one (the gameplay scene loaded directly).
  static void ShowGameFaillScreenAdd();
  static void ShowGameFaillScreenAdd(Engine& engine);
  void ShowGameFaillScreenAddNonStatic() { ShowGameFaillScreenAdd(engine()); }

  // The screens' moments, in the engine form.
  static void ShowGameStartedAdd(Engine& engine);
  static void ShowStartButtonPressAdd(Engine& engine);
  static void ShowSelectionScreenEntredAd(Engine& engine);
  static void ShowGamePlayStartAdd(Engine& engine);
  static void ShowGamePausedAdd(Engine& engine);
  static void ShowGameCompleteScreenAdd(Engine& engine);
  static void ShowBackToMainMenuScreenAdd(Engine& engine);
  static void ShowMainMenuExitDialogueAdd(Engine& engine);
  static void ShowGameplayExitDialogueAdd(Engine& engine);
  // No banner is made yet: both say so.
  static void ShowBannerView(Engine& engine);
  static void HideBannerView(Engine& engine);
  // The maker's pages; their addresses are not set yet, so each is only logged.
  static void OpenLink(Engine& engine, std::string_view page);
  // Rewarded videos: none can be shown yet, so the first two only say so and the third tells
  // its callback at once that no video was watched.
  static void ShowEngineAdIncentivizedGetCoins(Engine& engine);
  static void ShowEngineAdIncentivized(Engine& engine);
  static void ShowEngineAdIncentivized(Engine& engine, const std::function<void(bool)>& callback);
  // Stores the gameplay settings' level count under "TotalLevels".
  static void StoreTotalLevels(Engine& engine);

  // The front end's moments, by kind.
  static void Raise(Engine& engine, AdMoment moment);

  // Logs the attempt and sends the analytics event `e` followed by " v " and the version.
  static void LogFlurryEvent(Engine& engine, std::string_view e);
  // Counts one occurrence of a rating event under its own key.
  static void CountRatingEvent(Engine& engine, std::string_view eventName);

  void Start() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<AdInitializer>& c);
};

}  // namespace gh
