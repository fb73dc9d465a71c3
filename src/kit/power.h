#pragma once
// Power in the house: lamps that need it, the basement generator that gives it, and the fuse
// box (power control) that cuts it in a blackout and gives it back when the player resets it.
// Power travels by named message, so any object can be fed: "RestorePower" gives it,
// "CutPower" takes it away. A lamp lights while it is switched on and, if it needs power,
// has it.

#include <vector>

#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_LightFlicker;

// A lamp with a switch (kind `Lamp`): the raycaster answers a lamp that needs power and has
// none with the restore-power text, and otherwise sends "SwitchOn" or "SwitchOff".
class ZUL_SwitchableLamp : public Component {
 public:
  std::vector<Ref<Light>> lights;      // the lamp's own light when empty
  std::vector<Ref<MeshRenderer>> bulbs;  // glow while lit
  Color litEmission = Color(1, 0.85f, 0.6f, 1);
  bool isOn = true;        // the switch
  bool needsPower = false; // on the house's circuit
  bool hasPower = true;
  ResourceRef switchSound;
  Ref<AudioSource> asource;
  Ref<ZUL_LightFlicker> flicker;  // stutters for `restoreFlicker` seconds when power returns
  float restoreFlicker = 0.8f;

  bool IsLit() const { return isOn && (!needsPower || hasPower); }
  void SwitchOn();
  void SwitchOff();
  void RestorePower();
  void CutPower();

  void Awake() override;
  void Start() override;
  static void Reflect(ClassBuilder<ZUL_SwitchableLamp>& c);

 private:
  void Show();
  void Click();
};

// The generator (kind `PowerGenerator`): "interactGenerator" cranks it; after `startTime` it
// runs, hums, lights its indicator and sends "RestorePower" to what it feeds. The raycaster
// alerts the clowns each time it is worked.
class ZUL_PowerGenerator : public Component {
 public:
  std::vector<Ref<GameObject>> poweredObjects;
  float startTime = 1.4f;   // seconds of cranking before it runs
  bool starting = false;
  bool running = false;
  ResourceRef startSound, runningLoop, stopSound;
  Ref<AudioSource> asource;   // its own when not set
  Ref<Light> indicator;       // lit while it runs
  Ref<Transform> engineBlock; // trembles while it runs
  float tremble = 0.004f;     // metres

  void interactGenerator();
  // Stops it (a script, an event): what it feeds gets "CutPower".
  void StopGenerator();

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_PowerGenerator>& c);

 private:
  Sequence Crank();
  void Run();
  MessageId restore_ = -1, cut_ = -1;
  Vector3 blockRest_;
  SequenceHandle crank_;
};

// The fuse box (kind `PowerControl`): `Blackout` (by message, a script, an event, or by itself
// `blackoutAfter` seconds after it starts) cuts what it feeds and throws its lever down;
// "RestorePower", the player working it, puts the lever up and gives the power back.
class ZUL_PowerControl : public Component {
 public:
  std::vector<Ref<GameObject>> poweredObjects;
  bool hasPower = true;
  float blackoutAfter = 0;  // seconds after start; 0: only when told
  ResourceRef blackoutSound, restoreSound;
  Ref<AudioSource> asource;  // its own when not set
  Ref<Transform> lever;
  Vector3 leverOn, leverOff;  // local Euler angles
  Ref<Light> indicator;       // red while the power is off

  void Blackout();
  void RestorePower();

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_PowerControl>& c);

 private:
  void Show();
  MessageId restore_ = -1, cut_ = -1;
  float untilBlackout_ = 0;
};

}  // namespace gh
