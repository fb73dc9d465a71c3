// Physics on Bullet: queries with layer masks, triggers and collisions delivered once per begin
// and end, rigid bodies, the character controller, bad input and determinism. Each test builds
// a small world of boxes; one frame of 0.02 s is one physics step.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "src/platform/backends/bullet/bullet_physics.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"
#include "src/platform/probes.h"
#include "src/platform/store.h"
#include "tests/platform/engine_fixture.h"

namespace gh {
namespace {

// Frame time that World::Steps hands to the engine, in seconds. The fall formulas below are worked
// out from it and the loop counts are chosen for it (50 steps are 1 s), so a change here shifts
// both.
constexpr float kStep = 0.02f;

// Records the contact hooks its object receives, as "<Hook> <other object>".
class ContactLog : public Component {
 public:
  // Entries stay in call order and tests compare the whole list, so a repeated, missing or
  // misplaced hook fails the test.
  std::vector<std::string> lines;
  std::vector<float> speeds;  // relative speed of each collision enter
  std::vector<ControllerColliderHit> hits;
  void OnTriggerEnter(Collider& c) override { lines.push_back("Enter " + c.gameObject().name()); }
  // Stays are counted, not logged, because they repeat while the overlap lasts and would drown the
  // enters and exits in lines.
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider& c) override { lines.push_back("Exit " + c.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    lines.push_back("Collision " + c.collider->gameObject().name());
    // Taking the magnitude drops the direction, so a test can compare an impact speed without
    // knowing which side the velocity is measured from.
    speeds.push_back(c.relativeVelocity.magnitude());
  }
  void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
  int stays = 0;
};

// An engine with the physics service and a few helpers to build worlds of boxes.
class World {
 public:
  // The component classes go into the registry before the engine is built on it, and physics comes
  // last because it needs a finished engine. The config holds plain pointers to store and log, so
  // World keeps owning both.
  World() {
    RegisterProbeComponents(registry);
    RegisterPhysicsComponents(registry);
    registry.Register<ContactLog>("ContactLog");
    EngineConfig config;
    config.contentDir = dir.path();
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    physics = MakeBulletPhysics(*engine);
  }
  // Physics was built on the engine, so it goes first. Reverse member order then destroys the
  // engine before the store and log it points at.
  ~World() { physics.reset(); }

  GameObject& Object(const std::string& name, Vector3 position, int layer = 0) {
    GameObject& o = engine->CreateObject(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    return o;
  }
  // Creates a box that queries can see on return, with no step in between. A box without a Body
  // counts as static.
  GameObject& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one(), int layer = 0,
                  bool trigger = false) {
    GameObject& o = Object(name, position, layer);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    // Fields set after enabling reach the world at the next step or sync.
    physics->SyncTransforms();
    return o;
  }
  // Nothing is synced here, unlike in Box: the kinematic flag, and fields a test sets on the
  // returned body, are picked up by the next step.
  Rigidbody& Body(GameObject& o, bool kinematic = false) {
    auto& b = o.AddComponent<Rigidbody>();
    b.isKinematic = kinematic;
    return b;
  }
  // A height of 2 puts the feet 1 below the object's position, so the usual start at y = 1.05
  // leaves a gap of 0.05 above a floor whose top is at 0. The slope limit keeps its default.
  CharacterController& Controller(const std::string& name, Vector3 position) {
    GameObject& o = Object(name, position);
    auto& cc = o.AddComponent<CharacterController>();
    cc.radius = 0.5f;
    cc.height = 2;
    cc.stepOffset = 0.3f;
    cc.skinWidth = 0.02f;
    physics->SyncTransforms();
    return cc;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kStep);
  }
  // Searches everything logged so far, not just the latest call. A test that expects the same text
  // twice must clear log.lines in between.
  bool Warned(std::string_view text) const {
    for (const auto& l : log.lines)
      if (l.level != LogLevel::Info && l.text.find(text) != std::string::npos) return true;
    return false;
  }

