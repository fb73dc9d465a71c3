// Navigation agents on a Detour mesh: a 20 x 20 floor with a wall across its middle.

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "src/platform/backends/detour/detour_navigation.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "src/platform/scene.h"
#include "src/platform/store.h"

namespace gh {
namespace {

// Builds navigation meshes out of boxes, steps an engine at a fixed 1/60 second and checks where
// agents go, what they report and what is logged. The fixture owns the registry, log, store,
// engine and navigation service. A typical test builds a mesh, adds an agent, gives it a
// destination and runs frames; the agent's getters and the log then show the result. Other tests
// put questions straight to the service, load a scene whose colliders supply the mesh, or take the
// service away while agents remain.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Geometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  // Returns the object itself, so several boxes can be chained into one triangle list.
  Geometry& Box(Vector3 center, Vector3 half) {
    AppendBoxTriangles(center, half, vertices, indices);
    return *this;
  }
};

// The floor's top is at y = 0. The wall stands on it along Z at x = 0, from z = -wallHalf to
// z = wallHalf; a wall of half length 10 cuts the floor in two.
Geometry FloorWithWall(float wallHalf = 4) {
  Geometry g;
  // Sizes are half extents: a floor centred at y = -0.1 with half height 0.1 has its top at 0, and
  // the wall fills x from -0.2 to 0.2 and y from 0 to 3. With the default wallHalf of 4, a gap 6
  // units wide stays open between each wall end and the floor's edge.
  g.Box({0, -0.1f, 0}, {10, 0.1f, 10}).Box({0, 1.5f, 0}, {0.2f, 1.5f, wallHalf});
  return g;
}

class NavigationTest : public ::testing::Test {
 protected:
  // The component classes are registered before the engine is made from the registry. The config
  // carries plain pointers to the store and the log, which stay owned by the fixture.
  NavigationTest() {
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    EngineConfig config;
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    nav = MakeDetourNavigation(*engine);
  }

  // A failed ASSERT returns from this helper alone, so the test is marked as failed but its body
  // runs on after the call.
  void Build(const Geometry& g) { ASSERT_TRUE(nav->Build(g.vertices, g.indices, NavMeshSettings{})); }

  // The object is placed before the component is added, so the agent begins life at its spot and
  // is not seen as moved there afterwards.
  NavMeshAgent& Agent(std::string name, Vector3 at) {
    GameObject& o = engine->CreateObject(std::move(name));
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }

  // Runs frames until the agent stands still with a path, or `seconds` pass.
  void UntilStill(NavMeshAgent& a, float seconds) {
    // Ten seconds come to about 600 frames. The first frame can't end the loop, so an agent that
    // has not picked up speed yet isn't taken for one that has finished.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      engine->Frame(kFrame);
      if (a.velocity() == Vector3::zero() && i > 0) return;
    }
  }

  int Warnings() const {
    int n = 0;
    // The comparison adds 0 or 1, and every level other than Info counts as a warning.
    for (const auto& l : log.lines) n += l.level != LogLevel::Info;
    return n;
  }

  std::string LastWarning() const {
    // Searches from the newest line backwards; with nothing above Info in the log the result is an
    // empty string.
    for (auto it = log.lines.rbegin(); it != log.lines.rend(); ++it)
      if (it->level != LogLevel::Info) return it->text;
    return {};
  }

  // The clown's arrival test: close enough to the destination and no longer moving.
  static bool Arrived(NavMeshAgent& a) {
    // The distance is taken to the destination the agent reports, not to the end of its path. An
    // agent halted at the end of a partial path therefore fails here, while one without a path is
    // its own destination, has distance 0 and passes.
    const float d = Vector3::Distance(a.destination(), a.transform().position());
    return d <= a.stoppingDistance && (!a.hasPath() || a.velocity().sqrMagnitude() == 0);
  }

  // Members are destroyed in reverse order, so the registry, log and store declared ahead of the
  // engine outlive it. Keep them above it.
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Navigation> nav;  // after the engine: goes first
};

