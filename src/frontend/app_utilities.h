#pragma once
// Small application-wide helpers that scenes carry: an object kept across scene switches, the
// check that pointer input reaches the screen's controls, the P key that stops time, the data
// folder's path, the request for the phone's immersive mode, and a panel switch for buttons.
// (CursorLock is in cursor_lock.h.)

#include <string>

#include "src/platform/engine.h"

namespace gh {

// The root of its hierarchy survives scene switches.
class DontDestroyOnLoad : public Component {
 public:
  void Awake() override;
  static void Reflect(ClassBuilder<DontDestroyOnLoad>&) {}
};

// The interface service routes pointer input to every canvas; without one a scene's controls
// cannot be used, which is said in one error line.
class EventSystemChecker : public Component {
 public:
  void Awake() override;
  static void Reflect(ClassBuilder<EventSystemChecker>&) {}
};

// While the P key is held, time stands still (time scale 0); nothing here sets it back.
class Pause : public Component {
 public:
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<Pause>&) {}

 private:
  InputRig::Control key_;
};

class PersistanceStoragePath : public Component {
 public:
  std::string PPath;  // the application's persistent data folder, set before the first frame
  void Start() override;
  static void Reflect(ClassBuilder<PersistanceStoragePath>& c);
};

// Asks for the system bars to hide (immersive mode) when it starts and whenever the
// application regains focus while not paused. One copy lives across scenes; a later one
// removes itself.
class ImmersiveMode : public Component {
 public:
  int requests = 0;  // how often immersive mode was asked for

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<ImmersiveMode>& c);

 private:
  void Request();
  bool paused_ = false;
  static Ref<ImmersiveMode> live_;
};

}  // namespace gh