  // Declaration order matters: the engine comes after the registry, log and store it uses, and
  // physics after the engine, so destruction runs the safe way round.
  ClassRegistry registry;
  test::TempDir dir;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Physics> physics;
};

// GoogleTest constructs a fresh fixture for each test, so every test starts with an empty world.
// Tests that need one world per case create further World objects themselves.
class PhysicsTest : public ::testing::Test, public World {};

// --- Queries ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastHonoursMasksTriggersAndLength) {
  // Along +z from the origin: a trigger at 3, a layer-23 wall at 5, a layer-5 wall at 8,
  // an ignore-raycast wall at 10, a plain wall at 12.
  Box("Trigger", {0, 0, 3}, {2, 2, 0.2f}, 0, true);
  // The slabs are 0.2 thick, so the ray meets a face 0.1 before the centre: 5 - 0.1 = 4.9 here,
  // and likewise 2.9, 7.9 and 11.9 in the table.
  Box("Layer23", {0, 0, 5}, {2, 2, 0.2f}, 23);
  Box("Layer5", {0, 0, 8}, {2, 2, 0.2f}, 5);
  Box("NoRay", {0, 0, 10}, {2, 2, 0.2f}, kIgnoreRaycastLayer);
  Box("Wall", {0, 0, 12}, {2, 2, 0.2f});
  const int all = kAllLayers;
  const int not23 = ~(1 << 23);
  // Masks select by layer bit. The sight mask also clears bit 0, which drops Trigger and Wall and
  // leaves Layer5 as the nearest. The too short ray ends at 2.5, before the first face at 2.9. The
  // infinite one sees layer 0 without triggers, which is Wall alone.
  struct Case {
    const char* what;
    int mask;
    QueryTriggers triggers;
    float length;
    const char* expected;  // null: no hit
    float distance;
  } cases[] = {
      {"default handling hits triggers", all, QueryTriggers::UseGlobal, 100, "Trigger", 2.9f},
      {"ignoring triggers", all, QueryTriggers::Ignore, 100, "Layer23", 4.9f},
      {"sight mask skips layer 23", not23 & ~1, QueryTriggers::UseGlobal, 100, "Layer5", 7.9f},
      {"only layer 5", 1 << 5, QueryTriggers::Collide, 100, "Layer5", 7.9f},
      {"default layers skip ignore-raycast", kDefaultRaycastLayers & ~(1 << 23) & ~(1 << 5),
       QueryTriggers::Ignore, 100, "Wall", 11.9f},
      {"too short", all, QueryTriggers::UseGlobal, 2.5f, nullptr, 0},
      {"no layer", 0, QueryTriggers::UseGlobal, 100, nullptr, 0},
      {"infinite length", 1 << 0, QueryTriggers::Ignore, kInfinity, "Wall", 11.9f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = physics->Raycast({0, 0, 0}, {0, 0, 1}, c.length, c.mask, c.triggers, &hit);
    // Stops the test when hit and miss disagree, because the checks below read hit.collider, which
    // a miss need not have set.
    ASSERT_EQ(got, c.expected != nullptr) << c.what;
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
    // The ray starts at z = 0 and runs along +z, so the z of the hit point equals the distance.
    // The normal points back toward the origin.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3) << c.what;
    EXPECT_NEAR(hit.normal.z, -1, 1e-3) << c.what;
  }
}

TEST_F(PhysicsTest, RaycastAllSortsNearestFirstAndKeepsTheNearestWhenFull) {
  // Created farthest first: W1 at z = 10, W2 at 8, down to W5 at 2. Results in creation order, or
  // the first three found, would therefore start with the wrong wall.
  for (int i = 1; i <= 5; ++i) Box("W" + std::to_string(i), {0, 0, 2.0f * static_cast<float>(6 - i)}, {1, 1, 0.2f});
  RaycastHit hits[3];
  // The array gives the capacity. With five walls on the line and room for three, the two farthest
  // must be the ones dropped.
  int n = physics->RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "W5");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "W4");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "W3");
  EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(PhysicsTest, SphereCastHitsWhatAThinRayPassesBy) {
  // The post covers x from 0.6 to 1.0. A ray at x = 0 misses it, while a sphere of radius 0.7
  // overlaps it by 0.1.
  Box("Post", {0.8f, 0, 5}, {0.4f, 2, 0.4f});
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 10));
  RaycastHit hit;
  ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.7f, {0, 0, 1}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  // The distance is how far the sphere's centre travels. It touches the near edge (x = 0.6, z =
  // 4.8) at 4.8 - sqrt(0.49 - 0.36), about 4.44.
  EXPECT_GT(hit.distance, 4);
  EXPECT_LT(hit.distance, 5);
}

TEST_F(PhysicsTest, SphereCastLeavesOutTheObjectItIsToldToIgnore) {
  GameObject& near = Box("Near", {0, 0, 2}, {2, 2, 0.2f});
  Box("Far", {0, 0, 6}, {2, 2, 0.2f});
  RaycastHit hit;
  ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  // Same cast with Near left out. Far's face is at 5.9, so the sphere stops at about 5.6, whereas
  // Near would have stopped it at 1.6.
  ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, &hit, 10, kAllLayers, QueryTriggers::UseGlobal, &near));
  EXPECT_EQ(hit.collider->gameObject().name(), "Far");
  EXPECT_GT(hit.distance, 5);
}

TEST_F(PhysicsTest, OverlapSphereTestsShapesNotBoxesAndReportsInCreationOrder) {
  GameObject& turned = Box("Turned", {0, 0, 0}, {1, 1, 1});
  // Turned by 45 degrees, the box has bounds reaching 0.707 on x and z, but its face toward the
  // diagonal is only 0.5 from the centre. The point (0.65, 0.65) lies inside those bounds yet
  // about 0.42 from the face, beyond the 0.1 radius.
  turned.transform().SetEulerAngles({0, 45, 0});
  Box("Second", {2, 0, 0}, {1, 1, 1});
  Box("Zone", {0, 0, 2}, {1, 1, 1}, 0, true);
  Box("Far", {20, 0, 0});
  physics->SyncTransforms();
  Collider* out[8];
  // Near the corner of the turned box's bounds but clear of the box itself.
  EXPECT_EQ(physics->OverlapSphere({0.65f, 0, 0.65f}, 0.1f, out), 0);
  // Turned is about 0.91 from this point, Second and Zone about 0.71 each. Turned still comes
  // first, which shows the order is by creation and not by distance.
  int n = physics->OverlapSphere({1, 0, 1}, 1.2f, out);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0]->gameObject().name(), "Turned");
  EXPECT_EQ(out[1]->gameObject().name(), "Second");
  EXPECT_EQ(out[2]->gameObject().name(), "Zone");
  EXPECT_EQ(physics->OverlapSphere({1, 0, 1}, 1.2f, out, kAllLayers, QueryTriggers::Ignore), 2);
  // With room for one result the query stops at one and keeps the earliest created.
  Collider* one[1];
  EXPECT_EQ(physics->OverlapSphere({1, 0, 1}, 1.2f, one), 1);
  EXPECT_EQ(one[0]->gameObject().name(), "Turned");
}

