/*
 * Holds small components that act through the engine's services: keeping objects across scenes,
 * reporting missing pointer input, stopping time and publishing the data folder. ImmersiveMode
 * also shares state between its copies, through the static live_ that Awake claims and OnDestroy
 * frees.
 */
#include "src/frontend/app_utilities.h"

#include "src/platform/application.h"

namespace gh {

void DontDestroyOnLoad::Awake() { engine().KeepAcrossScenes(gameObject()); }

void EventSystemChecker::Awake() {
  if (!engine().services().ui)
    engine().LogError("No pointer-event system: the controls of \"" + engine().activeScene() + "\" take no input");
}

void Pause::Start() { key_ = engine().input().Key("p"); }

void Pause::Update() {
  // The zero is written again on every frame the key is held, so it also overrides a scale set
  // elsewhere in between.
  if (engine().input().GetKey(key_)) engine().time().timeScale = 0;
}

void PersistanceStoragePath::Reflect(ClassBuilder<PersistanceStoragePath>& c) {
  c.field<&PersistanceStoragePath::PPath>("PPath");
}

void PersistanceStoragePath::Start() {
  if (const Application* app = engine().services().application) PPath = app->persistentDataPath().string();
}

Ref<ImmersiveMode> ImmersiveMode::live_;

void ImmersiveMode::Reflect(ClassBuilder<ImmersiveMode>& c) { c.field<&ImmersiveMode::requests>("requests"); }

void ImmersiveMode::Awake() {
  // The later copy leaves live_ alone, so its own OnDestroy finds another object there and does
  // not clear the survivor's claim.
  if (live_ && live_.get() != this) {
    engine().Destroy(gameObject());
    return;
  }
  live_ = this;
  engine().KeepAcrossScenes(gameObject());
}

void ImmersiveMode::Start() { Request(); }

void ImmersiveMode::OnApplicationPause(bool paused) { paused_ = paused; }

void ImmersiveMode::OnApplicationFocus(bool focused) {
  if (focused && !paused_) Request();
}

void ImmersiveMode::OnDestroy() {
  if (live_.get() == this) live_ = {};
}

void ImmersiveMode::Request() {
  // Desktops have no system bars to hide: the request is counted and said.
  ++requests;
  engine().Log("Immersive Mode Requested");
}

}  // namespace gh
