#pragma once
// The framework settings asset, content/resources/NOLT Ids.json: the publishing brand, the
// store package and version, the analytics keys, every ad network's ids, the delay between two
// interstitials, the maker's page addresses and the update prompt's values shipped with the
// game. It is read once per content folder on first use; a missing file gives the defaults.
// A bad file, a field without a value or a value out of range is one error line naming the
// asset and the field, and the default is used: the game plays on.
//
// Ids and keys are never written to the log; the log only says whether one is set.

#include <string>
#include <string_view>

#include "src/frontend/gameplay_settings.h"
#include "src/platform/reflection.h"

namespace gh {

class Engine;

struct NOLTSettings {
  static constexpr std::string_view kTypeName = "NOLTSettings";
  static constexpr std::string_view kAssetName = "NOLT Ids";

  Brand APPLICATION_UPLOAD_BRAND_ANDROID = Brand::Grinhouse;
  Brand APPLICATION_UPLOAD_BRAND_IOS = Brand::Grinhouse;
  std::string ANDROID_PACKAGE = "com.grinhouse.game";
  std::string NAME = "Grinhouse";
  std::string BUNDLE_VERSION = "1.0";
  std::string FLURRY_API_ANDROID = "GH-FLURRY-ANDROID";
  float AD_SHOW_DELAY = 30;
  std::string ENGINE_ADS_ANDROID = "GH-ENGINE-ADS-ANDROID";
  std::string ENGINE_PROJECT_ID_ANDROID = "GH-ENGINE-PROJECT-ANDROID";
  std::string AD_UNIT_ID_ANDROID = "GH-ADMOB-BANNER-ANDROID";
  std::string AD_UNIT_ID_INTERSTETIAL_ANDROID = "GH-ADMOB-INTERSTITIAL-ANDROID";
  std::string VUNGLE_APP_ID_ANDROID = "GH-VUNGLE-ANDROID";
  std::string VUNGLE_APP_ID_IOS = "GH-VUNGLE-IOS";
  std::string ADCOLONY_APP_ID_ANDROID = "GH-ADCOLONY-ANDROID";
  std::string ADCOLONY_APP_ID_IOS = "GH-ADCOLONY-IOS";
  std::string ADCOLONY_APP_ZONE_ID_ANDROID = "GH-ADCOLONY-ZONE-ANDROID";
  std::string ADCOLONY_APP_ZONE_ID_IOS = "GH-ADCOLONY-ZONE-IOS";
  std::string IOS_APP_ID = "GH-IOS-APP";
  std::string FLURRY_API_IOS = "GH-FLURRY-IOS";
  std::string ENGINE_ADS_IOS = "GH-ENGINE-ADS-IOS";
  std::string AD_UNIT_ID_IOS = "GH-ADMOB-BANNER-IOS";
  std::string AD_UNIT_ID_INTERSTETIAL_IOS = "GH-ADMOB-INTERSTITIAL-IOS";
  std::string ENGINE_PROJECT_ID_IOS = "GH-ENGINE-PROJECT-IOS";
  std::string GOOGLE_ANALYTICS_TRACKER_ID_IOS = "GH-GA-IOS";
  std::string GOOGLE_ANALYTICS_TRACKER_ID_ANDROID = "GH-GA-ANDROID";
  std::string RATE_US_WP8_URL = "https://grinhouse.example/rate";
  // The AppLovin SDK key and the Admob app id of the stand-alone banner.
  std::string APPLOVIN_SDK_KEY = "GH-APPLOVIN";
  std::string ADMOB_APP_ID = "GH-ADMOB-APP";
  // The maker's pages (http or https only; anything else is refused when opened).
  std::string MORE_APPS_URL_GRINHOUSE = "https://grinhouse.example/games";
  std::string STORE_URL = "https://grinhouse.example/store";
  std::string FACEBOOK_URL = "https://grinhouse.example/facebook";
  std::string TWITTER_URL = "https://grinhouse.example/twitter";
  std::string GPLUS_URL = "https://grinhouse.example/plus";
  std::string PRIVACY_POLICY_URL = "https://grinhouse.example/privacy";

  // The instance for this engine's content folder (read on first use).
  static NOLTSettings& Get(Engine& engine);
  // Forgets what was read, so the next Get reads the file again.
  static void Forget();

  static const std::string& getBUNDLE_VERSION(Engine& e) { return Get(e).BUNDLE_VERSION; }
  static void setBUNDLE_VERSION(Engine& e, std::string v) { Get(e).BUNDLE_VERSION = std::move(v); }
  static float getAD_SHOW_DELAY(Engine& e) { return Get(e).AD_SHOW_DELAY; }
  static void setAD_SHOW_DELAY(Engine& e, float v) { Get(e).AD_SHOW_DELAY = v; }
  static Brand getAPPLICATION_UPLOAD_BRAND_ANDROID(Engine& e) { return Get(e).APPLICATION_UPLOAD_BRAND_ANDROID; }

  // The more-apps page of a brand.
  const std::string& MoreAppsUrl(Brand brand) const;

  static void Reflect(StructBuilder<NOLTSettings>& s);
};

// Ids the AdColony handler reads, set from the settings at initialisation, and tags the game
// keeps for its tools.
struct Constants {
  static std::string AppID;
  static std::string InterstitialZoneID;
  static std::string CurrencyZoneID;
  static constexpr std::string_view GameControllerTag = "GameController";
  static constexpr std::string_view AsteroidConfigureTag = "Asteroid Configure";
  static constexpr std::string_view AsteroidRequestTag = "Asteroid Request";
  static constexpr std::string_view AsteroidPlayTag = "Asteroid Play";
  static constexpr std::string_view RocketTag = "Rocket";
};

}  // namespace gh
