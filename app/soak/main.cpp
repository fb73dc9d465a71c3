// Soak: plays the house headless for many seeds at each difficulty, the playtest bot wandering
// between random points of the navigation mesh while the clown hunts it, and counts what goes
// wrong: clowns that get stuck (no progress toward their destination for 10 s while they
// should be moving), frames with the clown inside a wall or a closed door, and memory growth.
// One line per run, then a total; the exit status is 1 when any clown got stuck. Seeds split
// across processes with --first and --seeds (scripts/soak.sh does that).

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/grinhouse/services.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/common/format.h"
#include "src/common/random.h"
#include "src/devtools/playtest_bot.h"
#include "src/gameplay/game_play_controller.h"
#include "src/kit/normal_door.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "src/platform/store.h"
#include "src/shared/game_modes.h"
#include "src/shared/prefs.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStuckSeconds = 10;
constexpr float kProgress = 0.25f;        // metres closer than the best so far counts as progress
constexpr float kTargetMoved = 1.0f;      // a destination that moved this far starts afresh
constexpr float kBodyHeight = 1.0f;       // the point of the clown's body tested against walls
constexpr float kBodyRadius = 0.15f;

class CountingLog final : public gh::LogSink {
 public:
  void Write(gh::LogLevel level, std::string_view line) override {
    if (level == gh::LogLevel::Error) ++errors;
    if (verbose) std::cerr << line << '\n';
  }
  int errors = 0;
  bool verbose = false;
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

float Flat(gh::Vector3 a, gh::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct RunResult {
  std::uint64_t seed = 0;
  int difficulty = 0;
  int deaths = 0;
  int days = 0;
  int stuck = 0;
  int inWall = 0;       // frames
  int doorSwings = 0;   // frames with a door swinging through the clown
  int botSteps = 0;
  int errors = 0;       // error lines in the log
  std::string firstStuck;  // where and why, for the report
  std::string firstWall;
  std::map<std::string, int> wallFrames;  // frames in a wall, by the wall's object name
};

// Follows the clown's progress toward its destination.
struct StuckWatch {
  const gh::ScaryClownAI* clown = nullptr;
  const gh::Transform* target = nullptr;
  gh::Vector3 reference;   // the destination when `best` was last reset
  float best = 0;
  float stalled = 0;
  bool reported = false;

  // True once when the clown has stalled for kStuckSeconds.
  bool Step(const gh::ScaryClownAI& ai, gh::Vector3 at, float dt) {
    const gh::NavMeshAgent* agent = ai.Agent.get();
    const gh::Transform* to = ai.MoveToGO.get();
    const bool shouldMove = to && ai.isActiveAndEnabled() && !ai.AllMovementsPaused && agent &&
                            agent->isActiveAndEnabled() && !agent->isStopped && !gh::modes::GamePaused;
    const gh::Vector3 destination = ai.MoveToDestination;
    const float left = Flat(at, destination);
    const bool arrived = agent && left <= agent->stoppingDistance + 0.5f;
    if (&ai != clown || to != target || Flat(destination, reference) > kTargetMoved) {
      clown = &ai;
      target = to;
      reference = destination;
      best = left;
      stalled = 0;
      reported = false;
    }
    if (!shouldMove || arrived) {
      stalled = 0;
      best = left;
      return false;
    }
    if (left < best - kProgress) {
      best = left;
      stalled = 0;
      reported = false;
      return false;
    }
    stalled += dt;
    if (stalled < kStuckSeconds || reported) return false;
    reported = true;
    return true;
  }
};

enum class Solid { None, Wall, SwingingDoor };

// What `c` is to the clown: a wall (a static collider, or a door shut at rest), a door in its
// swing, or nothing solid (triggers, bodies that move, the clown's and the player's own).
Solid SolidOf(const gh::Collider& c, const gh::Transform& clown, const gh::Transform* player) {
  if (c.isTrigger || c.transform().IsChildOf(clown) || (player && c.transform().IsChildOf(*player)))
    return Solid::None;
  if (const auto* door = c.gameObject().GetComponentInParent<gh::ZUL_NormalDoor>()) {
    if (door->performing) return Solid::SwingingDoor;
    return door->isOpen ? Solid::None : Solid::Wall;
  }
  const bool fixed = c.attachedRigidbody() == nullptr && dynamic_cast<const gh::CharacterController*>(&c) == nullptr;
  return fixed ? Solid::Wall : Solid::None;
}

std::string PathStatus(const gh::NavMeshAgent* agent) {
  if (!agent) return "none";
  const std::string_view* name =
      gh::EnumTraits<gh::NavPathStatus>::Info().NameOf(static_cast<int>(agent->pathStatus()));
  return name ? std::string(*name) : "?";
}

std::string Where(gh::Vector3 p) {
  return "(" + gh::FormatFloat(p.x) + "," + gh::FormatFloat(p.y) + "," + gh::FormatFloat(p.z) + ")";
}

RunResult Play(gh::ClassRegistry& registry, const fs::path& content, const fs::path& data, std::uint64_t seed,
               int difficulty, float seconds, bool verbose, bool noKill) {
  RunResult r;
  r.seed = seed;
  r.difficulty = difficulty;
  gh::modes::Reset();
  CountingLog log;
  log.verbose = verbose;
  auto store = gh::MakeMemoryStore();
  gh::prefs::DifficultyLevel.Write(*store, difficulty);
  gh::Engine engine(registry, {seed, content, store.get(), &log});
  gh::GameServices services(engine, {.dataDir = data, .sound = false, .openLinks = false, .interface = true});
  if (!services.errors().empty()) std::cerr << services.errors() << '\n';
  if (std::string e = engine.LoadScene("Gameplay"); !e.empty()) {
    std::cerr << "Gameplay: " << e << '\n';
    r.errors = 1;
    return r;
  }
  gh::Random pick(seed * 7919 + static_cast<std::uint64_t>(difficulty));
  gh::GameObject& spot = engine.CreateObject("SoakSpot");
  engine.KeepAcrossScenes(spot);
  gh::Navigation* nav = engine.services().navigation;
  gh::Physics* physics = engine.services().physics;
  const gh::Ref<gh::GamePlayController> controller = engine.FindObjectOfType<gh::GamePlayController>();
  gh::Ref<gh::PlaytestBot> bot;
  int botFrames = 0;
  bool deadSeen = false;
  StuckWatch watch;
  std::array<gh::Collider*, 16> hits{};
  const int frames = static_cast<int>(seconds / kFrame);
  for (int frame = 0; frame < frames; ++frame) {
    engine.Frame(kFrame);
    if (engine.time().timeScale < 0.5f) break;  // the level's end or failure screen is up
    gh::GameObject* clownObject = engine.FindPath("ClownEnemy");
    const gh::ScaryClownAI* ai = clownObject ? clownObject->GetComponent<gh::ScaryClownAI>() : nullptr;
    // Without the kill the clown pursues and searches for the whole run instead of ending a day
    // within seconds of seeing the player.
    if (noKill && ai)
      if (gh::RayofSight* sight = ai->Sight.get()) sight->AttackDistance = -1;
    gh::GameObject* player = engine.FindPath("Player");
    // A new day spawns a new player: the bot goes with it.
    if (frame >= 30 && player && (!bot || &bot->gameObject() != player)) {
      bot = player->GetComponent<gh::PlaytestBot>();
      if (!bot) bot = &player->AddComponent<gh::PlaytestBot>();
      botFrames = 0;
    }
    const bool dead = engine.FindWithTag("DeadPlayer") != nullptr;
    if (dead && !deadSeen) r.deaths += 1;
    deadSeen = dead;
    // Steps go to a living player's bot that has started (found the player's view and body),
    // not while the clown's final attack holds the player.
    const bool attacked = clownObject && !ai;
    if (player && bot && ++botFrames > 2 && !dead && !attacked && !bot->Busy && nav) {
      r.botSteps += 1;
      gh::Vector3 at = player->transform().position();
      gh::Vector3 wanted{at.x + pick.Range(-12.0f, 12.0f), at.y, at.z + pick.Range(-12.0f, 12.0f)};
      gh::Vector3 onMesh;
      if (nav->SamplePosition(wanted, 3, &onMesh)) {
        spot.transform().SetPosition(onMesh);
        bot->Do("SoakSpot", "Reach");
      }
    }
    if (!ai) continue;
    const gh::Vector3 at = clownObject->transform().position();
    if (watch.Step(*ai, at, kFrame)) {
      r.stuck += 1;
      if (r.firstStuck.empty()) {
        const gh::NavMeshAgent* agent = ai->Agent.get();
        r.firstStuck = "at " + Where(at) + " toward " + ai->MoveToGO->gameObject().name() + " " +
                       Where(ai->MoveToDestination) + " path " +
                       PathStatus(agent) + " day " +
                       std::to_string(controller ? controller->CurrentDayCount : 0) + " t " +
                       gh::FormatFloat(static_cast<float>(frame) * kFrame);
      }
    }
    if (physics) {
      const int n = physics->OverlapSphere(at + gh::Vector3{0, kBodyHeight, 0}, kBodyRadius, hits, gh::kAllLayers,
                                           gh::QueryTriggers::Ignore);
      bool swung = false;
      for (int i = 0; i < n; ++i) {
        const Solid solid = SolidOf(*hits[static_cast<std::size_t>(i)], clownObject->transform(),
                                    player ? &player->transform() : nullptr);
        swung = swung || solid == Solid::SwingingDoor;
        if (solid != Solid::Wall) continue;
        r.inWall += 1;
        r.wallFrames[hits[static_cast<std::size_t>(i)]->gameObject().name()] += 1;
        if (r.firstWall.empty())
          r.firstWall = hits[static_cast<std::size_t>(i)]->gameObject().name() + " at " + Where(at) + " toward " +
                        (ai->MoveToGO ? ai->MoveToGO->gameObject().name() : std::string("nothing")) + " path " +
                        PathStatus(ai->Agent.get()) + " t " +
                        gh::FormatFloat(static_cast<float>(frame) * kFrame);
        break;
      }
      if (swung) r.doorSwings += 1;
    }
  }
  r.days = controller ? controller->CurrentDayCount : 0;
  r.errors = log.errors;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Soak: the house played headless for many seeds, counting stuck clowns and clowns in walls"};
  std::uint64_t first = 1;
  int seeds = 3;
  float seconds = 120;
  std::vector<int> difficulties{0, 1, 2, 3};
  bool verbose = false;
  bool noKill = false;
  std::string content = GH_CONTENT_DIR;
  app.add_option("--first", first, "The first seed")->capture_default_str();
  app.add_option("--seeds", seeds, "How many seeds, each played at every difficulty")->capture_default_str();
  app.add_option("--seconds", seconds, "Game seconds a run plays at most")->capture_default_str();
  app.add_option("--difficulty", difficulties, "Difficulties to play (0 Ghost .. 3 Hard)")->check(CLI::Range(0, 3));
  app.add_option("--content", content, "The content folder")->capture_default_str();
  app.add_flag("--verbose", verbose, "Print the game's log");
  app.add_flag("--no-kill", noKill, "The clown pursues but never starts its final attack");
  CLI11_PARSE(app, argc, argv);

  const fs::path data = fs::temp_directory_path() / ("grinhouse-soak-" + std::to_string(getpid()));
  fs::create_directories(data);
  gh::ClassRegistry registry;
  gh::RegisterGameClasses(registry);
  const long startKiB = ResidentKiB();
  long afterFirstKiB = 0;
  RunResult total;
  int runs = 0;
  for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(seeds); ++seed) {
    for (int difficulty : difficulties) {
      RunResult r = Play(registry, content, data, seed, difficulty, seconds, verbose, noKill);
      if (runs++ == 0) afterFirstKiB = ResidentKiB();
      std::printf("run seed=%llu difficulty=%d days=%d deaths=%d stuck=%d in_wall_frames=%d door_swing_frames=%d bot_steps=%d errors=%d rss_kib=%ld%s%s%s%s\n",
                  static_cast<unsigned long long>(r.seed), r.difficulty, r.days, r.deaths, r.stuck, r.inWall,
                  r.doorSwings, r.botSteps, r.errors, ResidentKiB(), r.firstStuck.empty() ? "" : " stuck: ", r.firstStuck.c_str(),
                  r.firstWall.empty() ? "" : " wall: ", r.firstWall.c_str());
      std::fflush(stdout);
      total.days += r.days;
      total.deaths += r.deaths;
      total.stuck += r.stuck;
      total.inWall += r.inWall;
      total.doorSwings += r.doorSwings;
      total.errors += r.errors;
      for (const auto& [name, n] : r.wallFrames) total.wallFrames[name] += n;
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  for (const auto& [name, n] : total.wallFrames) std::printf("walls name=%s in_wall_frames=%d\n", name.c_str(), n);
  std::printf("total runs=%d days=%d deaths=%d stuck=%d in_wall_frames=%d door_swing_frames=%d errors=%d rss_start_kib=%ld rss_after_first_kib=%ld rss_end_kib=%ld\n",
              runs, total.days, total.deaths, total.stuck, total.inWall, total.doorSwings, total.errors, startKiB, afterFirstKiB,
              ResidentKiB());
  return total.stuck == 0 ? 0 : 1;
}
