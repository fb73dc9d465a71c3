#pragma once
// The menu screen's driver: the settings panel that fades in and out, panels switched one at a
// time, the menu music and the loading track faded in and out, graphics options applied
// straight to the renderer, the version label, quitting, and starting a scene behind the
// loading screen with the engine's asynchronous load.

#include <memory>
#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Animation;
class AudioSource;
class Text;
class ZUL_UIFade;
struct SceneLoad;

struct screenLoadingClass {
  static constexpr std::string_view kTypeName = "screenLoadingClass";
  std::string SceneName;
  std::string SceneNameToDisplay;
  static void Reflect(StructBuilder<screenLoadingClass>& s) {
    s.field<&screenLoadingClass::SceneName>("SceneName").field<&screenLoadingClass::SceneNameToDisplay>("SceneNameToDisplay");
  }
};

class ZUL_SimpleMenu : public Component {
 public:
  static constexpr float kHideDelay = 1;          // the settings panel goes after its fade-out
  static constexpr float kLoadingStartDelay = 1;  // before the loading screen fades in
  static constexpr float kLoadingShowDelay = 2;   // the loading screen shows before the load starts

  std::vector<screenLoadingClass> sceneWallpapers;
  Ref<AudioSource> MenuMusic;
  Ref<AudioSource> ButtonClick;
  Ref<ZUL_UIFade> LoadingScreen;
  Ref<GameObject> LoadingScaleImage;  // found by name ("LoadingScale") when the load starts
  Ref<Text> sceneName;
  Ref<Animation> CircleLoadingEffect;
  Ref<AudioSource> loadingTrack;
  std::vector<Ref<GameObject>> Panels;
  Ref<ZUL_UIFade> BlackGui;
  Ref<GameObject> Settings;
  Ref<Text> VersionText;

  void Start() override;
  void Update() override;

  void SettingsToggle();
  void HideSettings();
  void Exit();
  void SelectPanel(Ref<GameObject> panel);
  // The entry of Panels with that object name (the buttons of a menu name their panel).
  void SelectPanelNamed(std::string name);
  // Hides every panel and shows `activePanel`. Switched back to, the settings panel comes in
  // whole even if it was fading out when it was switched away.
  void CloseAllPanels(Ref<GameObject> activePanel);
  // The back key's step inside the menu: from a panel switched to in the settings' place
  // (Panels holds the settings panel and that one) back to the settings, else the settings
  // panel closes. False when neither is up: the back key is the scene's to take.
  bool Back();
  void UpdateVolume(float v);
  // Graphics options: each reads its control (found by object name) and applies its value to
  // the renderer's quality values at once; nothing is stored. The argument is not used.
  void MSAALevel(int);
  void TextureQuality(int);
  void UpdateAnisotropic(int);
  void BlendWeight(int);
  void VSync(bool);
  void ShadowsCascades(int);
  void DemoSceneLoadAsync(std::string scene);

  // The load started by DemoSceneLoadAsync, once it runs (tests and scripts watch it).
  const std::shared_ptr<SceneLoad>& currentLoad() const { return load_; }

  static void Reflect(ClassBuilder<ZUL_SimpleMenu>& c);

 private:
  Sequence CompleteDemoLoading(std::string scene);
  void RecoverFromFailedLoad();
  static void Step(AudioSource* source, bool up, float dt);

  bool fadeOutMusic = false;
  bool fadeInMusic = true;
  bool fadeInLoadingSound = false;
  bool loading_ = false;
  std::shared_ptr<SceneLoad> load_;
};

}  // namespace gh