TEST_F(PhysicsTest, BoundsAndClosestPointFollowCenterSizeScaleAndTurn) {
  GameObject& a = Object("A", {1, 2, 3});
  // The scale stretches both centre and size: world x is 1 + 0.5 * 2 = 2, and the half width is 1
  // * 2 / 2 = 1.
  a.transform().SetLocalScale({2, 1, 1});
  auto& box = a.AddComponent<BoxCollider>();
  box.center = {0.5f, 0, 0};
  box.size = {1, 2, 4};
  GameObject& b = Object("B", {0, 0, 0});
  auto& cap = b.AddComponent<CapsuleCollider>();
  cap.direction = CapsuleDirection::X;
  cap.radius = 0.5f;
  // The height includes the round ends, so the capsule reaches 3 / 2 = 1.5 along x and its radius
  // of 0.5 on the other axes.
  cap.height = 3;
  GameObject& c = Object("C", {0, 0, 0});
  // A quarter turn about y swaps the x and z sizes: 4 by 2 becomes 2 by 4, giving half sizes of 1
  // and 2.
  c.transform().SetEulerAngles({0, 90, 0});
  auto& turned = c.AddComponent<BoxCollider>();
  turned.size = {4, 1, 2};
  // The bounds are read with no sync or step after the fields were set, so they have to follow the
  // current fields and transform.
  struct Case {
    const char* what;
    Bounds bounds;
    Vector3 center, extents;
  } cases[] = {
      {"scaled box with a centre", box.bounds(), {2, 2, 3}, {1, 1, 2}},
      {"capsule along x", cap.bounds(), {0, 0, 0}, {1.5f, 0.5f, 0.5f}},
      {"box turned a quarter", turned.bounds(), {0, 0, 0}, {1, 0.5f, 2}},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(k.bounds.center.x, k.center.x, 1e-4) << k.what;
    EXPECT_NEAR(k.bounds.center.y, k.center.y, 1e-4) << k.what;
    EXPECT_NEAR(k.bounds.center.z, k.center.z, 1e-4) << k.what;
    EXPECT_NEAR(k.bounds.extents.x, k.extents.x, 1e-4) << k.what;
    EXPECT_NEAR(k.bounds.extents.y, k.extents.y, 1e-4) << k.what;
    EXPECT_NEAR(k.bounds.extents.z, k.extents.z, 1e-4) << k.what;
  }
  // The clock bomb's measure: distance from a point to the nearest point of the bounds.
  EXPECT_EQ(box.ClosestPoint({10, 2, 3}), (Vector3{3, 2, 3}));
  EXPECT_EQ(box.ClosestPoint({2, 2, 3}), (Vector3{2, 2, 3}));  // inside: the point itself
}

// --- Triggers and collisions ------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEnterStayExitOnceEachOnBothObjects) {
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& mover = Box("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
  // One side needs a body, since two static colliders do not touch. Kinematic keeps gravity off
  // it, so the loop alone decides where it is.
  Body(mover, true);
  auto& moverLog = mover.AddComponent<ContactLog>();
  // A kinematic body crosses the zone at 0.1 per step.
  for (int i = 0; i < 60; ++i) {
    mover.transform().Translate({0.1f, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"Enter Mover", "Exit Mover"}));
  EXPECT_EQ(moverLog.lines, (std::vector<std::string>{"Enter Zone", "Exit Zone"}));
  // The boxes overlap while the mover's x is within 1 + 0.25 of the zone's centre. That is 2.5 of
  // travel or about 25 steps, so more than 10 stays leaves a wide margin.
  EXPECT_GT(zoneLog.stays, 10);
  EXPECT_EQ(zoneLog.stays, moverLog.stays);
}

TEST_F(PhysicsTest, StaticCollidersNeverTouchEachOther) {
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  // The wall lies wholly inside the zone and neither has a body, so the overlap alone must not
  // raise an enter.
  Box("Wall", {0, 0, 0}, {1, 1, 1});
  Steps(5);
  EXPECT_TRUE(zoneLog.lines.empty());
}

TEST_F(PhysicsTest, LeavingATriggerByDeactivationOrRemovalDeliversTheExitOnce) {
  GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& a = Box("A", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(a, true);
  GameObject& b = Box("B", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(b, true);
  Steps(2);
  ASSERT_EQ(zoneLog.lines, (std::vector<std::string>{"Enter A", "Enter B"}));
  zoneLog.lines.clear();

  // The exit arrives inside SetActive, before the next step runs. The three steps after it check
  // that it does not come a second time.
  a.SetActive(false);
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"Exit A"}));
  Steps(3);
  // Coming back while still inside the zone counts as a new begin, so a second Enter A is
  // expected.
  a.SetActive(true);
  Steps(1);
  engine->Destroy(b);
  Steps(3);
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"Exit A", "Enter A", "Exit B"}));

  // The zone itself switched off: its own exits, once.
  zoneLog.lines.clear();
  // Only the collider is switched off. The zone's object and its log stay active and can still
  // receive the exit.
  zone.GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(2);
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"Exit A"}));
}

