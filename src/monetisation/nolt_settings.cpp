/*
 * Loads the settings asset into one cached struct and mends it field by field, so a partial file
 * still gives a usable value for each text. Get hands the cache a reader, which marks fields as
 * unset, loads the asset over the marks, then puts the struct's own default in place of whatever
 * is still marked or out of range and logs it. The list in Reflect drives both passes over the
 * texts; the delay and the version have their own checks. Get returns a mutable reference, so the
 * setters change the cached copy and not the file.
 */
#include "src/monetisation/nolt_settings.h"

#include <cmath>
#include <cstdlib>

#include "src/common/format.h"
#include "src/platform/engine.h"
#include "src/platform/scene.h"

namespace gh {

std::string Constants::AppID;
std::string Constants::InterstitialZoneID;
std::string Constants::CurrencyZoneID;

void NOLTSettings::Reflect(StructBuilder<NOLTSettings>& s) {
  using T = NOLTSettings;
  // Read walks this list to mark and mend the texts, so a text field left out of it is neither
  // marked nor reported as missing. The two brands are listed but are not texts, so no
  // missing-value line is logged for them.
  s.field<&T::APPLICATION_UPLOAD_BRAND_ANDROID>("APPLICATION_UPLOAD_BRAND_ANDROID")
      .field<&T::APPLICATION_UPLOAD_BRAND_IOS>("APPLICATION_UPLOAD_BRAND_IOS")
      .field<&T::ANDROID_PACKAGE>("ANDROID_PACKAGE")
      .field<&T::NAME>("NAME")
      .field<&T::BUNDLE_VERSION>("BUNDLE_VERSION")
      .field<&T::FLURRY_API_ANDROID>("FLURRY_API_ANDROID")
      .field<&T::AD_SHOW_DELAY>("AD_SHOW_DELAY")
      .field<&T::ENGINE_ADS_ANDROID>("ENGINE_ADS_ANDROID")
      .field<&T::ENGINE_PROJECT_ID_ANDROID>("ENGINE_PROJECT_ID_ANDROID")
      .field<&T::AD_UNIT_ID_ANDROID>("AD_UNIT_ID_ANDROID")
      .field<&T::AD_UNIT_ID_INTERSTETIAL_ANDROID>("AD_UNIT_ID_INTERSTETIAL_ANDROID")
      .field<&T::VUNGLE_APP_ID_ANDROID>("VUNGLE_APP_ID_ANDROID")
      .field<&T::VUNGLE_APP_ID_IOS>("VUNGLE_APP_ID_IOS")
      .field<&T::ADCOLONY_APP_ID_ANDROID>("ADCOLONY_APP_ID_ANDROID")
      .field<&T::ADCOLONY_APP_ID_IOS>("ADCOLONY_APP_ID_IOS")
      .field<&T::ADCOLONY_APP_ZONE_ID_ANDROID>("ADCOLONY_APP_ZONE_ID_ANDROID")
      .field<&T::ADCOLONY_APP_ZONE_ID_IOS>("ADCOLONY_APP_ZONE_ID_IOS")
      .field<&T::IOS_APP_ID>("IOS_APP_ID")
      .field<&T::FLURRY_API_IOS>("FLURRY_API_IOS")
      .field<&T::ENGINE_ADS_IOS>("ENGINE_ADS_IOS")
      .field<&T::AD_UNIT_ID_IOS>("AD_UNIT_ID_IOS")
      .field<&T::AD_UNIT_ID_INTERSTETIAL_IOS>("AD_UNIT_ID_INTERSTETIAL_IOS")
      .field<&T::ENGINE_PROJECT_ID_IOS>("ENGINE_PROJECT_ID_IOS")
      .field<&T::GOOGLE_ANALYTICS_TRACKER_ID_IOS>("GOOGLE_ANALYTICS_TRACKER_ID_IOS")
      .field<&T::GOOGLE_ANALYTICS_TRACKER_ID_ANDROID>("GOOGLE_ANALYTICS_TRACKER_ID_ANDROID")
      .field<&T::RATE_US_WP8_URL>("RATE_US_WP8_URL")
      .field<&T::APPLOVIN_SDK_KEY>("APPLOVIN_SDK_KEY")
      .field<&T::ADMOB_APP_ID>("ADMOB_APP_ID")
      .field<&T::MORE_APPS_URL_GRINHOUSE>("MORE_APPS_URL_GRINHOUSE")
      .field<&T::STORE_URL>("STORE_URL")
      .field<&T::FACEBOOK_URL>("FACEBOOK_URL")
      .field<&T::TWITTER_URL>("TWITTER_URL")
      .field<&T::GPLUS_URL>("GPLUS_URL")
      .field<&T::PRIVACY_POLICY_URL>("PRIVACY_POLICY_URL");
}

// The brand is ignored, so any brand gets the same page. The reference points into this settings
// object and must not outlive it.
const std::string& NOLTSettings::MoreAppsUrl(Brand) const { return MORE_APPS_URL_GRINHOUSE; }

namespace {

CachedSettingsAsset<NOLTSettings>& Instance() {
  static CachedSettingsAsset<NOLTSettings> cached;
  return cached;
}

// A text no setting holds: a field still carrying it after the read was not in the file.
constexpr std::string_view kUnset = "\x01unset";

void Say(Engine& engine, std::string_view field, std::string_view problem, std::string_view used) {
  engine.LogError(SettingsFieldError(engine.contentDir(), NOLTSettings::kAssetName, field, problem, used));
}

NOLTSettings Read(Engine& engine) {
  const NOLTSettings defaults;
  // Every text and number starts unset, so a field absent from the file shows.
  NOLTSettings s;
  const TypeDesc& type = *TypeOf<NOLTSettings>();
  for (const FieldInfo& f : type.structInfo->fields) {
    if (f.type->kind == TypeKind::String) *static_cast<std::string*>(f.address(&s)) = std::string(kUnset);
  }
  // NaN is the unset mark for the number, because 0 is a valid delay and could not be told from a
  // missing one.
  s.AD_SHOW_DELAY = std::nanf("");
  bool found = false;
  std::string error;
  if (!LoadSettingsAsset(engine.contentDir(), NOLTSettings::kAssetName, s, &found, &error)) {
    engine.LogError(error);
    return defaults;
  }
  // A missing asset gives the defaults without an error line from here, unlike the failed load
  // above.
  if (!found) return defaults;
  for (const FieldInfo& f : type.structInfo->fields) {
    if (f.type->kind != TypeKind::String) continue;
    auto* value = static_cast<std::string*>(f.address(&s));
    if (*value != kUnset) continue;
    *value = *static_cast<const std::string*>(f.address(const_cast<NOLTSettings*>(&defaults)));
    Say(engine, f.name, "has no value", "\"" + *value + "\"");
  }
  // NaN is tested first because it would also fail the range test below and be reported as a bad
  // value instead of a missing one. For example, -5 is logged and becomes 30, while 0 is kept.
  if (std::isnan(s.AD_SHOW_DELAY)) {
    Say(engine, "AD_SHOW_DELAY", "has no value", FormatFloat(defaults.AD_SHOW_DELAY));
    s.AD_SHOW_DELAY = defaults.AD_SHOW_DELAY;
  } else if (!(s.AD_SHOW_DELAY >= 0) || !std::isfinite(s.AD_SHOW_DELAY)) {
    Say(engine, "AD_SHOW_DELAY", "is " + FormatFloat(s.AD_SHOW_DELAY) + ", not a delay of 0 or more seconds",
        FormatFloat(defaults.AD_SHOW_DELAY));
    s.AD_SHOW_DELAY = defaults.AD_SHOW_DELAY;
  }
  // The version must read as a number: the update prompt compares it with the live one.
  char* end = nullptr;
  // Only the start of the text has to read as a number: 1.2.3 stops after 1.2 and passes, while
  // v1.0 leaves end at the first character and is replaced.
  std::strtof(s.BUNDLE_VERSION.c_str(), &end);
  if (s.BUNDLE_VERSION.empty() || end == s.BUNDLE_VERSION.c_str()) {
    Say(engine, "BUNDLE_VERSION", "\"" + CutForLog(s.BUNDLE_VERSION) + "\" is not a version number",
        "\"" + defaults.BUNDLE_VERSION + "\"");
    s.BUNDLE_VERSION = defaults.BUNDLE_VERSION;
  }
  return s;
}

}  // namespace

NOLTSettings& NOLTSettings::Get(Engine& engine) {
  return Instance().Get(engine.contentDir(), [&] { return Read(engine); });
}

void NOLTSettings::Forget() { Instance().Forget(); }

}  // namespace gh