// A mesh kept in the cache serves a later build of the same geometry and settings: the same
// polygons and the same paths; a damaged entry is built again, other settings are another mesh.
TEST_F(NavigationTest, KeptMeshesAnswerLikeFreshOnes) {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the unique name
  // keeps parallel runs apart.
  std::string pattern = (std::filesystem::temp_directory_path() / "gh_navcache_XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::filesystem::path dir = pattern;
  const Geometry g = FloorWithWall();
  // Offers room for 16 corners and then trims the vector to the count found, so that two routes
  // can be compared as whole vectors.
  auto route = [&](Navigation& n) {
    std::vector<Vector3> corners(16);
    int count = 0;
    EXPECT_EQ(n.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners, &count), NavPathStatus::Complete);
    corners.resize(static_cast<std::size_t>(count));
    return corners;
  };
  // With the error_code overload a cache folder that does not exist gives an empty list instead of
  // an exception.
  auto entries = [&] {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache", ec)) files.push_back(e.path());
    return files;
  };
  // This build has no cache set, so its polygon count and route are the reference for the cached
  // builds below.
  Build(g);
  const int polygons = nav->polygonCount();
  const std::vector<Vector3> fresh = route(*nav);
  ASSERT_GT(fresh.size(), 2u) << "the path turns round the wall";

  struct Case {
    const char* before;
    void (*spoil)(const std::filesystem::path& dir);
  };
  // The order matters, because the rows share one folder: the first leaves an entry behind, the
  // second finds it intact and the third overwrites its first four bytes.
  const Case cases[] = {
      {"nothing kept yet", [](const std::filesystem::path&) {}},
      {"kept", [](const std::filesystem::path&) {}},
      {"damaged",
       [](const std::filesystem::path& d) {
         for (const auto& e : std::filesystem::directory_iterator(d / "cache"))
           std::ofstream(e.path(), std::ios::binary | std::ios::in | std::ios::out).write("XXXX", 4);
       }},
  };
  for (const Case& k : cases) {
    k.spoil(dir);
    // A new service for every row has no mesh in memory from the row before, and it gets the cache
    // ahead of the build that should use it.
    auto other = MakeDetourNavigation(*engine);
    other->SetCache(FileCache(dir / "cache"));
    ASSERT_TRUE(other->Build(g.vertices, g.indices, NavMeshSettings{})) << k.before;
    EXPECT_EQ(other->polygonCount(), polygons) << k.before;
    EXPECT_EQ(route(*other), fresh) << k.before;
    // The count stays at one even after the damaged row: rebuilding must not leave a second entry
    // beside the first.
    EXPECT_EQ(entries().size(), 1u) << k.before;
  }
  auto wider = MakeDetourNavigation(*engine);
  wider->SetCache(FileCache(dir / "cache"));
  NavMeshSettings settings;
  settings.agentRadius = 0.3f;
  ASSERT_TRUE(wider->Build(g.vertices, g.indices, settings));
  EXPECT_EQ(entries().size(), 2u) << "other settings make another mesh";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  a.stoppingDistance = 0.5f;
  const Vector3 target(4, 0, 0);
  // The path exists as soon as SetDestination returns; the checks below run before any frame.
  ASSERT_TRUE(a.SetDestination(target));
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  EXPECT_GT(a.remainingDistance(), 9.0f);  // around the wall, longer than the 8 units across

  float widest = 0, fastest = 0, nearest = 100;  // nearest: to the wall
  // The loop ends at arrival, or after 600 frames, which is 10 seconds, so an agent that gets
  // stuck fails the checks below instead of hanging the test.
  for (int i = 0; i < 60 * 10 && !Arrived(a); ++i) {
    engine->Frame(kFrame);
    const Vector3 p = a.transform().position();
    widest = std::max(widest, std::abs(p.z));
    fastest = std::max(fastest, a.velocity().magnitude());
    // Distance from the agent to the wall's rectangle in the XZ plane, with 0 on an axis where the
    // agent lies within the wall's extent. At x = -1, z = 5 this gives dx = 0.8 and dz = 1, so
    // about 1.28.
    const float dx = std::max(0.0f, std::abs(p.x) - 0.2f), dz = std::max(0.0f, std::abs(p.z) - 4);
    nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
  }
  const Vector3 p = a.transform().position();
  EXPECT_TRUE(Arrived(a));
  EXPECT_GT(nearest, a.radius * 0.6f);  // the mesh keeps about a radius off the wall
  EXPECT_GT(widest, 4.0f);
  EXPECT_LE(fastest, a.speed + 1e-3f);
  EXPECT_EQ(a.velocity(), Vector3::zero());
  // Together with the next check this pins the stop to between 0.45 and 0.55 units from the
  // target.
  EXPECT_LE(Vector3::Distance(p, target), a.stoppingDistance + 0.05f);
  EXPECT_GT(Vector3::Distance(p, target), a.stoppingDistance - 0.05f);  // stops at it, not past it
  EXPECT_NEAR(p.y, 0, 0.1f);
  EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 1e-3f);

  // Standing there it stays put.
  Frames(30);
  EXPECT_EQ(a.transform().position(), p);
  EXPECT_EQ(a.velocity(), Vector3::zero());
  EXPECT_EQ(Warnings(), 0) << LastWarning();
}

