#pragma once
// The chain of scenes: the splash loader, the framework's load through the loading scene
// ("NOLTInGameLoadingAnimated"), the loading scene's starters and its loading screen, and the
// checked reads of the stored keys that the screens use.
//
// A scene that cannot be loaded (missing or bad) is one error line and the current screen
// stays: direct loads go through Engine::LoadScene, which changes nothing on failure; the loads
// through the loading scene check the scene before they leave.

#include <memory>
#include <string>
#include <string_view>

#include "src/platform/engine.h"
#include "src/shared/prefs.h"

namespace gh {

class Animation;
class Image;
class Text;
class ZUL_UIFade;

inline constexpr std::string_view kLoadingSceneName = "NOLTInGameLoadingAnimated";
inline constexpr std::string_view kMainMenuScene = "MainMenu";
inline constexpr std::string_view kLevelSelectionScene = "LevelSelection";
inline constexpr std::string_view kGameplayScene = "Gameplay";
inline constexpr std::string_view kAdsTestScene = "AdsTestScene";

// True when `name` is a scene that loads; else one error line and false.
bool SceneCanLoad(Engine& engine, std::string_view name);
// Loads a scene in place of the current one; false (one error line, nothing changes) when it
// cannot be loaded.
bool LoadSceneOrStay(Engine& engine, std::string_view name);

// A stored int within [lo, hi], or the key's default with one warning line when the stored
// value is of another type or out of range.
int ReadStoredInt(Engine& engine, const prefs::IntKey& key, int lo, int hi);
// A stored text, or the key's default with one warning line when another type is stored.
std::string ReadStoredString(Engine& engine, const prefs::StringKey& key);

class NOLTApplication {
 public:
  // How many times the main menu has shown in this run (never stored).
  static int MainMenuDisplayCount;

  // Stores `name` under "NOLTSceneToLoadName" and loads the loading scene, which opens it.
  // A scene that cannot be loaded, or the loading scene itself, is refused with one error
  // line and nothing changes.
  // Outside a frame the switch happens at once: callers finish their own work first and
  // check with CanLoadLevel when they must know beforehand (then `checked` skips a second
  // check).
  static bool LoadLevel(Engine& engine, std::string_view name, bool checked = false);
  static bool CanLoadLevel(Engine& engine, std::string_view name);
  // The scene the loading scene is to open: the stored name, or the main menu (with one warning
  // line) when the stored name is empty or names the loading scene. The starters go to the
  // main menu too when the stored scene does not load.
  static std::string SceneToOpen(Engine& engine);
};

// The splash: loads SceneToLoad AnimationTime + 0.2 s after its first frame.
class NOLTStartLoading : public Component {
 public:
  std::string SceneToLoad = "MainMenu";
  float AnimationTime = 1;

  void Start() override;
  void StartLoading();

  static void Reflect(ClassBuilder<NOLTStartLoading>& c);
};

// The loading screen: fades a black overlay and the loading screen in, waits, then loads the
// scene asynchronously while a bar ("LoadingScale", found by name) and a percentage show the
// progress. It goes once from idle to loading; the new scene replaces it.
class ASyncSceneLoader : public Component {
 public:
  Ref<Animation> CircleLoadingEffect;  // the spinning indicator
  Ref<ZUL_UIFade> BlackGui;
  Ref<ZUL_UIFade> LoadingScreen;       // its object carries a canvas group
  Ref<GameObject> LoadingScaleImage;   // found by the name "LoadingScale" when the load starts
  Ref<Text> LoadingPercentText;        // may be empty: "NN%" of the bar

  static constexpr float kFadeInWait = 1;
  static constexpr float kScreenWait = 2;

  // False (one error line, nothing shown) when the scene does not load.
  bool DemoSceneLoadAsync(std::string scene);
  bool loading() const { return started_; }
  // The load under way (null before it starts).
  const SceneLoad* load() const { return load_.get(); }

  static void Reflect(ClassBuilder<ASyncSceneLoader>& c);

 private:
  Sequence CompleteDemoLoading(std::string scene);
  void ShowProgress(float progress);

  bool started_ = false;
  std::shared_ptr<SceneLoad> load_;
  Ref<Image> bar_;
};

// The loading scene's starters: each acts once, before its first frame.
// Opens the stored scene at once.
class NOLTInGameLoading : public Component {
 public:
  void Start() override;
  static void Reflect(ClassBuilder<NOLTInGameLoading>&) {}
};

// Hands the stored scene to its loading screen.
class LoadSceneOnStart : public Component {
 public:
  Ref<ASyncSceneLoader> Loader;
  void Start() override;
  void Load();
  static void Reflect(ClassBuilder<LoadSceneOnStart>& c);
};

class LoadCustomSceneOnStart : public Component {
 public:
  Ref<ASyncSceneLoader> Loader;
  void Start() override;
  static void Reflect(ClassBuilder<LoadCustomSceneOnStart>& c);
};

// The same with its own scene instead of the stored one.
class LoadCustomSceneOnStartWithSceneName : public Component {
 public:
  std::string SceneName = "MainMenu";
  Ref<ASyncSceneLoader> Loader;
  void Start() override;
  static void Reflect(ClassBuilder<LoadCustomSceneOnStartWithSceneName>& c);
};

}  // namespace gh
