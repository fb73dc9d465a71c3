#pragma once
// The gameplay settings asset: the level count, the style of the level buttons, the
// publishing brand and the main menu's scene name, read from content/resources/
// GameplaySettings.json (the defaults when there is no such file). The static accessors go
// through the one instance, read once per content folder; a bad file, or a value out of
// range, is logged once and its default used.

#include <string>
#include <string_view>

#include "src/platform/reflection.h"

namespace gh {

class Engine;

enum class SelectionScreenButtonsType {
  SimpleButtons = 0,
  ScrollableButtons = 1,
  ExtraOption1 = 2,
  ExtraOption2 = 3,
  ExtraOption3 = 4,
  CustomIndex = 5,
};
template <>
struct EnumTraits<SelectionScreenButtonsType> {
  static const EnumInfo& Info();
};

// The brands the game is published under.
enum class Brand { Grinhouse = 0 };
template <>
struct EnumTraits<Brand> {
  static const EnumInfo& Info();
};

struct NOLTGameplaySettings {
  static constexpr std::string_view kTypeName = "NOLTGameplaySettings";
  static constexpr std::string_view kAssetName = "GameplaySettings";
  static constexpr int kMaxLevels = 100;

  int TotalLevels = 10;
  SelectionScreenButtonsType ButtonsTypeInLevelSelection = SelectionScreenButtonsType::SimpleButtons;
  int ButtonsTypeInLevelSelectionIndex = 0;
  Brand APPLICATION_UPLOAD_BRAND_ANDROID = Brand::Grinhouse;
  std::string MAIN_MENU_NAME = "MainMenu";

  // The instance for this engine's content folder.
  static NOLTGameplaySettings& Get(Engine& engine);

  static int getTotalNoOfLevels(Engine& engine) { return Get(engine).TotalLevels; }
  static int getButtonsTypeInLevelSelectionIndex(Engine& engine) { return Get(engine).ButtonsTypeInLevelSelectionIndex; }
  static const std::string& getMAIN_MENU_NAME(Engine& engine) { return Get(engine).MAIN_MENU_NAME; }
  static Brand getAPPLICATION_UPLOAD_BRAND_ANDROID(Engine& engine) { return Get(engine).APPLICATION_UPLOAD_BRAND_ANDROID; }
  // For tools: change the instance in memory (nothing is written).
  static void SetSelectionScreenButtonsType(Engine& engine, SelectionScreenButtonsType type);
  static void SetMAIN_MENU_NAME(Engine& engine, std::string name);
  static void SetAPPLICATION_UPLOAD_BRAND_ANDROID(Engine& engine, Brand brand);

  static void Reflect(StructBuilder<NOLTGameplaySettings>& s);
};

}  // namespace gh