TEST_F(NavigationTest, AgentAcceleratesTowardItsSpeed) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-8, 0, -8});
  a.speed = 4;
  a.acceleration = 4;
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(30);  // half a second at 4 units/s^2
  EXPECT_NEAR(a.velocity().magnitude(), 2, 0.1f);
  // After 90 frames, 1.5 s at 4 units/s^2 would give 6, so the speed limit of 4 must hold. By then
  // about 4 of the 16 units are covered, far from where braking for the end would matter.
  Frames(60);
  EXPECT_NEAR(a.velocity().magnitude(), 4, 1e-3f);
}

// Without a path the getters describe an agent already at its goal: its own position as
// destination and nothing remaining. The status still reads Invalid, so Arrived alone does not
// show that a target was ever set.
TEST_F(NavigationTest, AgentWithoutPathReportsItsOwnPosition) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 2});
  Frames(3);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.destination(), a.transform().position());
  EXPECT_EQ(a.remainingDistance(), 0);
  EXPECT_EQ(a.velocity(), Vector3::zero());
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
  EXPECT_TRUE(Arrived(a));

  // A path, cut short by ResetPath: the agent halts and is its own destination again.
  ASSERT_TRUE(a.SetDestination({-4, 0, 8}));
  Frames(20);
  // The reset counts at once: path and destination are checked before another frame runs, and the
  // frames after that show the agent does not coast on.
  a.ResetPath();
  const Vector3 here = a.transform().position();
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.destination(), here);
  Frames(10);
  EXPECT_EQ(a.transform().position(), here);
  EXPECT_EQ(a.velocity(), Vector3::zero());
}

TEST_F(NavigationTest, UnreachableTargetLeadsToTheNearestReachablePointAndIsNoArrival) {
  Build(FloorWithWall(10));  // the wall cuts the floor in two
  NavMeshAgent& a = Agent("Clown", {-5, 0, 3});
  a.stoppingDistance = 0.5f;
  // The target lies on the mesh but in the other half, so the call succeeds and the status tells
  // that the path falls short.
  ASSERT_TRUE(a.SetDestination({5, 0, 3}));
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  UntilStill(a, 10);
  const Vector3 p = a.transform().position();
  EXPECT_EQ(a.velocity(), Vector3::zero());
  // The agent has to end with x between -1.7 and -0.2, and near z = 3, the row it started on.
  EXPECT_LT(p.x, -0.2f);              // still on its own side
  EXPECT_GT(p.x, -0.2f - 1.5f);       // but at the wall, the nearest it can get
  EXPECT_NEAR(p.z, 3, 0.5f);
  EXPECT_FALSE(Arrived(a));           // the destination stays on the far side
  EXPECT_GT(Vector3::Distance(a.destination(), p), 1.0f);

  int n = 0;
  std::vector<Vector3> corners(16);
  // The service gives the same answer when asked directly, and the last corner stays on the near
  // side of the wall.
  EXPECT_EQ(nav->CalculatePath({-5, 0, 3}, {5, 0, 3}, corners, &n), NavPathStatus::Partial);
  EXPECT_GE(n, 2);
  EXPECT_LT(corners[n - 1].x, 0);
}