TEST_F(PhysicsTest, FallingBoxCollidesOnceWithItsImpactSpeed) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // The crate's underside starts at 5.5 - 0.5 = 5, which is the five metres of fall used for the
  // impact speed.
  GameObject& crate = Box("Crate", {0, 5.5f, 0}, {1, 1, 1});
  Body(crate);
  auto& crateLog = crate.AddComponent<ContactLog>();
  Steps(150);  // falls for about 1 s, then rests for 2 s
  // The crate rests on the floor for about 100 steps after landing, so one entry shows that
  // lasting contact is not reported as further collisions.
  EXPECT_EQ(crateLog.lines, (std::vector<std::string>{"Collision Floor"}));
  ASSERT_EQ(crateLog.speeds.size(), 1u);
  // Five metres of fall: about sqrt(2 g h) = 9.9 m/s at the impact.
  EXPECT_NEAR(crateLog.speeds[0], std::sqrt(2 * 9.81f * 5), 0.5);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
  physics->IgnoreLayerCollision(8, 9);
  // The pair is set as (8, 9) and read as (9, 8): the order of the layers does not matter.
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(9, 8));
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
  auto& zoneLog = Box("Zone", {0, 2, 0}, {4, 1, 4}, 9, true).AddComponent<ContactLog>();
  GameObject& ghost = Box("Ghost", {0, 3, 0}, {1, 1, 1}, 8);
  Body(ghost);
  // In 60 steps the ghost falls about 7.2 m, from y = 3 to about -4.2, straight through the zone
  // and the floor.
  Steps(60);
  EXPECT_LT(ghost.transform().position().y, -1);
  EXPECT_TRUE(zoneLog.lines.empty());
}

// --- Rigid bodies ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesFallUnderGravityUnlessToldOtherwise) {
  struct Case {
    const char* what;
    bool kinematic, gravity;
    // Each step raises the speed before it moves the body, so step k adds g dt^2 k. Over 50 steps
    // that is 5.00 m, against 4.91 m from g t^2 / 2, and the tolerance of 0.01 tells them apart.
    float drop;
  } cases[] = {
      // Fifty steps of 0.02 s: the stepped fall is g dt^2 n (n + 1) / 2.
      {"dynamic", false, true, 9.81f * kStep * kStep * 50 * 51 / 2},
      {"no gravity", false, false, 0},
      {"kinematic", true, true, 0},
  };
  std::vector<GameObject*> objects;
  float x = 0;
  for (const Case& c : cases) {
    // The boxes stand 3 apart and 100 up with nothing below, so no contact can disturb the fall.
    GameObject& o = Box(c.what, {x += 3, 100, 0});
    Rigidbody& b = Body(o, c.kinematic);
    b.useGravity = c.gravity;
    objects.push_back(&o);
  }
  Steps(50);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_NEAR(100 - objects[i]->transform().position().y, cases[i].drop, 0.01f) << cases[i].what;
  }
  EXPECT_NEAR(objects[0]->GetComponent<Rigidbody>()->velocity.y, -9.81f * 50 * kStep, 0.01f);
}

TEST_F(PhysicsTest, ABodyWithoutCollidersFallsThroughEverything) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& spark = Object("Spark", {0, 1, 0});
  Body(spark);
  Steps(50);
  EXPECT_LT(spark.transform().position().y, -2);
  // The ray starts below the floor's underside at y = -1 and looks down the line the spark falls
  // along. It finds nothing because a body without colliders has no shape to hit.
  EXPECT_FALSE(physics->Raycast({0, -1.5f, 0}, {0, -1, 0}, 100));
}

