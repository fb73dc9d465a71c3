#include "src/devtools/scene_singleton.h"

namespace gh {

SceneSingleton* SceneSingleton::instance_ = nullptr;

SceneSingleton& SceneSingleton::Instance(Engine& engine) {
  if (instance_ && &instance_->engine() == &engine && !instance_->gameObject().destroyed()) return *instance_;
  if (SceneSingleton* found = engine.FindObjectOfType<SceneSingleton>()) {
    instance_ = found;
    return *found;
  }
  // Awake of the new component makes it the instance.
  return engine.CreateObject("SceneSingleton").AddComponent<SceneSingleton>();
}

SceneSingleton::~SceneSingleton() {
  if (instance_ == this) instance_ = nullptr;
}

void SceneSingleton::Awake() {
  if (instance_ && instance_ != this && &instance_->engine() == &engine() && !instance_->gameObject().destroyed()) {
    // A later copy goes. Its object goes with it when the copy is all that object carries;
    // anything else living on that object stays.
    GameObject& own = gameObject();
    if (own.components().size() == 1 && own.children().empty()) engine().Destroy(own);
    else engine().Destroy(*this);
    return;
  }
  engine().Log("This Will Get Called One Time Only, No Matter What Happens");
  instance_ = this;
  engine().KeepAcrossScenes(gameObject());
}

void SceneSingletonGetTest::Reflect(ClassBuilder<SceneSingletonGetTest>& c) {
  c.method<&SceneSingletonGetTest::GetInstance>("GetInstance")
      .method<&SceneSingletonGetTest::GoToMainMenuButtonPressed>("GoToMainMenuButtonPressed");
}

void SceneSingletonGetTest::GetInstance() { SceneSingleton::Instance(engine()); }

void SceneSingletonGetTest::GoToMainMenuButtonPressed() {
  if (std::string error = engine().LoadScene("MainMenu"); !error.empty()) engine().LogError(error);
}

}  // namespace gh