TEST_F(NavigationTest, SameDestinationEveryFrameSearchesOnce) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  const Vector3 target(4, 0, 0);
  // The counter belongs to the service and keeps growing, so the checks compare it with this
  // starting value.
  const std::uint64_t before = nav->pathSearches();
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(a.SetDestination(target));
    engine->Frame(kFrame);
  }
  EXPECT_EQ(nav->pathSearches(), before + 1);

  // Something changed: a new target, or the agent placed by hand.
  ASSERT_TRUE(a.SetDestination({4, 0, 1}));
  EXPECT_EQ(nav->pathSearches(), before + 2);
  a.transform().SetPosition({-6, 0, -6});
  // The new search happens inside this call, with no frame in between. Giving the same target
  // again afterwards adds none.
  engine->Teleported(a.gameObject());
  EXPECT_EQ(nav->pathSearches(), before + 3);
  ASSERT_TRUE(a.SetDestination({4, 0, 1}));
  EXPECT_EQ(nav->pathSearches(), before + 3);
  // An object moved by other code is placed again on the next frame, with a new path.
  a.transform().SetPosition({-6, 0, 6});
  engine->Frame(kFrame);
  EXPECT_EQ(nav->pathSearches(), before + 4);
  EXPECT_EQ(a.destination(), a.navState().destination);
}

TEST_F(NavigationTest, AgentTurnsTowardItsTravelAtItsAngularSpeed) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-6, 0, 6});  // faces +Z
  a.angularSpeed = 90;
  // At half a unit per second it covers about 1 of the 12 units in the two seconds tested, so it
  // is still under way while it turns. An acceleration of 100 reaches that speed within the first
  // frame.
  a.speed = 0.5f;
  a.acceleration = 100;
  ASSERT_TRUE(a.SetDestination({-6, 0, -6}));  // straight behind it
  // One second at 90 degrees per second gives a quarter turn; the second batch of 60 frames
  // completes the half turn.
  Frames(60);
  const Vector3 f = a.transform().forward();
  EXPECT_NEAR(Vector3::Angle(f, Vector3::forward()), 90, 2);
  EXPECT_NEAR(f.y, 0, 1e-4f);
  Frames(60);
  EXPECT_NEAR(Vector3::Angle(a.transform().forward(), Vector3::back()), 0, 2);
  // It travelled along its path from the start, not along its facing.
  EXPECT_NEAR(a.transform().position().x, -6, 0.05f);
}

TEST_F(NavigationTest, StopFlagHaltsAtOnceAndKeepsThePath) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-8, 0, -8});
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(30);
  a.isStopped = true;
  // A single frame must bring the velocity to zero, with no braking distance. The resting position
  // is read after it.
  engine->Frame(kFrame);
  const Vector3 here = a.transform().position();
  EXPECT_EQ(a.velocity(), Vector3::zero());
  Frames(10);
  EXPECT_EQ(a.transform().position(), here);
  EXPECT_TRUE(a.hasPath());
  // Clearing the flag is enough to move on, as the path was kept; no new SetDestination is needed.
  a.isStopped = false;
  Frames(10);
  EXPECT_GT(a.transform().position().z, here.z);
}

