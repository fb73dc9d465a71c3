#pragma once
// The advertising facade's moments and links that the front end's screens raise. The facade
// lives in a folder above this one, so it hands its handler over when its classes are
// registered (SetAdFacade); a screen raises a moment with RaiseAdMoment(engine, ...). Without a
// facade registered a moment does nothing.

namespace gh {

class Engine;

enum class AdMoment {
  GameStarted,             // the main menu starts
  StartButtonPress,        // the main menu's start button
  SelectionScreenEntered,  // level selection starts
  GameplayStart,           // the gameplay scene starts
  GameCompleteScreen,      // a level-complete screen (the main menu's test button too)
  BackToMainMenuScreen,    // leaving a level, or a loading screen starting
  MainMenuExitDialogue,    // the main menu's exit dialogue opens
  ShowBanner,
  HideBanner,
  // Links to the maker's pages.
  MoreApps,
  RateUs,
  PrivacyPolicy,
  MoreAppsChartboost,
  Facebook,
  Twitter,
  GooglePlus,
};

using AdFacadeHandler = void (*)(Engine& engine, AdMoment moment);

void SetAdFacade(AdFacadeHandler handler);
void RaiseAdMoment(Engine& engine, AdMoment moment);

}  // namespace gh
