/*
 * Enters the front end's component classes in the engine's class registry, each under a string
 * equal to its class name.
 */
#include "src/frontend/components.h"

#include "src/frontend/app_utilities.h"
#include "src/frontend/back_handlers.h"
#include "src/frontend/button_shortcut.h"
#include "src/frontend/captions.h"
#include "src/frontend/controls_panel.h"
#include "src/frontend/cursor_lock.h"
#include "src/frontend/language.h"
#include "src/frontend/menus.h"
#include "src/frontend/scene_flow.h"
#include "src/frontend/settings.h"
#include "src/frontend/simple_menu.h"
#include "src/frontend/ui_fade.h"
#include "src/frontend/update_translation_text.h"

namespace gh {

// The calls are unconditional and keep nothing here; everything goes into the registry passed in.
// The name is a plain string that the compiler does not compare with the class, so renaming a
// class leaves the old string in place until it is changed by hand. A new component needs its
// header included above and one line here.
void RegisterFrontendComponents(ClassRegistry& registry) {
  registry.Register<ZUL_UIFade>("ZUL_UIFade");
  registry.Register<CursorLock>("CursorLock");
  registry.Register<ButtonShortcut>("ButtonShortcut");
  registry.Register<UpdateTranslationText>("UpdateTranslationText");
  // Scene flow and loading.
  registry.Register<NOLTStartLoading>("NOLTStartLoading");
  // The LoadSceneOnStart family below can point to one of these through a Loader field; with that
  // field empty they load at once.
  registry.Register<ASyncSceneLoader>("ASyncSceneLoader");
  registry.Register<NOLTInGameLoading>("NOLTInGameLoading");
  // This class and the next two share one routine for opening a scene. The first two open the
  // stored scene name, the third the name in its own field.
  registry.Register<LoadSceneOnStart>("LoadSceneOnStart");
  registry.Register<LoadCustomSceneOnStart>("LoadCustomSceneOnStart");
  registry.Register<LoadCustomSceneOnStartWithSceneName>("LoadCustomSceneOnStartWithSceneName");
  // Menus, level selection and the back key.
  registry.Register<MainMenuHandler>("MainMenuHandler");
  registry.Register<MainMenuButtons>("MainMenuButtons");
  registry.Register<SelectionSceneButtons>("SelectionSceneButtons");
  // SelectionSceneButtons looks for this class on its button objects and passes over those without
  // it when locking and highlighting.
  registry.Register<LevelSelectionButton>("LevelSelectionButton");
  registry.Register<BackHandler>("BackHandler");
  registry.Register<SelectionScreenBackHandler>("SelectionScreenBackHandler");
  registry.Register<MainMenuBackHandler>("MainMenuBackHandler");
  registry.Register<ExitButtonMainMenuHandler>("ExitButtonMainMenuHandler");
  // Application-wide helpers.
  registry.Register<DontDestroyOnLoad>("DontDestroyOnLoad");
  registry.Register<EventSystemChecker>("EventSystemChecker");
  registry.Register<Pause>("Pause");
  registry.Register<PersistanceStoragePath>("PersistanceStoragePath");
  registry.Register<ImmersiveMode>("ImmersiveMode");
  // The controls screen.
  registry.Register<ControlsPanel>("ControlsPanel");
  registry.Register<ControlsRow>("ControlsRow");
  // Settings screens, the menu and the languages.
  registry.Register<UpdateTranslationOptions>("UpdateTranslationOptions");
  // It fills a drop-down with language names; if UpdateTranslationOptions sits on the same object,
  // it sees the replaced list and reads those names as terms.
  registry.Register<SetLanguageDropDownCustom>("SetLanguageDropDownCustom");
  registry.Register<RealTimeTranslationText>("RealTimeTranslationText");
  registry.Register<QualitySettingsDropDown>("QualitySettingsDropDown");
  registry.Register<DifficultySettings>("DifficultySettings");
  registry.Register<MouseSensitivity>("MouseSensitivity");
  registry.Register<CameraFarSettings>("CameraFarSettings");
  registry.Register<DisplayOptionDropDown>("DisplayOptionDropDown");
  registry.Register<CaptionDisplay>("CaptionDisplay");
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