TEST_F(PhysicsTest, TimeScaleSlowsTheSteps) {
  GameObject& o = Box("Stone", {0, 100, 0});
  Body(o);
  // Each frame now adds 0.02 * 0.01 = 0.0002 s, so a hundred frames add up to 0.02 s. The step
  // that results is full size and drops the stone 9.81 * 0.0004, about 0.0039 m.
  engine->time().timeScale = 0.01f;
  Steps(100);  // one step of game time in all
  EXPECT_NEAR(100 - o.transform().position().y, 9.81f * kStep * kStep, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayAndUpWithinItsRadiusOnly) {
  GameObject& near = Box("Near", {2, 0, 0});
  GameObject& far = Box("Far", {-20, 0, 0});
  Rigidbody& nb = Body(near);
  Rigidbody& fb = Body(far);
  // With gravity off, the velocities checked after the step come from the explosion alone.
  nb.useGravity = fb.useGravity = false;
  // The box is level with the blast centre, so its upward speed can only come from the last
  // argument, the upward 3. The far box is 20 away, outside the radius of 5, and must keep exactly
  // zero velocity.
  nb.AddExplosionForce(1000, {0, 0, 0}, 5, 3);
  fb.AddExplosionForce(1000, {0, 0, 0}, 5, 3);
  Steps(1);
  EXPECT_GT(nb.velocity.x, 0.5f);
  EXPECT_GT(nb.velocity.y, 0.5f);
  EXPECT_EQ(fb.velocity, Vector3::zero());
  // An impulse at a point off the centre spins the body too.
  nb.AddForceAtPosition({0, 0, 1}, near.transform().position() + Vector3{0.5f, 0, 0}, ForceMode::Impulse);
  Steps(1);
  // A push along z at an offset of 0.5 along x gives a torque about y. The test takes the absolute
  // value, so the sense of the spin is left open.
  EXPECT_GT(std::fabs(nb.angularVelocity.y), 0.1f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
  GameObject& crate = Box("Crate", {0, 10, 0});
  Rigidbody& b = Body(crate);
  Steps(10);
  float y = crate.transform().position().y;
  // Destroys the component, not the object. The exact comparison of y below holds because a static
  // collider is not moved by the steps.
  engine->Destroy(b);
  Steps(10);
  EXPECT_EQ(crate.transform().position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 1, 0}, 20, kAllLayers, QueryTriggers::UseGlobal, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAtOnce) {
  GameObject& crate = Box("Crate", {0, 0, 0});
  Body(crate, true);
  crate.transform().SetPosition({0, 0, 10});
  // No step runs between the move and the ray, so this call has to carry the new pose into the
  // world. The face is at 10 + 0.5; a body left at the origin would be hit at 0.5.
  engine->Teleported(crate);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 20}, {0, 0, -1}, 30, kAllLayers, QueryTriggers::UseGlobal, &hit));
  EXPECT_NEAR(hit.point.z, 10.5f, 1e-3);
}

// --- Character controller --------------------------------------------------------------------------

TEST_F(PhysicsTest, ControllerSlidesAlongAWallAndReportsTheHit) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {1.5f, 1, 0}, {1, 2, 40});  // its face at x = 1
  CharacterController& cc = Controller("Player", {0, 1.05f, 0});
  auto& hits = cc.gameObject().AddComponent<ContactLog>();
  // No frames run here: Move sweeps and updates the transform by itself. Fifty moves ask for 5
  // along each axis; x stops near 1 - 0.5 = 0.5 while z gets nearly the full 5.
  for (int i = 0; i < 50; ++i) cc.Move(Vector3{0.1f, 0, 0.1f});
  Vector3 p = cc.transform().position();
  EXPECT_LT(p.x, 0.5f + 1e-3f);        // held off by the wall (radius 0.5)
  EXPECT_GT(p.x, 0.4f);
  EXPECT_GT(p.z, 4.5f);                // slid along it
  // The bit is tested on its own, so other contacts reported by the same move do not matter.
  EXPECT_TRUE(cc.collisionFlags() & kCollidedSides);
  ASSERT_FALSE(hits.hits.empty());
  EXPECT_EQ(hits.hits.back().collider->gameObject().name(), "Wall");
  EXPECT_NEAR(hits.hits.back().normal.x, -1, 1e-3);
}

TEST_F(PhysicsTest, ControllerClimbsALowStepButNotAHighOne) {
  // The two heights lie on either side of the stepOffset of 0.3 that Controller sets.
  struct Case {
    float step;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.5f, false}};
  for (const Case& k : cases) {
    // A separate world per case, so the step and player of one case are not in the way of the
    // next.
    World world;
    world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    world.Box("Step", {6, k.step / 2, 0}, {8, k.step, 4});  // its face at x = 2
    CharacterController& cc = world.Controller("Player", {0, 1.05f, 0});
    for (int i = 0; i < 100; ++i) {
      // A hundred moves ask for 5 along x, enough to end on the block, which covers x from 2 to
      // 10. The downward part presses the player onto the ground, so it settles on the step and is
      // grounded.
      cc.Move(Vector3{0.05f, -0.2f, 0});
      world.Steps(1);
    }
    Vector3 p = cc.transform().position();
    if (k.climbs) {
      EXPECT_GT(p.x, 3) << k.step;
      EXPECT_NEAR(p.y, 1 + k.step, 0.05f) << k.step;
      EXPECT_TRUE(cc.isGrounded()) << k.step;
    } else {
      // Stopped by the face at x = 2, the centre stays one radius back, at 1.5.
      EXPECT_LT(p.x, 1.5f + 1e-3f) << k.step;
      EXPECT_NEAR(p.y, 1, 0.05f) << k.step;
    }
  }
}

TEST_F(PhysicsTest, ControllerWalksUpGentleSlopesOnly) {
  // The angles must lie on either side of the default slope limit, since this test does not set
  // one.
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{30, true}, {60, false}};
  for (const Case& k : cases) {
    World world;
    world.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& ramp = world.Object("Ramp", {2.5f, 0, 0});
    ramp.transform().SetEulerAngles({0, 0, k.degrees});
    // Guards the sign of the rotation. A ramp falling toward +x would make both cases meaningless.
    ASSERT_GT((ramp.transform().rotation() * Vector3::right()).y, 0);  // rises toward +x
    auto& box = ramp.AddComponent<BoxCollider>();
    box.size = {8, 0.2f, 4};
    // Object does not sync, and the box is added by hand, so the ramp must be brought into the
    // world before the first move.
    world.physics->SyncTransforms();
    CharacterController& cc = world.Controller("Player", {0, 1.05f, 0});
    for (int i = 0; i < 80; ++i) {
      cc.Move(Vector3{0.05f, -0.2f, 0});
      world.Steps(1);
    }
    float y = cc.transform().position().y;
    // On the flat floor y is about 1, so 1.5 means about half a metre climbed, and staying below
    // 1.3 means the steep ramp was not climbed.
    if (k.climbs) EXPECT_GT(y, 1.5f) << k.degrees;
    else EXPECT_LT(y, 1.3f) << k.degrees;
  }
}

