#pragma once
// Hiding: volumes in the scene set and clear the player's hiding flag, optionally fading the
// hiding icon in and out.

#include "src/platform/engine.h"
#include "src/platform/physics.h"

namespace gh {

// On the player.
class ZUL_Hiding : public Component {
 private:
  Ref<GameObject> GUI_Indicator;  // "icon_hiding", carries a fading panel

 public:
  bool Hiding = false;

  void OnHide(bool withGUI);
  void OffHide(bool withGUI);

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_Hiding>& c);

 private:
  void Fade(bool in);
};

// On a trigger volume: the player inside it hides.
class ZUL_HidingZone : public Component {
 private:
  Ref<GameObject> Player;

 public:
  bool ShowGUI = false;  // fade the hiding icon in and out

  // Looks the player up again (also the named message "GetPlayer").
  void GetPlayer();

  void OnEnable() override { GetPlayer(); }
  void Start() override { GetPlayer(); }
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  static void Reflect(ClassBuilder<ZUL_HidingZone>& c);
};

}  // namespace gh