TEST_F(NavigationTest, BadInputIsIgnoredWithALogLineNamingTheObject) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  // A good path comes first, so that the rows can show a refused call leaving it as it was.
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  Frames(10);
  struct Case {
    const char* what;
    bool (*call)(NavMeshAgent&);
  };
  const Case cases[] = {
      {"NaN destination", [](NavMeshAgent& x) { return x.SetDestination({kNaN, 0, 0}); }},
      {"infinite destination", [](NavMeshAgent& x) { return x.SetDestination({0, 0, -kInf}); }},
      {"destination off the mesh", [](NavMeshAgent& x) { return x.SetDestination({100, 0, 100}); }},
      {"destination far below the mesh", [](NavMeshAgent& x) { return x.SetDestination({0, -50, 0}); }},
      {"NaN warp", [](NavMeshAgent& x) { return x.Warp({0, kNaN, 0}); }},
      {"warp off the mesh", [](NavMeshAgent& x) { return x.Warp({50, 0, 0}); }},
  };
  for (const Case& c : cases) {
    // Two frames pass before each row, and each refusal must log its own line. The loop further
    // down leaves a single frame between refusals and expects one line for all of them.
    Frames(2);
    // Position, destination, remaining distance and search count are noted just before the call.
    // No frame runs until they are compared, so a difference can come from the refused call alone.
    const Vector3 position = a.transform().position(), destination = a.destination();
    const float remaining = a.remainingDistance();
    const std::uint64_t searches = nav->pathSearches();
    const int warnings = Warnings();
    EXPECT_FALSE(c.call(a)) << c.what;
    EXPECT_EQ(Warnings(), warnings + 1) << c.what;
    EXPECT_NE(LastWarning().find("Clown"), std::string::npos) << c.what << ": " << LastWarning();
    EXPECT_EQ(a.transform().position(), position) << c.what;
    EXPECT_EQ(a.destination(), destination) << c.what;
    EXPECT_EQ(a.remainingDistance(), remaining) << c.what;
    EXPECT_EQ(nav->pathSearches(), searches) << c.what;
    EXPECT_TRUE(a.hasPath()) << c.what;
  }
  // The old path still leads there.
  UntilStill(a, 10);
  EXPECT_NEAR(Vector3::Distance(a.transform().position(), {-4, 0, 6}), 0, 0.05f);

  // A target re-issued every frame while it is off the mesh: one line, not one per frame.
  const int warnings = Warnings();
  for (int i = 0; i < 60; ++i) {
    // z runs from 0 to 5.9, so no two calls ask for the same point. Refusals of a moving target
    // still count as one piece of news.
    EXPECT_FALSE(a.SetDestination({30, 0, 0.1f * i}));
    engine->Frame(kFrame);
  }
  EXPECT_EQ(Warnings(), warnings + 1);
  ASSERT_TRUE(a.SetDestination({-4, 0, 4}));
  EXPECT_FALSE(a.SetDestination({30, 0, 0}));
  EXPECT_EQ(Warnings(), warnings + 2);  // a success in between: the next refusal is news
}

TEST_F(NavigationTest, BadTuningAndAnAgentOffTheMeshDoNotCorruptIt) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  // Speed and acceleration are plain fields with no call that could refuse a value, so bad numbers
  // are met when the frame runs. The agent then stands still until both are set right again.
  a.speed = kNaN;
  a.acceleration = -1;
  Frames(10);
  EXPECT_EQ(a.velocity(), Vector3::zero());
  EXPECT_TRUE(a.transform().position().isFinite());
  EXPECT_EQ(Warnings(), 1) << "one line, not one per frame";
  EXPECT_NE(LastWarning().find("Clown"), std::string::npos);
  a.speed = 3.5f;
  a.acceleration = 8;

  // Moved off the mesh by other code: it stands, says so once, and recovers when placed.
  a.transform().SetPosition({50, 0, 0});
  Frames(5);
  EXPECT_EQ(Warnings(), 2);
  EXPECT_NE(LastWarning().find("Clown"), std::string::npos);
  EXPECT_EQ(a.velocity(), Vector3::zero());
  // The agent is left where the other code put it and is not pulled back onto the mesh.
  EXPECT_EQ(a.transform().position(), Vector3(50, 0, 0));
  // No destination is given again: the one from the start of the test has survived both the bad
  // tuning and the time off the mesh.
  a.transform().SetPosition({-4, 0, 1});
  UntilStill(a, 10);
  EXPECT_NEAR(Vector3::Distance(a.transform().position(), {-4, 0, 6}), 0, 0.05f);
}