TEST_F(PhysicsTest, ControllerLandsAndReportsGrounded) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  CharacterController& cc = Controller("Player", {0, 4, 0});
  float fall = 0;
  bool wasGrounded = false;
  int landedAt = -1;
  for (int i = 0; i < 100; ++i) {
    // The controller has no gravity of its own here: the loop sums up the fall speed and turns it
    // into a move, the way a player script would.
    fall += -9.81f * kStep;
    engine->Frame(kStep);
    cc.Move(Vector3{0, fall * kStep, 0});
    // Keeps the index of the latest change from air to ground. After n moves the drop is 0.003924
    // * n * (n + 1) / 2, which passes the needed 2.98 m at n = 39, so the landing is near index
    // 38.
    if (cc.isGrounded() && !wasGrounded) landedAt = i;
    wasGrounded = cc.isGrounded();
    // Reset to -1 and not to 0, so later moves still push into the floor and the ground contact is
    // found again each time.
    if (cc.isGrounded()) fall = -1;
  }
  EXPECT_GT(landedAt, 20);  // about 0.74 s of fall
  EXPECT_TRUE(cc.isGrounded());
  // Compared as a whole and not by bit: standing on a flat floor must set no side or top contact.
  EXPECT_EQ(cc.collisionFlags(), kCollidedBelow);
  EXPECT_NEAR(cc.transform().position().y, 1 + cc.skinWidth, 0.01f);
  EXPECT_EQ(cc.velocity(), Vector3::zero());  // resting: the last moves went nowhere
}

TEST_F(PhysicsTest, ControllerTriggersZonesAndIsHitByRays) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  // The zone covers x from 2.5 to 3.5, so a player of radius 0.5 overlaps it from x = 2 to 4. The
  // walk of 6 goes in and out again, with no Rigidbody on either object.
  auto& zoneLog = Box("Ladder", {3, 1, 0}, {1, 2, 1}, 0, true).AddComponent<ContactLog>();
  CharacterController& cc = Controller("Player", {0, 1.05f, 0});
  for (int i = 0; i < 60; ++i) {
    cc.Move(Vector3{0.1f, -0.1f, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"Enter Player", "Exit Player"}));
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast(cc.transform().position() + Vector3{0, 0, -5}, {0, 0, 1}, 10, kAllLayers,
                               QueryTriggers::UseGlobal, &hit));
  // The controller is itself a collider, so the ray must return that same component.
  EXPECT_EQ(hit.collider, &cc);
}

TEST_F(PhysicsTest, ABodyBesideAControllerFollowsIt) {
  // The player carries a kinematic rigid body and a controller; whichever comes first.
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  for (bool bodyFirst : {true, false}) {
    // The two players start 10 apart along x and walk along z, so they cannot meet.
    GameObject& o = Object(bodyFirst ? "BodyFirst" : "ControllerFirst", {bodyFirst ? -5.0f : 5.0f, 1.05f, 0});
    if (bodyFirst) Body(o, true);
    auto& cc = o.AddComponent<CharacterController>();
    if (!bodyFirst) Body(o, true);
    for (int i = 0; i < 20; ++i) {
      cc.Move({0, 0, 0.1f});
      Steps(1);
    }
    // Twenty moves of 0.1 give exactly 2. A body that held its old pose or added its own motion
    // would change that.
    EXPECT_NEAR(o.transform().position().z, 2, 1e-3) << o.name();
    RaycastHit hit;
    // The ray comes down at the new position, so finding the controller there shows that its shape
    // moved along with the transform.
    ASSERT_TRUE(physics->Raycast(o.transform().position() + Vector3{0, 5, 0}, {0, -1, 0}, 10, kAllLayers,
                                 QueryTriggers::UseGlobal, &hit));
    EXPECT_EQ(hit.collider, &cc) << o.name();
  }
}

TEST_F(PhysicsTest, ComponentsReflectTheirFieldsByName) {
  struct Case {
    const char* cls;
    std::vector<const char*> fields;
  } cases[] = {
      {"BoxCollider", {"center", "size", "isTrigger", "enabled"}},
      {"SphereCollider", {"center", "radius", "isTrigger"}},
      {"CapsuleCollider", {"center", "radius", "height", "direction"}},
      {"MeshCollider", {"mesh", "vertices", "indices"}},
      {"Rigidbody", {"mass", "isKinematic", "useGravity", "freezeRotation", "velocity", "angularVelocity"}},
      {"CharacterController",
       {"radius", "height", "center", "stepOffset", "slopeLimit", "skinWidth", "isGrounded", "velocity"}},
  };
  for (const Case& c : cases) {
    const ClassInfo* info = registry.Find(c.cls);
    ASSERT_NE(info, nullptr) << c.cls;
    // Rigidbody is the one class in the table that need not be a Collider; the others,
    // CharacterController included, must derive from it.
    EXPECT_TRUE(info->IsA(*registry.Find("Collider")) || std::string(c.cls) == "Rigidbody") << c.cls;
    for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.cls << "." << f;
  }
  EXPECT_NE(registry.Find("CharacterController")->FindMethod("Move"), nullptr);
}

