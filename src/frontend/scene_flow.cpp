/*
 * Moves the player from scene to scene, directly or by way of the loading scene. LoadLevel checks
 * the target, stores its name and opens the loading scene; a starter component there reads the
 * name back through SceneToOpen and hands it to OpenThrough. That uses an ASyncSceneLoader if
 * there is one, which runs its fades, waits and progress display as a sequence over several
 * frames. The stored name is the only link between the two scenes, so it has to be written before
 * the first one is left.
 */
#include "src/frontend/scene_flow.h"

#include <cmath>

#include "src/frontend/ad_moments.h"
#include "src/frontend/gameplay_settings.h"
#include "src/frontend/ui_fade.h"
#include "src/platform/animation.h"
#include "src/platform/scene.h"
#include "src/platform/ui_components.h"

namespace gh {

// --- Loading scenes and reading stored keys ----------------------------------------------------

bool SceneCanLoad(Engine& engine, std::string_view name) {
  std::string error;
  // Asking for the scene is the whole test: nothing is opened, and the reason for a failure goes
  // to the log.
  if (engine.scenes().Scene(name, &error)) return true;
  engine.LogError(error);
  return false;
}

// LoadScene answers with an error text, so an empty one means success.
bool LoadSceneOrStay(Engine& engine, std::string_view name) { return engine.LoadScene(name).empty(); }

// Without a store the key's fallback is returned as it is, not held to lo and hi. With one,
// ReadWithin applies the range, and any problem it reports is logged as a warning.
int ReadStoredInt(Engine& engine, const prefs::IntKey& key, int lo, int hi) {
  if (!engine.hasStore()) return key.fallback;
  std::string problem;
  const int v = key.ReadWithin(engine.store(), lo, hi, &problem);
  if (!problem.empty()) engine.LogWarning(problem);
  return v;
}

std::string ReadStoredString(Engine& engine, const prefs::StringKey& key) {
  if (!engine.hasStore()) return std::string(key.fallback);
  std::string problem;
  std::string v = key.ReadChecked(engine.store(), &problem);
  if (!problem.empty()) engine.LogWarning(problem);
  return v;
}

// --- The framework's load through the loading scene --------------------------------------------

int NOLTApplication::MainMenuDisplayCount = 0;

bool NOLTApplication::CanLoadLevel(Engine& engine, std::string_view name) {
  // Opened through itself, the loading scene would find its own name stored as the next scene to
  // open.
  if (name == kLoadingSceneName) {
    engine.LogError("The loading scene cannot be loaded through itself");
    return false;
  }
  return SceneCanLoad(engine, name);
}

// Passing checked as true skips the test, for a caller that has already made it with CanLoadLevel.
// The result says whether the loading scene opened, not whether the target did.
bool NOLTApplication::LoadLevel(Engine& engine, std::string_view name, bool checked) {
  // Checked before leaving, so a scene that cannot load leaves the player where they are
  // rather than on a loading screen that never ends.
  if (!checked && !CanLoadLevel(engine, name)) return false;
  if (engine.hasStore()) prefs::NOLTSceneToLoadName.Write(engine.store(), name);
  return LoadSceneOrStay(engine, kLoadingSceneName);
}

// Replaces an empty name, or the loading scene's own, by the main menu. It does not test whether
// the scene can load; OpenThrough deals with that.
std::string NOLTApplication::SceneToOpen(Engine& engine) {
  std::string name = ReadStoredString(engine, prefs::NOLTSceneToLoadName);
  const std::string& menu = NOLTGameplaySettings::getMAIN_MENU_NAME(engine);
  if (name.empty()) {
    engine.LogWarning("No scene is stored for the loading scene to open: \"" + menu + "\" opens instead");
    return menu;
  }
  if (name == kLoadingSceneName) {
    engine.LogWarning("The loading scene cannot open itself: \"" + menu + "\" opens instead");
    return menu;
  }
  return name;
}

// --- Splash ----------------------------------------------------------------------------------------

void NOLTStartLoading::Reflect(ClassBuilder<NOLTStartLoading>& c) {
  c.field<&NOLTStartLoading::SceneToLoad>("SceneToLoad")
      .field<&NOLTStartLoading::AnimationTime>("AnimationTime")
      .method<&NOLTStartLoading::StartLoading>("StartLoading");
}

// StartLoading is called by name, so the string has to match the method registered above. An
// AnimationTime of 2 gives a delay of 2.2.
void NOLTStartLoading::Start() { engine().Invoke(*this, "StartLoading", AnimationTime + 0.2f); }

void NOLTStartLoading::StartLoading() { LoadSceneOrStay(engine(), SceneToLoad); }

// --- Loading screen ------------------------------------------------------------------------------

void ASyncSceneLoader::Reflect(ClassBuilder<ASyncSceneLoader>& c) {
  using T = ASyncSceneLoader;
  c.field<&T::CircleLoadingEffect>("CircleLoadingEffect")
      .field<&T::BlackGui>("BlackGui")
      .field<&T::LoadingScreen>("LoadingScreen")
      .field<&T::LoadingScaleImage>("LoadingScaleImage")
      .field<&T::LoadingPercentText>("LoadingPercentText")
      .privateField<&T::started_>("started")
      .method<&T::DemoSceneLoadAsync>("DemoSceneLoadAsync");
}

// False means only that the scene cannot load, and then nothing has changed, so the caller may try
// again with another name. A call while a load is running returns true and its scene is ignored.
bool ASyncSceneLoader::DemoSceneLoadAsync(std::string scene) {
  if (started_) return true;  // one load per loader; the new scene replaces it
  if (!SceneCanLoad(engine(), scene)) return false;
  // Set only after the check, or a refused scene would block the retry with the main menu.
  started_ = true;
  if (ZUL_UIFade* screen = LoadingScreen.get()) screen->gameObject().SetActive(true);
  // Puts back normal speed in case the time scale was changed before the load, for instance by a
  // pause.
  engine().time().timeScale = 1;
  if (Animation* spin = CircleLoadingEffect.get()) spin->Play();
  if (ZUL_UIFade* black = BlackGui.get()) black->FadeIn();
  // The name is moved into the sequence, so scene must not be used after this line.
  engine().StartSequence(*this, CompleteDemoLoading(std::move(scene)));
  RaiseAdMoment(engine(), AdMoment::BackToMainMenuScreen);
  return true;
}

// Takes the name by value because the sequence outlives the call that starts it; a reference would
// dangle after the first wait. The widgets are fetched from their Refs again after a wait, as they
// may have gone meanwhile.
Sequence ASyncSceneLoader::CompleteDemoLoading(std::string scene) {
  co_await Seconds(kFadeInWait);
  if (ZUL_UIFade* screen = LoadingScreen.get()) {
    // From here the loading screen catches the clicks, so the buttons beneath it no longer get
    // them.
    if (auto* group = screen->gameObject().GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    screen->FadeIn();
  }
  co_await Seconds(kScreenWait);
  load_ = engine().LoadSceneAsync(scene);
  load_->allowActivation = true;
  // Looked up by name at this point, replacing whatever the scene had assigned to the field.
  LoadingScaleImage = engine().Find("LoadingScale");
  bar_ = LoadingScaleImage ? LoadingScaleImage->GetComponent<Image>() : nullptr;
  for (;;) {
    if (load_->done) co_return;
    ShowProgress(load_->progress);
    // At 0.9 ShowProgress has just drawn a full bar, because it adds 0.1, so there is nothing left
    // to show.
    if (load_->progress >= 0.9f) co_return;
    co_await NextFrame();
  }
}

// A progress of 0.5 gives a fill of 0.6 and the label 60%. The label is capped at 100, so a
// progress of 1 does not read 110%. Without the scale image the label is not updated either.
void ASyncSceneLoader::ShowProgress(float progress) {
  if (!LoadingScaleImage) return;
  const float fill = progress + 0.1f;
  if (Image* bar = bar_.get()) bar->SetFillAmount(fill);
  if (Text* label = LoadingPercentText.get()) {
    label->text = std::to_string(static_cast<int>(std::lround(std::fmin(fill, 1.0f) * 100)));
    label->text += '%';
  }
}

// --- The loading scene's starters ------------------------------------------------------------------

namespace {

// Opens `scene` through the loader (at once without one); a scene that does not load sends the
// player to the main menu instead of leaving them on the loading screen.
void OpenThrough(Engine& engine, ASyncSceneLoader* loader, const std::string& scene) {
  const std::string& menu = NOLTGameplaySettings::getMAIN_MENU_NAME(engine);
  if (loader) {
    // The menu is tried only if it is not the scene that has just failed, so the same load is not
    // attempted twice.
    if (!loader->DemoSceneLoadAsync(scene) && scene != menu) loader->DemoSceneLoadAsync(menu);
  } else if (!LoadSceneOrStay(engine, scene) && scene != menu) {
    LoadSceneOrStay(engine, menu);
  }
}

}  // namespace

// With no loader passed, the scene opens at once, without fades or progress.
void NOLTInGameLoading::Start() { OpenThrough(engine(), nullptr, NOLTApplication::SceneToOpen(engine())); }

void LoadSceneOnStart::Reflect(ClassBuilder<LoadSceneOnStart>& c) {
  c.field<&LoadSceneOnStart::Loader>("Loader").method<&LoadSceneOnStart::Load>("Load");
}

void LoadSceneOnStart::Start() {
  engine().Log("Executing WithoudLoading With Delay");
  Load();
}

// Also registered as a method, so it can be called apart from Start; the stored name is read
// afresh on each call.
void LoadSceneOnStart::Load() { OpenThrough(engine(), Loader.get(), NOLTApplication::SceneToOpen(engine())); }

void LoadCustomSceneOnStart::Reflect(ClassBuilder<LoadCustomSceneOnStart>& c) {
  c.field<&LoadCustomSceneOnStart::Loader>("Loader");
}

void LoadCustomSceneOnStart::Start() { OpenThrough(engine(), Loader.get(), NOLTApplication::SceneToOpen(engine())); }

void LoadCustomSceneOnStartWithSceneName::Reflect(ClassBuilder<LoadCustomSceneOnStartWithSceneName>& c) {
  c.field<&LoadCustomSceneOnStartWithSceneName::SceneName>("SceneName")
      .field<&LoadCustomSceneOnStartWithSceneName::Loader>("Loader");
}

// Uses the name set on the component, so neither the stored name nor SceneToOpen's replacements
// play a part; a scene that cannot load still falls back to the menu.
void LoadCustomSceneOnStartWithSceneName::Start() { OpenThrough(engine(), Loader.get(), SceneName); }

}  // namespace gh