TEST_F(NavigationTest, BadMeshInputKeepsTheOldMesh) {
  Build(FloorWithWall());
  const int polygons = nav->polygonCount();
  Geometry nanVertex = FloorWithWall();
  nanVertex.vertices[3].y = kNaN;
  Geometry badIndex = FloorWithWall();
  badIndex.indices[5] = 10000;
  Geometry notTriangles = FloorWithWall();
  // Dropping one index leaves a count that is no multiple of three.
  notTriangles.indices.pop_back();
  NavMeshSettings badSlope;
  badSlope.maxSlope = 90;
  NavMeshSettings badCell;
  badCell.cellSize = kNaN;
  NavMeshSettings tinyCell;
  // Cells of 0.001 would make 20,000 along each side of the floor, or 400 million in all.
  tinyCell.cellSize = 0.001f;
  const Geometry good = FloorWithWall();
  struct Case {
    const char* what;
    // The named geometries are locals that outlive the table, and the temporary in the "empty" row
    // lives as long as the array, because a reference in a brace-initialized aggregate extends its
    // lifetime.
    const Geometry& g;
    NavMeshSettings s;
  };
  const Case cases[] = {
      {"NaN vertex", nanVertex, {}},       {"index out of range", badIndex, {}},
      {"index count", notTriangles, {}},   {"empty", Geometry{}, {}},
      {"slope of 90", good, badSlope},     {"NaN cell size", good, badCell},
      {"cell size too small", good, tinyCell},
  };
  for (const Case& c : cases) {
    // Counts lines of every level, so a failed build must write exactly one line in total.
    const std::size_t lines = log.lines.size();
    EXPECT_FALSE(nav->Build(c.g.vertices, c.g.indices, c.s)) << c.what;
    EXPECT_EQ(log.lines.size(), lines + 1) << c.what;
    EXPECT_TRUE(nav->hasMesh()) << c.what;
    EXPECT_EQ(nav->polygonCount(), polygons) << c.what;
  }
  // Nothing walkable (a lone wall) fails too.
  Geometry wallOnly;
  // The top of this box is 0.2 wide and 8 long, which yields nothing walkable under the default
  // settings.
  wallOnly.Box({0, 1.5f, 0}, {0.1f, 1.5f, 4});
  EXPECT_FALSE(nav->Build(wallOnly.vertices, wallOnly.indices, {}));
  EXPECT_EQ(nav->polygonCount(), polygons);
  Vector3 on;
  // After all the failed builds the first mesh still answers queries.
  EXPECT_TRUE(nav->SamplePosition({3, 0.5f, 3}, 1, &on));
}

TEST_F(NavigationTest, Queries) {
  Build(FloorWithWall());
  Vector3 on;
  // The second argument limits how far the mesh may be from the point. Here the floor is 0.7 below
  // and the limit is 1; from a height of 3 the same limit falls short.
  EXPECT_TRUE(nav->SamplePosition({3, 0.7f, 3}, 1, &on));
  EXPECT_NEAR(on.x, 3, 1e-3f);
  EXPECT_NEAR(on.y, 0, 0.1f);
  EXPECT_FALSE(nav->SamplePosition({3, 3, 3}, 1, &on));        // too far above
  EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 0.1f, &on));     // inside the wall
  EXPECT_FALSE(nav->SamplePosition({kNaN, 0, 0}, 1, &on));
  EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, kInf, &on));

  std::vector<Vector3> corners(16);
  int n = 0;
  EXPECT_EQ(nav->CalculatePath({-4, 0, 0}, {4, 0, 0}, corners, &n), NavPathStatus::Complete);
  ASSERT_GE(n, 3);  // start, around the wall's end, the end
  EXPECT_NEAR(corners[0].x, -4, 1e-3f);
  EXPECT_NEAR(corners[n - 1].x, 4, 1e-3f);
  EXPECT_GT(std::abs(corners[1].z), 4);
  // With room for one corner the status is still Complete, so the status does not tell that
  // corners were left out.
  std::vector<Vector3> one(1);
  EXPECT_EQ(nav->CalculatePath({-4, 0, 0}, {4, 0, 0}, one, &n), NavPathStatus::Complete);
  EXPECT_EQ(n, 1);  // cut to the buffer
  EXPECT_EQ(nav->CalculatePath({-4, 0, 0}, {kNaN, 0, 0}, corners, &n), NavPathStatus::Invalid);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nav->CalculatePath({-4, 0, 0}, {60, 0, 0}, corners, &n), NavPathStatus::Invalid);

  NavMeshHit hit;
  // True means the straight line is blocked. The hit lies at the edge of the mesh, about an agent
  // radius before the wall's face at x = -0.2, and the normal points back towards the start.
  EXPECT_TRUE(nav->Raycast({-4, 0, 0}, {4, 0, 0}, &hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, -0.2f - nav->settings().agentRadius, 0.2f);
  EXPECT_NEAR(hit.normal.x, -1, 0.05f);
  EXPECT_FALSE(nav->Raycast({-4, 0, 6}, {4, 0, 6}, &hit));  // past the wall's end
  // A clear ray returns false and still fills in the distance, here the full 8 units from x = -4
  // to 4. A NaN start returns false too, so false alone does not prove a clear line.
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  EXPECT_FALSE(nav->Raycast({kNaN, 0, 0}, {4, 0, 0}, &hit));
}