TEST_F(PhysicsTest, SceneFilesSetShapesAndBodiesByFieldName) {
  // An ofstream does not create missing folders, so without this the scene file would silently not
  // be written.
  std::filesystem::create_directories(dir.path() / "scenes");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before LoadScene reads it.
  std::ofstream(dir.path() / "scenes" / "Yard.json") << R"({ "objects": [
    { "name": "Ground", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
    { "name": "Ball", "position": [0, 4, 0], "layer": 6,
      "components": [ { "type": "SphereCollider", "fields": { "radius": 0.25 } },
                      { "type": "Rigidbody", "fields": { "mass": 2, "freezeRotation": true } } ] } ] })";
  ASSERT_EQ(engine->LoadScene("Yard"), "");
  Steps(100);
  GameObject* ball = engine->Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);
  Collider* out[2];
  // The mask holds bit 6 alone, so the ball is found only if the layer from the file was applied.
  // Its rest height of 0.25 shows the same for the radius.
  ASSERT_EQ(physics->OverlapSphere({0, 0.25f, 0}, 0.1f, out, 1 << 6), 1);
  EXPECT_EQ(out[0]->gameObject().name(), "Ball");
}

// --- Meshes and geometry --------------------------------------------------------------------------

TEST_F(PhysicsTest, MeshFloorFromContentCarriesABody) {
  std::filesystem::create_directories(dir.path() / "meshes");
  // The triangles are wound so that the cross product of their edges points up, toward the crate
  // that lands on them.
  std::ofstream(dir.path() / "meshes" / "Floor.json")
      << R"({"vertices": [-5, 0, -5,  5, 0, -5,  5, 0, 5,  -5, 0, 5], "indices": [0, 2, 1, 0, 3, 2]})";
  GameObject& floor2 = engine->CreateObject("Floor2");
  auto& m2 = floor2.AddComponent<MeshCollider>();
  // AddComponent has already enabled the collider, so it is switched off while the name is set and
  // the second enable sees the finished field.
  m2.SetEnabled(false);
  m2.mesh.name = "meshes/Floor.json";
  m2.SetEnabled(true);
  // Moved after enabling: the step below must carry the mesh to x = 20, or the crate would fall
  // past its edge at x = 5.
  floor2.transform().SetPosition({20, 0, 0});
  Steps(1);
  GameObject& crate = Box("Crate", {20, 3, 0});
  Body(crate);
  Steps(100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, StaticGeometryListsStaticSolidsOnly) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 0);
  Box("Other", {0, 5, 0}, {1, 1, 1}, 4);
  Box("Zone", {0, 2, 0}, {1, 1, 1}, 0, true);
  Body(Box("Crate", {3, 2, 0}));
  std::vector<Vector3> v;
  std::vector<int> ix;
  // Layer 0 leaves out Other, the trigger flag leaves out Zone and the body leaves out Crate. The
  // floor box remains, with 8 corners and 12 triangles of 3 indices each.
  CollectStaticGeometry(*engine, v, ix, 1 << 0);
  ASSERT_EQ(v.size(), 8u);
  ASSERT_EQ(ix.size(), 36u);
  int up = 0;
  for (std::size_t t = 0; t < ix.size(); t += 3) {
    Vector3 a = v[ix[t]], b = v[ix[t + 1]], c = v[ix[t + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    Vector3 mid = (a + b + c) / 3;
    // The normal from the winding is compared with the direction from the floor's centre to the
    // triangle. A positive product means the triangle faces outward.
    EXPECT_GT(Vector3::Dot(n, mid - Vector3{0, -0.5f, 0}), 0) << "triangle " << t / 3 << " faces inward";
    if (n.y > 0.99f) ++up;
  }
  // The top of the box is one rectangle, made of two triangles.
  EXPECT_EQ(up, 2);
  // Cleared so the next count belongs to that call alone: Floor and Other with 8 corners each.
  v.clear();
  ix.clear();
  CollectStaticGeometry(*engine, v, ix, kAllLayers);
  EXPECT_EQ(v.size(), 16u);
}

// --- Bad input ---------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BadInputIsLoggedWithTheObjectAndIgnored) {
  Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
  // A scale that overflows makes the world pose infinite.
  GameObject& giant = Object("Giant", {0, 0, 0});
  giant.transform().SetLocalScale({1e30f, 1e30f, 1e30f});
  GameObject& lost = engine->CreateObject("Lost", &giant);
  // One scale of 1e30 still fits a float. Multiplied with the parent's it would be 1e60, past the
  // largest float of about 3.4e38, and becomes infinite.
  lost.transform().SetLocalScale({1e30f, 1e30f, 1e30f});
  lost.AddComponent<BoxCollider>();
  EXPECT_TRUE(Warned("BoxCollider of Giant/Lost: its transform is not finite"));
  Box("Flat", {0, 0, 8}, {0, 0, 0});
  EXPECT_TRUE(Warned("Flat: its size is zero"));
  GameObject& ball = Object("Ball", {0, 0, 0});
  ball.AddComponent<SphereCollider>().radius = INFINITY;
  physics->SyncTransforms();
  EXPECT_TRUE(Warned("SphereCollider of Ball"));
  GameObject& shard = Object("Shard", {0, 0, 0});
  auto& mesh = shard.AddComponent<MeshCollider>();
  mesh.SetEnabled(false);
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Index 7 points past the three vertices, whose last index is 2.
  mesh.indices = {0, 1, 7};
  mesh.SetEnabled(true);
  EXPECT_TRUE(Warned("MeshCollider of Shard"));
  for (const char* name : {"../outside.json", "/etc/hostname"}) {
    // Cleared on each turn, so the warning for the first path cannot pass for the second.
    log.lines.clear();
    GameObject& stray = Object(name, {0, 0, 0});
    auto& m = stray.AddComponent<MeshCollider>();
    m.SetEnabled(false);
    m.mesh.name = name;
    m.SetEnabled(true);
    EXPECT_TRUE(Warned("leaves the content folder")) << name;
  }

  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {NAN, 0, 1}));
  // Wall stands ahead along +z, so a valid direction from the origin would hit it; a zero
  // direction must be refused and not replaced by a default.
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics->Raycast({INFINITY, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
  EXPECT_TRUE(Warned("zero length"));
  RaycastHit hit;
  EXPECT_FALSE(physics->SphereCast({0, 0, 0}, 0, {0, 0, 1}, &hit));
  Collider* out[4];
  EXPECT_EQ(physics->OverlapSphere({NAN, 0, 0}, 1, out), 0);

  GameObject& crate = Box("Crate", {0, 3, 0});
  Rigidbody& body = Body(crate);
  body.AddForce({NAN, 0, 0});
  body.AddExplosionForce(100, {0, INFINITY, 0}, 5);
  // Velocity is a plain field, so nothing can refuse the value at this point. The checks after the
  // steps show that it did not spread into the body's motion.
  body.velocity = {0, NAN, 0};
  EXPECT_TRUE(Warned("Rigidbody.AddForce on Crate"));
  CharacterController& cc = Controller("Player", {10, 1, 0});
  Vector3 before = cc.transform().position();
  cc.Move({NAN, 0, 0});
  EXPECT_TRUE(Warned("CharacterController.Move on Player"));
  // Compared exactly: a refused move must leave the position untouched, not merely close.
  EXPECT_EQ(cc.transform().position(), before);
  // Now the move is valid but the shape is not, and this must be refused too. The radius is
  // restored before the steps below.
  cc.radius = NAN;
  cc.Move({0.1f, 0, 0});
  EXPECT_EQ(cc.transform().position(), before);
  cc.radius = 0.5f;

  Steps(10);
  // The world still works: the wall answers, the crate fell normally.
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, QueryTriggers::UseGlobal, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  EXPECT_TRUE(crate.transform().position().isFinite());
  EXPECT_LT(crate.transform().position().y, 3);
  EXPECT_TRUE(body.velocity.isFinite());
  // A lost object that becomes sane joins the world.
  giant.transform().SetLocalScale(Vector3::one());
  lost.transform().SetLocalScale(Vector3::one());
  // Placed between the origin and Wall, so the ray reports Lost only if its collider, left out
  // until now, has joined the world.
  lost.transform().SetPosition({0, 0, 2});
  Steps(1);
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, QueryTriggers::UseGlobal, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Lost");
}

// --- Determinism -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, SameRunTwiceGivesIdenticalPositions) {
  // Each call builds its own world and returns plain numbers, so nothing carries over from the
  // first run to the second.
  auto run = [] {
    World world;
    world.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<GameObject*> crates;
    for (int i = 0; i < 6; ++i) {
      // The crates start 1.1 apart in height, shifted sideways and tilted, so they tumble into
      // many contacts, where a change in processing order would show.
      GameObject& c = world.Box("Crate" + std::to_string(i), {0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
      c.transform().SetEulerAngles({10.0f * static_cast<float>(i), 20, 0});
      world.Body(c);
      crates.push_back(&c);
    }
    CharacterController& cc = world.Controller("Player", {-3, 1.05f, 0});
    for (int i = 0; i < 200; ++i) {
      // Two hundred moves ask for 6 along x, from -3 toward 3, which takes the player into the
      // area where the crates land.
      cc.Move(Vector3{0.03f, -0.1f, 0.01f});
      world.Steps(1);
    }
    std::vector<float> out;
    for (GameObject* c : crates) {
      Vector3 p = c->transform().position();
      Quaternion q = c->transform().rotation();
      // Seven numbers for each of the six crates plus three for the player give 45 values per run.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    Vector3 p = cc.transform().position();
    out.insert(out.end(), {p.x, p.y, p.z});
    return out;
  };
  std::vector<float> first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance, since the claim is identical results. Both runs happen in this
  // process, so no stored reference values are involved.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
}  // namespace gh
