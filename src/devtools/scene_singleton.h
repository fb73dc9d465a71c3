#pragma once
// A component that exists once: the first copy becomes the instance and survives scene
// switches; a later copy removes itself. Instance() finds or makes it on demand.

#include "src/platform/engine.h"

namespace gh {

class SceneSingleton : public Component {
 public:
  // The instance: the known one, else one in the loaded scenes, else a new object named
  // "SceneSingleton" carrying a new one.
  static SceneSingleton& Instance(Engine& engine);
  static SceneSingleton* instance() { return instance_; }

  ~SceneSingleton() override;
  void Awake() override;
  static void Reflect(ClassBuilder<SceneSingleton>&) {}

 private:
  static SceneSingleton* instance_;  // cleared when that component goes
};

// Touches the instance and leaves for the main menu: buttons of a test scene call these.
class SceneSingletonGetTest : public Component {
 public:
  void GetInstance();
  void GoToMainMenuButtonPressed();
  static void Reflect(ClassBuilder<SceneSingletonGetTest>& c);
};

}  // namespace gh