TEST_F(NavigationTest, AgentsFollowARebuiltMeshAndNoMesh) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  ASSERT_TRUE(a.SetDestination({4, 0, 0}));
  Frames(10);
  Build(FloorWithWall(10));  // the way round is closed now
  // One frame is enough for an agent under way to get a path on the new mesh, without a new
  // SetDestination.
  Frames(1);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  // With the mesh gone the agent loses its path within a frame, and new destinations are refused.
  nav->Clear();
  Frames(1);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.velocity(), Vector3::zero());
  EXPECT_FALSE(a.SetDestination({4, 0, 0}));
}

TEST_F(NavigationTest, AgentsJoinWhenEnabledAndLeaveWhenDisabled) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  // Disabling drops the path at once, before a frame runs, which is why the destination is given
  // again after enabling.
  a.SetEnabled(false);
  EXPECT_FALSE(a.hasPath());
  const Vector3 here = a.transform().position();
  Frames(10);
  EXPECT_EQ(a.transform().position(), here);
  EXPECT_FALSE(a.SetDestination({-4, 0, 6}));  // disabled: logged, ignored
  a.SetEnabled(true);
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  Frames(10);
  EXPECT_GT(a.transform().position().z, here.z);

  // A second agent and a removed one.
  NavMeshAgent& b = Agent("Dog", {4, 0, 0});
  ASSERT_TRUE(b.SetDestination({4, 0, 6}));
  // The first agent goes while the second is on its way, and the second must keep walking.
  engine->Destroy(a.gameObject());
  Frames(10);
  EXPECT_GT(b.transform().position().z, 0.1f);
}

