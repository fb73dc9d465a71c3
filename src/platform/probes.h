#pragma once
// The engine's own small components, used by the engine's tests, its test scene and its
// benchmarks. They are not game components: each exercises one engine feature and reports
// through the log.

#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

enum class ProbeMode { Idle, Busy, Done };
template <>
struct EnumTraits<ProbeMode> {
  static const EnumInfo& Info();
};

// Logs every lifecycle hook it receives as "<label> <Hook>" (per-frame hooks only when asked).
class HookProbe : public Component {
 public:
  std::string label = "probe";
  bool logFrames = false;
  bool logFixed = false;

  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void FixedUpdate() override { if (logFixed) Say("FixedUpdate"); }
  void Update() override { if (logFrames) Say("Update"); }
  void LateUpdate() override { if (logFrames) Say("LateUpdate"); }
  void OnGUI() override { if (logFrames) Say("OnGUI"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Say(paused ? "OnApplicationPause True" : "OnApplicationPause False"); }
  void Ping() { Say("Ping"); }

  static void Reflect(ClassBuilder<HookProbe>& c);

 private:
  void Say(std::string_view hook);
};

// Fields of every reflected kind, and methods to call, message and time.
class Counter : public Component {
 public:
  struct Entry {
    static constexpr std::string_view kTypeName = "CounterEntry";
    std::string label;
    int amount = 0;
    Ref<GameObject> owner;
    static void Reflect(StructBuilder<Entry>& s) {
      s.field<&Entry::label>("label").field<&Entry::amount>("amount").field<&Entry::owner>("owner");
    }
  };

  int count = 0;
  float value = 0;
  bool flag = false;
  std::string text;
  Vector3 offset;
  Color tint = Color::white();
  ProbeMode mode = ProbeMode::Idle;
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<Counter> peer;
  std::vector<int> numbers;
  std::vector<Ref<GameObject>> targets;
  std::vector<Entry> entries;
  TemplateRef spawnTemplate;
  static int instances;  // a static field, reached through any object that carries a Counter

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void SetText(std::string t) { text = std::move(t); }
  void Say(std::string line) { engine().Log(line); }
  float Twice(float v) const { return v * 2; }
  void StartTicking(float period) { InvokeRepeating("Bump", period, period); }
  void StopTicking() { CancelInvoke("Bump"); }
  // Logs "<name> tick N" once per `period` seconds of game time, `times` times.
  void Countdown(int times, float period);
  void SpawnCopy();
  // Logs `times` draws of the engine's generator: "roll <int in [0,100)> <float in [0,1]>".
  void Roll(int times);

  void Awake() override { ++instances; }
  void OnDestroy() override { --instances; }

  static void Reflect(ClassBuilder<Counter>& c);

 private:
  int hidden = 7;  // private: scripts and tests reach it, scene files may not set it
  Sequence CountdownSteps(int times, float period);
};

// Turns its object about Y at a steady rate of game time.
class Spinner : public Component {
 public:
  float degreesPerSecond = 90;
  void Update() override;
  static void Reflect(ClassBuilder<Spinner>& c) { c.field<&Spinner::degreesPerSecond>("degreesPerSecond"); }
};

// Moves its object by a velocity at every physics step.
class Drifter : public Component {
 public:
  Vector3 velocity;
  int steps = 0;
  void FixedUpdate() override;
  static void Reflect(ClassBuilder<Drifter>& c) {
    c.field<&Drifter::velocity>("velocity").privateField<&Drifter::steps>("steps");
  }
};

// A plain health value that logs its changes, for whole-flow tests.
class Health : public Component {
 public:
  int Health_ = 100;
  void Awake() override;
  void TakeDamage(int amount);
  static void Reflect(ClassBuilder<Health>& c);
};

// Burns down after `fuseSeconds` of game time, logs "Fuse Burnt" and damages its target.
class Fuse : public Component {
 public:
  float fuseSeconds = 3;
  int damage = 20;
  Ref<Health> target;
  bool burning = false;
  void Light();
  static void Reflect(ClassBuilder<Fuse>& c);

 private:
  Sequence Burn();
};

// Registers the classes above.
void RegisterProbeComponents(ClassRegistry& registry);

}  // namespace gh
