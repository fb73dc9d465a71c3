/*
 * Loads the gameplay settings asset, replaces unusable values with defaults and serves the result
 * through one shared cache. Get is the way in: it hands the cache the content folder and a loader,
 * Read, which validates the fields before anyone sees them. The setters go through Get as well, so
 * they change the same shared object that later readers receive. The enum tables and Reflect
 * supply the names by which values and fields are known.
 */
#include "src/frontend/gameplay_settings.h"


#include "src/platform/engine.h"
#include "src/platform/scene.h"

namespace gh {

// The table is a function-local static, built on the first call, so the returned reference stays
// valid afterwards.
const EnumInfo& EnumTraits<SelectionScreenButtonsType>::Info() {
  static const EnumInfo info{"SelectionScreenButtonsType",
                             {{"SimpleButtons", 0},
                              {"ScrollableButtons", 1},
                              {"ExtraOption1", 2},
                              {"ExtraOption2", 3},
                              {"ExtraOption3", 4},
                              {"CustomIndex", 5}}};
  return info;
}

const EnumInfo& EnumTraits<Brand>::Info() {
  static const EnumInfo info{"Brand", {{"Grinhouse", 0}}};
  return info;
}

void NOLTGameplaySettings::Reflect(StructBuilder<NOLTGameplaySettings>& s) {
  using T = NOLTGameplaySettings;
  s.field<&T::TotalLevels>("TotalLevels")
      .field<&T::ButtonsTypeInLevelSelection>("ButtonsTypeInLevelSelection")
      .field<&T::ButtonsTypeInLevelSelectionIndex>("ButtonsTypeInLevelSelectionIndex")
      .field<&T::APPLICATION_UPLOAD_BRAND_ANDROID>("APPLICATION_UPLOAD_BRAND_ANDROID")
      .field<&T::MAIN_MENU_NAME>("MAIN_MENU_NAME");
}

namespace {

// Holds the single cache behind Get; being local to the function, it is constructed on first use
// and not during static initialisation.
CachedSettingsAsset<NOLTGameplaySettings>& Instance() {
  static CachedSettingsAsset<NOLTGameplaySettings> cached;
  return cached;
}

// Reads the asset; what cannot be used is logged and replaced by its default.
NOLTGameplaySettings Read(Engine& engine) {
  NOLTGameplaySettings s;
  bool found = false;
  std::string error;
  if (!LoadSettingsAsset(engine.contentDir(), NOLTGameplaySettings::kAssetName, s, &found, &error)) {
    engine.LogError(error);
    // Returns a fresh object, not `s`, which a failed load may have left partly filled.
    return {};
  }
  const NOLTGameplaySettings defaults;
  // Each field is repaired on its own, so one bad value does not discard the others. Both ends of
  // the range are allowed: 1 passes, 0 is logged and replaced.
  if (s.TotalLevels < 1 || s.TotalLevels > NOLTGameplaySettings::kMaxLevels) {
    engine.LogError(SettingsFieldError(engine.contentDir(), NOLTGameplaySettings::kAssetName, "TotalLevels",
                                       std::to_string(s.TotalLevels) + " is outside 1 to " +
                                           std::to_string(NOLTGameplaySettings::kMaxLevels),
                                       std::to_string(defaults.TotalLevels)));
    s.TotalLevels = defaults.TotalLevels;
  }
  if (s.ButtonsTypeInLevelSelectionIndex < 0) {
    engine.LogError(SettingsFieldError(engine.contentDir(), NOLTGameplaySettings::kAssetName,
                                       "ButtonsTypeInLevelSelectionIndex",
                                       std::to_string(s.ButtonsTypeInLevelSelectionIndex) + " is negative", "0"));
    s.ButtonsTypeInLevelSelectionIndex = 0;
  }
  if (s.MAIN_MENU_NAME.empty()) {
    engine.LogError(SettingsFieldError(engine.contentDir(), NOLTGameplaySettings::kAssetName, "MAIN_MENU_NAME", "empty",
                                       "\"" + defaults.MAIN_MENU_NAME + "\""));
    s.MAIN_MENU_NAME = defaults.MAIN_MENU_NAME;
  }
  return s;
}

}  // namespace

// Returns a mutable reference to the cached settings, so changes made through it are seen by other
// callers.
NOLTGameplaySettings& NOLTGameplaySettings::Get(Engine& engine) {
  return Instance().Get(engine.contentDir(), [&] { return Read(engine); });
}

// Changes the settings in memory; nothing here writes the asset.
void NOLTGameplaySettings::SetSelectionScreenButtonsType(Engine& engine, SelectionScreenButtonsType type) {
  Get(engine).ButtonsTypeInLevelSelection = type;
}

void NOLTGameplaySettings::SetMAIN_MENU_NAME(Engine& engine, std::string name) {
  Get(engine).MAIN_MENU_NAME = std::move(name);
}

void NOLTGameplaySettings::SetAPPLICATION_UPLOAD_BRAND_ANDROID(Engine& engine, Brand brand) {
  Get(engine).APPLICATION_UPLOAD_BRAND_ANDROID = brand;
}

}  // namespace gh