// The scene's static colliders make the mesh as the scene is built; triggers and bodies do not.
TEST_F(NavigationTest, SceneSurfaceBuildsFromStaticColliders) {
  // Collider sizes are full extents, so floor and wall match FloorWithWall: 20 x 0.2 x 20 and 0.4
  // x 3 x 8. The clown is listed ahead of the colliders and the surface that its mesh comes from.
  const char* scene = R"({ "objects": [
    { "name": "Clown", "position": [-4, 0, 0],
      "components": [ { "type": "NavMeshAgent", "fields": { "stoppingDistance": 0.5, "speed": 5 } } ] },
    { "name": "Floor", "position": [0, -0.1, 0],
      "components": [ { "type": "BoxCollider", "fields": { "size": [20, 0.2, 20] } } ] },
    { "name": "Wall", "position": [0, 1.5, 0],
      "components": [ { "type": "BoxCollider", "fields": { "size": [0.4, 3, 8] } } ] },
    { "name": "Zone", "position": [-4, 1, 5],
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 2, 4], "isTrigger": true } } ] },
    { "name": "Crate", "position": [4, 1, 5],
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 2, 4] } }, { "type": "Rigidbody" } ] },
    { "name": "Navigation",
      "components": [ { "type": "NavMeshSurface", "fields": { "settings": { "agentRadius": 0.4 } } } ] }
  ] })";
  std::string error;
  auto data = engine->scenes().Parse(scene, "nav.json", "scene", &error);
  ASSERT_TRUE(data) << error;
  std::vector<GameObject*> roots;
  // Build returns an error text, and an empty one means success. The mesh is there as soon as it
  // returns, with no frame run.
  ASSERT_EQ(engine->Build(*data, nullptr, &roots), "");
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_FLOAT_EQ(nav->settings().agentRadius, 0.4f);
  Vector3 on;
  // The trigger and the crate each cover 4 x 4 units of floor. Had either been cut out of the
  // mesh, the point under its centre would be at least 2 units from the nearest floor polygon,
  // well beyond the 0.2 allowed.
  EXPECT_TRUE(nav->SamplePosition({-4, 0, 5}, 0.2f, &on));  // under the trigger
  EXPECT_TRUE(nav->SamplePosition({4, 0, 5}, 0.2f, &on));   // under the moving crate
  EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 0.2f, &on));  // in the wall

  auto* a = engine->Find("Clown")->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->SetDestination({4, 0, 0}));
  UntilStill(*a, 10);
  EXPECT_TRUE(Arrived(*a));
  EXPECT_EQ(Warnings(), 0) << LastWarning();
}

// The service may go before the agents (the application made it after the engine); a new one
// takes over the agents on their next call.
TEST_F(NavigationTest, AgentsOutliveTheirService) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-4, 0, 0});
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  Frames(5);
  // Destroying the service also clears the engine's pointer to it. The agent stays usable: it has
  // no path, stays in place through the frames and refuses destinations.
  nav.reset();
  EXPECT_EQ(engine->services().navigation, nullptr);
  EXPECT_FALSE(a.hasPath());
  const Vector3 here = a.transform().position();
  Frames(5);
  EXPECT_EQ(a.transform().position(), here);
  EXPECT_FALSE(a.SetDestination({-4, 0, 6}));

  // The new service needs a mesh of its own, but the agent does not have to be added again.
  nav = MakeDetourNavigation(*engine);
  Build(FloorWithWall());
  ASSERT_TRUE(a.SetDestination({-4, 0, 6}));
  UntilStill(a, 10);
  EXPECT_NEAR(Vector3::Distance(a.transform().position(), {-4, 0, 6}), 0, 0.05f);
}

TEST_F(NavigationTest, AgentsMoveInGameTime) {
  Build(FloorWithWall());
  NavMeshAgent& a = Agent("Clown", {-8, 0, -8});
  a.speed = 2;
  a.acceleration = 1000;
  a.autoBraking = false;
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  // Sixty frames at half scale make 0.5 s of game time, which at 2 units/s is 1 unit, from z = -8
  // to -7. The acceleration of 1000 reaches full speed in the first frame, so there is no ramp to
  // allow for.
  engine->time().timeScale = 0.5f;
  Frames(60);
  EXPECT_NEAR(a.transform().position().z, -7, 0.05f);
  // At scale 0 the frames still run but no game time passes, so the position must stay exactly
  // equal.
  engine->time().timeScale = 0;
  const Vector3 here = a.transform().position();
  Frames(60);
  EXPECT_EQ(a.transform().position(), here);
}

TEST_F(NavigationTest, ReflectedByTheGamesNames) {
  const ClassInfo* cls = registry.Find("NavMeshAgent");
  ASSERT_NE(cls, nullptr);
  // The names are looked up as strings, so renaming a C++ member does not by itself break the
  // compile here. Values read through methods in C++, such as destination and hasPath, are
  // registered as fields.
  for (const char* f : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "isStopped", "radius", "height",
                        "autoBraking", "destination", "velocity", "hasPath", "pathPending", "remainingDistance",
                        "pathStatus"})
    EXPECT_NE(cls->FindField(f), nullptr) << f;
  for (const char* m : {"SetDestination", "ResetPath", "Warp"}) EXPECT_NE(cls->FindMethod(m), nullptr) << m;
}

}  // namespace
}  // namespace gh
