// Feeds arbitrary bytes to the animation readers, as a clip and as a state machine beside the
// game's own clips and behaviours, and plays what parses on a small rig: no input may crash,
// and a clip or machine that loads holds what the players index without checks.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_files.h"
#include "src/kit/components.h"
#include "src/platform/animation.h"
#include "src/platform/store.h"

namespace fs = std::filesystem;

namespace {

// Traps instead of using assert, so a broken rule stops the fuzzer even in a build with NDEBUG.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A NaN length or key time fails as well, since any comparison with NaN is false.
void CheckClip(const gh::AnimationClip& clip) {
  Check(clip.length > 0);
  for (const gh::ClipCurve& curve : clip.curves) {
    Check(!curve.keys.empty());
    // Strictly rising times also rule out duplicates, so two neighbouring keys never span zero
    // time. A curve with one key skips this loop.
    for (std::size_t k = 1; k < curve.keys.size(); ++k) Check(curve.keys[k - 1].time < curve.keys[k].time);
    // Samples before the start, at both ends, in the middle and past the end. The values are
    // dropped; only a crash matters here.
    for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, clip.length * 2}) (void)curve.Sample(t);
  }
}

// Targets and parameters are indices into the machine's own lists, so each must lie below that
// list's size. With no parameters, a single condition is enough to trap.
void CheckMachine(const gh::StateMachineAsset& m) {
  const int states = static_cast<int>(m.states.size());
  const int parameters = static_cast<int>(m.parameters.size());
  Check(states > 0 && m.defaultState >= 0 && m.defaultState < states);
  auto checkTransition = [&](const gh::StateTransition& t) {
    Check(t.target >= 0 && t.target < states);
    for (const auto& c : t.conditions) Check(c.parameter >= 0 && c.parameter < parameters);
  };
  for (const auto& s : m.states) {
    if (s.clip) CheckClip(*s.clip);
    for (const auto& t : s.transitions) checkTransition(t);
    for (const auto& b : s.behaviours) Check(b.type != nullptr);
  }
  for (const auto& t : m.anyState) checkTransition(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gh::ClassRegistry registry;
  // Runs on the first input only: the classes are registered once, and the copied clips stay in
  // place for later inputs, so a fuzzed machine can name real ones.
  static const fs::path content = [] {
    gh::RegisterAnimationComponents(registry);
    const fs::path dir = gh::fuzz::ProcessFolder("animation_fuzz");
    fs::create_directories(dir / "animation" / "machines");
    fs::copy(fs::path(GH_CONTENT_DIR) / "animation" / "clips", dir / "animation" / "clips",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
  }();
  // The same bytes go to both places, replacing the previous input, before this input's engine is
  // made.
  gh::fuzz::WriteFile(content / "animation" / "clips" / "Fuzz.json", data, size);
  gh::fuzz::WriteFile(content / "animation" / "machines" / "Fuzz.json", data, size);

  gh::fuzz::NullLog log;
  auto store = gh::MakeMemoryStore();
  gh::Engine engine(registry, {1, content, store.get(), &log});
  gh::AnimationSystem animation(engine);
  gh::RegisterKitStateBehaviours(animation.behaviours());
  std::string error;
  const auto clip = animation.Clip("Fuzz", &error);
  if (clip) CheckClip(*clip);
  const auto machine = animation.Machine("Fuzz", &error);
  if (machine) CheckMachine(*machine);
  if (!clip && !machine) return 0;

  // A rig with the parts the game's clips move, played for a few frames.
  gh::GameObject& rig = engine.CreateObject("Rig");
  for (const char* part : {"Part", "Body", "Arm", "Head"}) engine.CreateObject(part, &rig);
  if (machine) {
    auto& animator = rig.AddComponent<gh::Animator>();
    animator.controller = "Fuzz";
    for (int frame = 0; frame < 8; ++frame) {
      // Each parameter gets all four setters whatever its type, so mismatched calls are exercised
      // too. The bool is true on even frames.
      for (const auto& p : machine->parameters) {
        animator.SetTrigger(p.name);
        animator.SetFloat(p.name, static_cast<float>(frame));
        animator.SetInt(p.name, frame);
        animator.SetBool(p.name, frame % 2 == 0);
      }
      // CheckMachine has already trapped on an empty state list, so back() is valid.
      if (frame == 4) (void)animator.Play(machine->states.back().name, 0.5f);
      engine.Frame(0.2f);
    }
  }
  // If the bytes loaded as both, the rig now carries the Animator and this player together.
  if (clip) {
    auto& player = rig.AddComponent<gh::Animation>();
    player.clips = {"Fuzz"};
    player.clip = "Fuzz";
    for (int frame = 0; frame < 8; ++frame) engine.Frame(0.2f);
  }
  return 0;
}
