/*
 * Turns the back key and its on-screen buttons into a scene change or an exit dialogue. The two
 * handlers with a scene to return to share GoBack, while the main menu holds a Ref to the dialogue
 * it spawned and opens or closes it through ExitDialogueToggle. The dialogue's own component slows
 * time in Start and gives the speed back in OnDestroy, so closing works by destroying the object.
 */
#include "src/frontend/back_handlers.h"

#include "src/frontend/ad_moments.h"
#include "src/frontend/scene_flow.h"
#include "src/frontend/simple_menu.h"
#include "src/platform/application.h"

namespace gh {

namespace {

void GoBack(Engine& engine, const std::string& scene) {
  engine.Log("selectionscene Back1 ");
  LoadSceneOrStay(engine, scene);
  engine.Log("selectionscene Back 2");
}

}  // namespace

void BackHandler::Reflect(ClassBuilder<BackHandler>& c) {
  c.field<&BackHandler::BackSceneName>("BackSceneName").method<&BackHandler::BackButtonPress>("BackButtonPress");
}

void BackHandler::Start() { RaiseAdMoment(engine(), AdMoment::ShowBanner); }

void BackHandler::Update() {
  if (engine().input().GetBackKeyDown()) GoBack(engine(), BackSceneName);
}

void BackHandler::BackButtonPress() { GoBack(engine(), BackSceneName); }

void SelectionScreenBackHandler::Reflect(ClassBuilder<SelectionScreenBackHandler>& c) {
  c.field<&SelectionScreenBackHandler::MainMenuSceneName>("MainMenuSceneName");
}

void SelectionScreenBackHandler::Start() {
  RaiseAdMoment(engine(), AdMoment::ShowBanner);
  RaiseAdMoment(engine(), AdMoment::SelectionScreenEntered);
}

void SelectionScreenBackHandler::Update() {
  if (engine().input().GetBackKeyDown()) GoBack(engine(), MainMenuSceneName);
}

// --- Exit dialogues ------------------------------------------------------------------------------

bool ExitDialogueToggle::Open(Engine& engine, const TemplateRef& dialogue, Ref<GameObject>& instance) {
  // The No button destroys the dialogue without telling its holder, so opening it again relies on
  // the Ref testing empty once the object is gone.
  if (instance) return true;
  engine.Log("Instantiating Exit Dialogue");
  if (!dialogue) {
    engine.LogError("No exit dialogue is set for the back key");
    return false;
  }
  instance = engine.Spawn(dialogue);
  return static_cast<bool>(instance);
}

void ExitDialogueToggle::Close(Engine& engine, Ref<GameObject>& instance) {
  // Has to come before the Destroy: the dialogue's OnDestroy then puts back the speed it found,
  // and the 1 stays only where there is no speed left to give back.
  engine.time().timeScale = 1;
  if (GameObject* open = instance.get()) engine.Destroy(*open);
  instance = {};
  engine.Log("Destroy Exit Dialogue");
}

void MainMenuBackHandler::Reflect(ClassBuilder<MainMenuBackHandler>& c) {
  c.field<&MainMenuBackHandler::ExitDialogue>("ExitDialogue")
      .field<&MainMenuBackHandler::Menu>("Menu")
      .privateField<&MainMenuBackHandler::ExitDialogueInstance>("ExitDialogueInstance")
      .method<&MainMenuBackHandler::GameExitButtonPressed>("GameExitButtonPressed");
}

void MainMenuBackHandler::Start() {
  if (!Menu) Menu = gameObject().GetComponent<ZUL_SimpleMenu>();
}

void MainMenuBackHandler::Update() {
  if (!engine().input().GetBackKeyDown()) return;
  engine().Log("Escape Button Pressed");
  // The order follows what lies on top: the dialogue first, then whatever the menu can step back
  // from. A true from Back means the key is used up, so no dialogue opens on the same press.
  if (ExitDialogueInstance) ExitDialogueToggle::Close(engine(), ExitDialogueInstance);
  else if (ZUL_SimpleMenu* menu = Menu.get(); menu && menu->Back()) return;
  else ExitDialogueToggle::Open(engine(), ExitDialogue, ExitDialogueInstance);
}

void MainMenuBackHandler::GameExitButtonPressed() { ExitDialogueToggle::Open(engine(), ExitDialogue, ExitDialogueInstance); }

void ExitButtonMainMenuHandler::Reflect(ClassBuilder<ExitButtonMainMenuHandler>& c) {
  c.method<&ExitButtonMainMenuHandler::ExitGameplayYesPressed>("ExitGameplayYesPressed")
      .method<&ExitButtonMainMenuHandler::ExitGameplayNoPressed>("ExitGameplayNoPressed");
}

void ExitDialogueSpeed::Slow(Engine& engine) {
  // The speed must be read before it is overwritten. A second call without a GiveBack between
  // would store 0.01 as the speed to return to.
  resumeTimeScale = engine.time().timeScale;
  open = true;
  engine.time().timeScale = kDialogueTimeScale;
}

bool ExitDialogueSpeed::GiveBack(Engine& engine) {
  // The flag makes the return happen once, so a later call cannot overwrite a scale that has been
  // set since.
  if (!open) return false;
  open = false;
  engine.time().timeScale = resumeTimeScale;
  return true;
}

void ExitButtonMainMenuHandler::Start() {
  speed_.Slow(engine());
  RaiseAdMoment(engine(), AdMoment::MainMenuExitDialogue);
  engine().Log("Exit Dialogue");
}

// Closed by the back key (or any way but its buttons): the game's speed comes back.
void ExitButtonMainMenuHandler::OnDestroy() { speed_.GiveBack(engine()); }

// Destroying the object is enough, since OnDestroy restores the speed.
void ExitButtonMainMenuHandler::ExitGameplayNoPressed() { engine().Destroy(gameObject()); }

void ExitButtonMainMenuHandler::ExitGameplayYesPressed() {
  // With the flag cleared, an OnDestroy during shutdown leaves the scale at the 1 set next instead
  // of restoring the one found.
  speed_.open = false;
  engine().time().timeScale = 1;
  engine().Log("Quting Application");
  if (Application* app = engine().services().application) app->Quit();
}

}  // namespace gh
