#include "src/frontend/components.h"

#include "src/frontend/button_shortcut.h"
#include "src/frontend/cursor_lock.h"
#include "src/frontend/language.h"
#include "src/frontend/settings.h"
#include "src/frontend/simple_menu.h"
#include "src/frontend/ui_fade.h"
#include "src/frontend/update_translation_text.h"

namespace gh {

void RegisterFrontendComponents(ClassRegistry& registry) {
  registry.Register<ZUL_UIFade>("ZUL_UIFade");
  registry.Register<CursorLock>("CursorLock");
  registry.Register<ButtonShortcut>("ButtonShortcut");
  registry.Register<UpdateTranslationText>("UpdateTranslationText");
  registry.Register<UpdateTranslationOptions>("UpdateTranslationOptions");
  registry.Register<SetLanguageDropDownCustom>("SetLanguageDropDownCustom");
  registry.Register<RealTimeTranslationText>("RealTimeTranslationText");
  registry.Register<QualitySettingsDropDown>("QualitySettingsDropDown");
  registry.Register<DifficultySettings>("DifficultySettings");
  registry.Register<MouseSensitivity>("MouseSensitivity");
  registry.Register<CameraFarSettings>("CameraFarSettings");
  registry.Register<SetCameraFarSettings>("SetCameraFarSettings");
  registry.Register<RemoveWhenQualityLessThan>("RemoveWhenQualityLessThan");
  registry.Register<SyncDropDown>("SyncDropDown");
  registry.Register<TargetFrameRate>("TargetFrameRate");
  registry.Register<vSync>("vSync");
  registry.Register<TogglePressState>("TogglePressState");
  registry.Register<SliderValueText>("SliderValueText");
  registry.Register<ZUL_SimpleMenu>("ZUL_SimpleMenu");
}

}  // namespace gh
