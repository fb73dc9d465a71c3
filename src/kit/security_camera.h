#pragma once
// Security cameras and what hangs off them: the sweeping camera on the wall, the monitor the
// player looks through (the raycaster calls StartCam and EndCam), and the zone that breaks the
// player's video camera.

#include "src/platform/engine.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_DigitalCamera;

// Swings its object about the vertical, back and forth.
class ZUL_SecurityCamera : public Component {
 public:
  float rotationAmount = 0;  // degrees per frame at the crest of the swing (at 60 frames a second)

  void Update() override;
  static void Reflect(ClassBuilder<ZUL_SecurityCamera>& c);
};

// A monitor (interact kind SecurityMonitor): while in use its security camera's view is shown.
class ZUL_SecurityMonitor : public Component {
 public:
  Ref<Camera> securityCam;  // the view shown on the monitor
  bool inUse = false;

  void StartCam();
  void EndCam();

  void Start() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<ZUL_SecurityMonitor>& c);
};

// A trigger volume: the player's video camera breaks when it is up inside.
class ZUL_BrokeCamera : public Component {
 public:
  void GetPlayer();

  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  static void Reflect(ClassBuilder<ZUL_BrokeCamera>& c);

 private:
  Ref<GameObject> Player;
  Ref<ZUL_DigitalCamera> camera_;  // the player's, found with it
};

}  // namespace gh
