/*
 * Small behaviours that exercise hooks, timed sequences, spawning, random draws and references,
 * most of them leaving a log line as evidence. The Reflect functions publish members by name, and
 * RegisterProbeComponents puts the classes into a registry. Counter and Fuse start coroutines that
 * wait on game time before acting, while Spinner and Drifter move their transform straight from a
 * hook. A Fuse reaches a Health through a Ref, joining the two in one flow.
 */
#include "src/platform/probes.h"

#include "src/common/format.h"

namespace gh {

// The numbers have to follow the enumerators of ProbeMode, where Idle is 0.
const EnumInfo& EnumTraits<ProbeMode>::Info() {
  static const EnumInfo info{"ProbeMode", {{"Idle", 0}, {"Busy", 1}, {"Done", 2}}};
  return info;
}

void HookProbe::Say(std::string_view hook) {
  std::string line = label;
  line += ' ';
  line += hook;
  engine().Log(line);
}

void HookProbe::Reflect(ClassBuilder<HookProbe>& c) {
  c.field<&HookProbe::label>("label")
      .field<&HookProbe::logFrames>("logFrames")
      .field<&HookProbe::logFixed>("logFixed")
      .method<&HookProbe::Ping>("Ping");
}

int Counter::instances = 0;

void Counter::Reflect(ClassBuilder<Counter>& c) {
  c.field<&Counter::count>("count")
      .field<&Counter::value>("value")
      .field<&Counter::flag>("flag")
      .field<&Counter::text>("text")
      .field<&Counter::offset>("offset")
      .field<&Counter::tint>("tint")
      .field<&Counter::mode>("mode")
      .field<&Counter::target>("target")
      .field<&Counter::anchor>("anchor")
      .field<&Counter::peer>("peer")
      .field<&Counter::numbers>("numbers")
      .field<&Counter::targets>("targets")
      .field<&Counter::entries>("entries")
      .field<&Counter::spawnTemplate>("spawnTemplate")
      .field<&Counter::instances>("instances")
      .privateField<&Counter::hidden>("hidden")
      .method<&Counter::Bump>("Bump")
      .method<&Counter::Add>("Add")
      .method<&Counter::SetText>("SetText")
      .method<&Counter::Say>("Say")
      .method<&Counter::Twice>("Twice")
      .method<&Counter::StartTicking>("StartTicking")
      .method<&Counter::StopTicking>("StopTicking")
      .method<&Counter::Countdown>("Countdown")
      .method<&Counter::SpawnCopy>("SpawnCopy")
      .method<&Counter::Roll>("Roll");
}

void Counter::Countdown(int times, float period) { StartSequence(CountdownSteps(times, period)); }

// The wait precedes each line, so Countdown(3, 0.5) logs tick 1 after half a second and tick 3
// after one and a half. With zero or fewer times nothing is logged.
Sequence Counter::CountdownSteps(int times, float period) {
  for (int i = 1; i <= times; ++i) {
    co_await Seconds(period);
    engine().Log(gameObject().name() + " tick " + std::to_string(i));
  }
}

void Counter::SpawnCopy() {
  if (spawnTemplate) engine().Spawn(spawnTemplate);
}

void Counter::Roll(int times) {
  for (int i = 0; i < times; ++i) {
    // Separate statements fix the order of the two draws, which a seeded run depends on; inside
    // one expression the order would be unspecified.
    int n = engine().random().Range(0, 100);
    float f = engine().random().Range(0.0f, 1.0f);
    engine().Log("roll " + std::to_string(n) + " " + FormatFloat(f));
  }
}

void Spinner::Update() {
  // At 90 degrees per second, a frame of 0.02 s turns the object by 1.8 degrees.
  transform().Rotate({0, degreesPerSecond * engine().time().deltaTime(), 0});
}

void Drifter::FixedUpdate() {
  ++steps;
  transform().Translate(velocity * engine().time().deltaTime());
}

void Health::Reflect(ClassBuilder<Health>& c) {
  c.field<&Health::Health_>("Health").method<&Health::TakeDamage>("TakeDamage");
}

void Health::Awake() { engine().Log(gameObject().name() + " Health Awake"); }

void Health::TakeDamage(int amount) {
  Health_ -= amount;
  engine().Log(gameObject().name() + " Health " + std::to_string(Health_));
}

void Fuse::Reflect(ClassBuilder<Fuse>& c) {
  c.field<&Fuse::fuseSeconds>("fuseSeconds")
      .field<&Fuse::damage>("damage")
      .field<&Fuse::target>("target")
      .field<&Fuse::burning>("burning")
      .method<&Fuse::Light>("Light");
}

void Fuse::Light() {
  if (burning) return;
  // Set before the sequence starts, so a second Light during the burn returns above.
  burning = true;
  engine().Log("Fuse Lit " + FormatFloat(fuseSeconds));
  StartSequence(Burn());
}

Sequence Fuse::Burn() {
  co_await Seconds(fuseSeconds);
  // Cleared ahead of the damage, so the fuse can be lit again. The target is tested after the wait
  // because it may have been removed meanwhile, and its Ref then tests absent.
  burning = false;
  engine().Log("Fuse Burnt");
  if (target) target->TakeDamage(damage);
}

void RegisterProbeComponents(ClassRegistry& registry) {
  registry.Register<HookProbe>("HookProbe");
  registry.Register<Counter>("Counter");
  registry.Register<Spinner>("Spinner");
  registry.Register<Drifter>("Drifter");
  registry.Register<Health>("Health");
  registry.Register<Fuse>("Fuse");
}

}  // namespace gh
