// The house template on its own: what the clown, the player and the errands rely on. The
// house is built in an empty scene; the navigation mesh comes from its own surface.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "src/kit/normal_door.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

constexpr int kDoorLayer = 9;
constexpr int kSolid = ~(1 << kDoorLayer) & ~(1 << kIgnoreRaycastLayer);
const Vector3 kClownStart{0, 0, -3.5f};

struct Room {
  const char* name;
  Vector3 centre;  // on the floor
  const char* ground;
  bool clownReaches;  // on the clown's part of the navigation mesh
};

const Room kRooms[] = {
    {"Bedroom", {-4.5f, 0, -2.5f}, "Wood", true},
    {"Hallway", {0, 0, 1}, "Wood", true},
    {"Kitchen", {-4.5f, 0, 3.5f}, "Tile", true},
    {"Living room", {4.5f, 0, 3.5f}, "Carpet", true},
    {"Storage", {4.5f, 0, -3.5f}, "Concrete", true},
    {"Entrance", {0, 0, 9.75f}, "Tile", true},
    {"Porch", {9, 0, 4.5f}, "Wood", true},
    {"Yard", {0, 0, 14.5f}, "Concrete", true},
    {"Basement", {-3, -3.2f, -1}, "Concrete", false},  // by the ladder only
};

struct Doorway {
  const char* door;  // the door object in it; null for an open archway
  Vector3 centre;    // on the floor
  bool wallAlongX;
  SafeMode lock;
};

const Doorway kDoorways[] = {
    {"Door_BedHall", {-1.5f, 0, -2}, false, SafeMode::Open},
    {"Door_KitHall", {-1.5f, 0, 4}, false, SafeMode::Open},
    {"Door_LivHall", {1.5f, 0, 4}, false, SafeMode::Open},
    {"Door_StoHall", {1.5f, 0, -3.5f}, false, SafeMode::Locked},  // the keypad opens it
    {nullptr, {0, 0, 8}, true, SafeMode::Open},  // hallway to entrance: an archway
    {"Door_BedKit", {-3, 0, 0}, true, SafeMode::Jammed},
    {"Door_LivPor", {7.5f, 0, 4.5f}, false, SafeMode::Open},
    {"MainDoor", {0, 0, 11.5f}, true, SafeMode::Locked},  // the final key opens it
};

class HouseTest : public GameTest {
 protected:
  void SetUp() override {
    std::string err;
    house = engine->Spawn(TemplateRef{"House"}, nullptr, &err);
    ASSERT_NE(house, nullptr) << err;
    Frames(1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    physics().SyncTransforms();
  }

  Physics& physics() { return *engine->services().physics; }
  Navigation& nav() { return *engine->services().navigation; }

  // Distance to the first solid (non-trigger, non-door) collider along the ray, or `max`.
  float Clear(Vector3 from, Vector3 dir, float max) {
    RaycastHit hit;
    if (physics().Raycast(from, dir.normalized(), &hit, max, kSolid, QueryTriggers::Ignore)) return hit.distance;
    return max;
  }
  // The solid collider straight below `p` within `depth`, or null.
  Collider* Below(Vector3 p, float depth, float* distance = nullptr) {
    RaycastHit hit;
    if (!physics().Raycast(p, Vector3(0, -1, 0), &hit, depth, kSolid, QueryTriggers::Ignore)) return nullptr;
    if (distance) *distance = hit.distance;
    return hit.collider;
  }
  Vector3 Marker(const char* name) {
    GameObject* o = engine->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->transform().position() : Vector3();
  }
  NavPathStatus Path(Vector3 from, Vector3 to, Vector3* end = nullptr) {
    std::array<Vector3, 64> corners;
    int n = 0;
    NavPathStatus s = nav().CalculatePath(from, to, corners, &n);
    if (end && n > 0) *end = corners[static_cast<std::size_t>(n - 1)];
    return s;
  }

  // A player-sized capsule standing at `feet` that walks `by` in small steps, pressed to the
  // floor; returns where its feet end.
  Vector3 Walk(Vector3 feet, Vector3 by, float height) {
    GameObject& o = Make("Walker" + std::to_string(walkers_++));
    o.transform().SetPosition(feet + Vector3(0, 0.05f, 0));
    auto& cc = o.AddComponent<CharacterController>();
    cc.radius = 0.35f;
    cc.height = height;
    cc.center = Vector3(0, height / 2, 0);
    physics().SyncTransforms();
    const int steps = 100;
    for (int i = 0; i < steps; ++i) cc.Move(by * (1.0f / steps) + Vector3(0, -0.02f, 0));
    Vector3 end = o.transform().position();
    engine->Destroy(o);
    physics().SyncTransforms();
    return end;
  }
  static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)); }

  GameObject* house = nullptr;

 private:
  int walkers_ = 0;
};

TEST_F(HouseTest, NamedObjectsTheGameLooksUpExist) {
  for (const char* name : {"PlayerStart", "TrainDestination", "InhallerDestination", "inhalerEnesthetic", "MainDoor",
                           "ExitPoint", "BasementLamp", "CollapsedFloor"})
    EXPECT_NE(engine->Find(name), nullptr) << name;
  // Doors stay off the navigation mesh, so the clown's path runs through closed doors.
  EXPECT_EQ(engine->Find("MainDoor")->layer(), kDoorLayer);
  // Trigger volumes sit on the layer the clown's sight passes through; elsewhere they would
  // hide the player behind thin air.
  std::vector<Collider*> colliders;
  engine->FindObjectsOfType(colliders);
  for (Collider* c : colliders) {
    if (!c->isTrigger) continue;
    EXPECT_EQ(c->gameObject().layer(), 23) << DescribeObject(c->gameObject());
  }
}

TEST_F(HouseTest, ClownReachesEveryGroundFloorRoomFromItsStart) {
  ASSERT_TRUE(nav().hasMesh());
  Vector3 start;
  ASSERT_TRUE(nav().SamplePosition(kClownStart, 0.3f, &start));
  for (const Room& room : kRooms) {
    Vector3 end;
    NavPathStatus s = Path(start, room.centre, &end);
    if (room.clownReaches) {
      EXPECT_EQ(s, NavPathStatus::Complete) << room.name;
      EXPECT_LT(Vector3::Distance(end, room.centre), 0.3f) << room.name;
    } else {
      EXPECT_NE(s, NavPathStatus::Complete) << room.name;
    }
  }
  // The errand destinations and every idle spot are on the clown's mesh too.
  std::vector<Vector3> spots = {Marker("TrainDestination"), Marker("InhallerDestination")};
  for (GameObject* o : engine->FindPath("House/Spots")->children()) spots.push_back(o->transform().position());
  ASSERT_GE(spots.size(), 7u);
  for (Vector3 p : spots) EXPECT_EQ(Path(start, p), NavPathStatus::Complete) << p.x << " " << p.z;
}

// The clown stops up to 2 m short of an idle point (its stopping distance while wandering). Its
// next point is the farthest from the player, or, when that one is less than 3 m away, the
// point nearest to that one. With every two points more than 2 + 3 m apart the next point is
// never one it already stands within 2 m of, so it never "arrives" without moving and stalls
// (closer points made it stand still for as long as the player did). No such stop lands in a
// doorway either, where it would stand in the door's way.
TEST_F(HouseTest, IdleSpotsAreSpacedAndTheClownNeverRestsInADoorway) {
  const float stopping = 2;
  std::vector<Vector3> idle;
  for (GameObject* o : engine->FindPath("House/Spots")->children())
    if (o->name().rfind("IdleSpot_", 0) == 0) idle.push_back(o->transform().position());
  ASSERT_GE(idle.size(), 4u);
  std::vector<Vector3> from = idle;
  from.push_back(kClownStart);
  for (std::size_t i = 0; i < idle.size(); ++i)
    for (std::size_t j = i + 1; j < idle.size(); ++j)
      EXPECT_GT(Vector3::Distance(idle[i], idle[j]), stopping + 3 + 0.3f) << i << " " << j;
  for (Vector3 a : from)
    for (Vector3 b : idle) {
      if (Vector3::Distance(a, b) < 0.1f) continue;
      std::array<Vector3, 64> corners;
      int n = 0;
      ASSERT_EQ(nav().CalculatePath(a, b, corners, &n), NavPathStatus::Complete);
      // Walk back `stopping` metres along the path from its end.
      float left = stopping;
      Vector3 rest = corners[static_cast<std::size_t>(n - 1)];
      for (int k = n - 1; k > 0 && left > 0; --k) {
        Vector3 p = corners[static_cast<std::size_t>(k)], q = corners[static_cast<std::size_t>(k - 1)];
        float len = Vector3::Distance(p, q);
        rest = len > left ? p + (q - p) * (left / len) : q;
        left -= len;
      }
      for (const Doorway& d : kDoorways) {
        if (!d.door) continue;  // standing in an archway is in nobody's way
        EXPECT_GT(Vector3::Distance(Vector3(rest.x, 0, rest.z), d.centre), 0.9f)
            << "from (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << ") rests in " << d.door;
      }
    }
}

// The clown templates carry their own start and idle points (children of the clown root):
// they must sit on this house's mesh, keep the spacing above and the start must face the
// hallway.
TEST_F(HouseTest, ClownTemplatePointsFitTheHouse) {
  int checked = 0;
  for (const char* name : {"Clown_Ghost", "Clown_Easy", "Clown_Medium", "Clown_Hard"}) {
    if (!std::filesystem::exists(std::filesystem::path(GH_CONTENT_DIR) / "templates" / (std::string(name) + ".json")))
      continue;
    std::string err;
    auto parsed = engine->scenes().Template(name, &err);
    ASSERT_NE(parsed, nullptr) << err;
    const ObjectData& root = parsed->roots.at(0);
    ASSERT_EQ(root.rotation, Vector3()) << name;  // children's positions are then world offsets
    std::vector<Vector3> idle;
    const ObjectData* start = nullptr;
    for (const ObjectData& child : root.children) {
      if (child.name.rfind("IdlePoint", 0) == 0) idle.push_back(root.position + child.position);
      if (child.name == "StartPoint") start = &child;
    }
    ASSERT_NE(start, nullptr) << name;
    EXPECT_GE(idle.size(), 4u) << name;
    Vector3 from = root.position + start->position;
    Vector3 onMesh;
    ASSERT_TRUE(nav().SamplePosition(from, 0.3f, &onMesh)) << name;
    Vector3 forward = Quaternion::Euler(start->rotation.x, start->rotation.y, start->rotation.z) * Vector3(0, 0, 1);
    for (float h = 0.05f; h <= 2.0f; h += 0.15f) EXPECT_GE(Clear(from + Vector3(0, h, 0), forward, 8), 8) << name;
    for (std::size_t i = 0; i < idle.size(); ++i) {
      EXPECT_EQ(Path(onMesh, idle[i]), NavPathStatus::Complete) << name << " idle " << i;
      for (std::size_t j = i + 1; j < idle.size(); ++j)
        EXPECT_GT(Vector3::Distance(idle[i], idle[j]), 5.3f) << name << " idle " << i << " and " << j;
    }
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no clown templates yet";
}

TEST_F(HouseTest, BasementIsOneWalkableFloorUnderTheHatch) {
  Vector3 centre, ladderFoot;
  ASSERT_TRUE(nav().SamplePosition({-3, -3.2f, -1}, 0.3f, &centre));
  ASSERT_TRUE(nav().SamplePosition({0, -3.2f, -4.2f}, 0.5f, &ladderFoot));
  EXPECT_EQ(Path(centre, ladderFoot), NavPathStatus::Complete);
  // Straight down through the hatch: nothing until the basement floor.
  float d = 0;
  ASSERT_NE(Below({0, 1, -5.45f}, 10, &d), nullptr);
  EXPECT_NEAR(1 - d, -3.2f, 0.01f);
  // The climber is held front and back all the way up (the ladder moves him forward as well
  // as up): the backboard to the north, the south wall behind; above the rim, floor ahead.
  for (float y : {-3.0f, -2.0f, -1.0f, -0.3f}) {
    Vector3 climber{0, y, -5.35f};
    EXPECT_LT(Clear(climber, Vector3(0, 0, 1), 2), 0.6f) << y;
    EXPECT_LT(Clear(climber, Vector3(0, 0, -1), 2), 0.6f) << y;
  }
  EXPECT_NE(Below({0, 0.5f, -4.6f}, 0.6f), nullptr);
}

TEST_F(HouseTest, PlayerStartHasTwoMetresOfClearRunnableFloor) {
  GameObject* start = engine->Find("PlayerStart");
  ASSERT_NE(start, nullptr);
  Vector3 p = start->transform().position();
  EXPECT_NEAR(p.y, 0, 0.1f);  // the player template stands on its origin
  EXPECT_FALSE(physics().CheckSphere(p + Vector3(0, 1.0f, 0), 0.9f, kSolid, QueryTriggers::Ignore));
  for (int i = 0; i < 16; ++i) {
    float a = static_cast<float>(i) * 22.5f * mathf::kDeg2Rad;
    Vector3 dir(std::sin(a), 0, std::cos(a));
    for (float h : {0.1f, 0.9f, 1.7f}) EXPECT_GE(Clear(p + Vector3(0, h, 0), dir, 2.0f), 2.0f) << i << " at " << h;
    for (float r : {0.5f, 1.0f, 2.0f}) {
      Collider* floor = Below(p + dir * r + Vector3(0, 0.5f, 0), 1.0f);
      ASSERT_NE(floor, nullptr) << i << " r " << r;
      EXPECT_EQ(floor->gameObject().tag(), "Wood");
    }
  }
}

// The capsule's edge reaches 2 m out in every direction, on level floor.
TEST_F(HouseTest, PlayerWalksTwoMetresEveryWayFromTheStart) {
  Vector3 p = Marker("PlayerStart");
  const float reach = 2.0f - 0.35f - 0.08f;  // less the capsule's radius and skin
  for (int i = 0; i < 16; ++i) {
    float a = static_cast<float>(i) * 22.5f * mathf::kDeg2Rad;
    Vector3 by = Vector3(std::sin(a), 0, std::cos(a)) * reach;
    Vector3 end = Walk(p, by, 1.8f);
    EXPECT_NEAR(Flat(end, p + by), 0, 0.05f) << i;
    EXPECT_NEAR(end.y, 0, 0.1f) << i;
  }
}

TEST_F(HouseTest, ClownStartFacesEightMetresOfOpenFloor) {
  Vector3 forward(0, 0, 1);
  for (float h = 0.05f; h <= 2.0f; h += 0.15f) EXPECT_GE(Clear(kClownStart + Vector3(0, h, 0), forward, 8), 8) << h;
  for (float z = 0; z <= 8; z += 0.25f) {
    float d = 0;
    Collider* floor = Below(kClownStart + forward * z + Vector3(0, 0.5f, 0), 2, &d);
    ASSERT_NE(floor, nullptr) << z;
    EXPECT_NEAR(d, 0.5f, 0.01f) << z;
  }
}

TEST_F(HouseTest, RoomsAreHighEnoughAndFloorsCarryTheirGroundType) {
  for (const Room& room : kRooms) {
    Vector3 above = room.centre + Vector3(0, 0.05f, 0);
    if (std::string(room.name) != "Yard") {
      EXPECT_GE(Clear(above, Vector3(0, 1, 0), 10), 2.6f - 0.05f) << room.name;
    }
    Collider* floor = Below(above, 0.2f);
    ASSERT_NE(floor, nullptr) << room.name;
    EXPECT_EQ(floor->gameObject().tag(), room.ground) << room.name;
  }
}

TEST_F(HouseTest, DoorwaysAreHighAndWideEnoughAndOpen) {
  for (const Doorway& door : kDoorways) {
    Vector3 along = door.wallAlongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
    Vector3 across = door.wallAlongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    Vector3 base = door.centre + Vector3(0, 0.05f, 0);
    const char* name = door.door ? door.door : "archway";
    EXPECT_GE(Clear(base, Vector3(0, 1, 0), 5), 2.1f) << name;
    for (float h : {0.3f, 1.2f, 2.0f}) {
      Vector3 c = base + Vector3(0, h, 0);
      EXPECT_GE(Clear(c, along, 1) + Clear(c, along * -1, 1), 1.3f) << name << " at " << h;
      // Nothing but a door leaf in the opening itself.
      EXPECT_GE(Clear(c - across * 0.5f, across, 1), 1) << name << " at " << h;
    }
  }
}

// Every doorway but the archway holds a hinged door with its lock state; opened, each leaf
// swings clear of the opening onto free floor, and none blocks the clown's view down the hallway.
TEST_F(HouseTest, DoorsCloseEveryDoorwayAndSwingClear) {
  const int doors = 1 << kDoorLayer;
  std::vector<ZUL_NormalDoor*> opened;
  std::vector<const Doorway*> withDoors;
  for (const Doorway& d : kDoorways) {
    if (!d.door) continue;
    withDoors.push_back(&d);
    GameObject* o = engine->Find(d.door);
    ASSERT_NE(o, nullptr) << d.door;
    auto* door = o->GetComponent<ZUL_NormalDoor>();
    ASSERT_NE(door, nullptr) << d.door;
    EXPECT_EQ(o->layer(), kDoorLayer) << d.door;
    EXPECT_EQ(door->TypeOfSafe, d.lock) << d.door;  // a jammed door without boards would be Open by now
    EXPECT_FALSE(door->IsOpen()) << d.door;
    Vector3 across = d.wallAlongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    Vector3 c = d.centre + Vector3(0, 1, 0);
    EXPECT_TRUE(physics().Raycast(c - across * 0.5f, across, 1.0f, doors, QueryTriggers::Ignore)) << d.door;
    door->PerformAction();
    opened.push_back(door);
  }
  EXPECT_EQ(engine->Find("Door_BedKit")->GetComponent<ZUL_NormalDoor>()->barricadesValue, 2);
  Run(1.5f);
  physics().SyncTransforms();
  for (std::size_t i = 0; i < opened.size(); ++i) {
    const Doorway& d = *withDoors[i];
    Vector3 across = d.wallAlongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    Vector3 c = d.centre + Vector3(0, 1, 0);
    EXPECT_FALSE(physics().Raycast(c - across * 0.5f, across, 1.0f, doors, QueryTriggers::Ignore)) << d.door;
    // The open leaf lies on free floor: nothing solid along it, from the hinge out.
    Transform& hinge = opened[i]->transform();
    Vector3 leaf = hinge.right();
    EXPECT_GE(Clear(hinge.position() + Vector3(0, 1, 0) + leaf * 0.15f, leaf, 1.4f), 1.4f) << d.door;
    // Doors open into the rooms, never into the hallway the clown patrols.
    Vector3 tip = hinge.position() + leaf * 1.4f;
    EXPECT_FALSE(std::abs(tip.x) < 1.4f && tip.z > -5.9f && tip.z < 7.9f) << d.door << " opens into the hallway";
  }
  for (float h = 0.05f; h <= 2.0f; h += 0.15f) {
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast(kClownStart + Vector3(0, h, 0), Vector3(0, 0, 1), &hit, 8, kAllLayers,
                                   QueryTriggers::Ignore))
        << h;
  }
}

TEST_F(HouseTest, CrawlspaceIsLowAndTheCollapsedFloorDropHurts) {
  Vector3 inside{-6.5f, -3.15f, -4.5f};
  float up = Clear(inside, Vector3(0, 1, 0), 5);
  EXPECT_GT(up, 1.0f);  // a crouching player (1 m) fits
  EXPECT_LT(up, 1.8f);  // a standing one does not
  // A fall through the collapsed kitchen floor is higher than the 2.5 m that hurts.
  Vector3 hole = Marker("CollapsedFloor");
  float d = 0;
  ASSERT_NE(Below(hole + Vector3(0, 0.5f, 0), 10, &d), nullptr);
  EXPECT_GT(d - 0.5f, 2.5f + 0.5f);
}

// Crouching (1 m) gets the player into the crawlspace and under the bed; standing (1.8 m)
// does not. The wardrobe takes a standing player.
TEST_F(HouseTest, CrouchOnlyPlacesLetACrouchingPlayerIn) {
  struct Case {
    const char* name;
    Vector3 from, to;
    float height;
    bool getsIn;
  };
  const Case cases[] = {
      {"crawlspace crouched", {-4.8f, -3.2f, -4.5f}, {-6.6f, -3.2f, -4.5f}, 1.0f, true},
      {"crawlspace standing", {-4.8f, -3.2f, -4.5f}, {-6.6f, -3.2f, -4.5f}, 1.8f, false},
      {"under the bed crouched", {-6.3f, 0, -3.3f}, {-6.3f, 0, -5.2f}, 1.0f, true},
      {"under the bed standing", {-6.3f, 0, -3.3f}, {-6.3f, 0, -5.2f}, 1.8f, false},
      {"wardrobe standing", {-2.8f, 0, -3.6f}, {-2.8f, 0, -5.4f}, 1.8f, true},
  };
  for (const Case& c : cases) {
    Vector3 end = Walk(c.from, c.to - c.from, c.height);
    if (c.getsIn) {
      EXPECT_LT(Flat(end, c.to), 0.05f) << c.name;
    } else {
      EXPECT_GT(Flat(end, c.to), 0.5f) << c.name;
    }
  }
}

TEST_F(HouseTest, HidingPlacesFitThePlayerButNotTheClown) {
  // Under the bed: crouch height (1 m) fits but the clown's agent (2 m) does not.
  Vector3 underBed{-6.3f, 0.05f, -5.1f};
  float up = Clear(underBed, Vector3(0, 1, 0), 3);
  EXPECT_GT(up, 1.0f);
  EXPECT_LT(up, 2.0f);
  // The wardrobe opens to the room and is at least 1 m wide and deep inside.
  Vector3 inWardrobe{-2.8f, 1, -5.3f};
  EXPECT_GE(Clear(inWardrobe, Vector3(1, 0, 0), 2) + Clear(inWardrobe, Vector3(-1, 0, 0), 2), 1.0f);
  EXPECT_GE(Clear({-2.8f, 1, -5.85f}, Vector3(0, 0, 1), 3), 2.0f);
}

// The player's movement volumes live in their own template beside the house; they have to
// sit on the house's geometry: the ladder in the hatch, the crouch zone under the low ceiling.
TEST_F(HouseTest, MovementVolumesFitTheHouse) {
  if (!std::filesystem::exists(std::filesystem::path(GH_CONTENT_DIR) / "templates" / "HouseMovement.json"))
    GTEST_SKIP() << "no HouseMovement template yet";
  std::string err;
  ASSERT_NE(engine->Spawn(TemplateRef{"HouseMovement"}, nullptr, &err), nullptr) << err;
  Frames(1);
  std::vector<Collider*> colliders;
  engine->FindObjectsOfType(colliders);
  auto volumeAt = [&](const char* tag, Vector3 p) {
    for (Collider* c : colliders)
      if (c->isTrigger && c->gameObject().CompareTag(tag) && c->bounds().Contains(p)) return c;
    return static_cast<Collider*>(nullptr);
  };
  // The ladder runs from the basement floor, through the hatch, to above the hallway floor.
  Collider* ladder = volumeAt("Ladder", {0, -1.5f, -5.45f});
  ASSERT_NE(ladder, nullptr);
  EXPECT_LE(ladder->bounds().min().y, -3.2f + 0.05f);
  EXPECT_GE(ladder->bounds().max().y, 0.5f);
  // The crawlspace keeps the player crouched.
  EXPECT_NE(volumeAt("CrouchZone", {-6.5f, -2.8f, -4.5f}), nullptr);
}

// The house is drawn every frame and feeds physics: keep it to a budget of large boxes, and
// leave the renderer's eight light slots room for the player's flashlight. (Runs of one mesh are
// drawn as one instanced call, so the modelled basement generator and lamp cost the frame's
// walk, not draw calls: the mesh budget allows them.)
TEST_F(HouseTest, StaysWithinItsDrawAndLightBudget) {
  std::vector<MeshRenderer*> meshes;
  std::vector<BoxCollider*> boxes;
  std::vector<Light*> lights;
  engine->FindObjectsOfType(meshes);
  engine->FindObjectsOfType(boxes);
  engine->FindObjectsOfType(lights);
  EXPECT_LE(meshes.size(), 140u);
  EXPECT_LE(boxes.size(), 100u);
  EXPECT_LE(lights.size(), 6u);  // with the player's flashlight and examination light: the renderer's 8
}

// An agent of the clown's size walks from its start into the kitchen, then across the hallway
// into the living room, through the (closed) doors' doorways.
TEST_F(HouseTest, AgentWalksFromTheHallwayIntoTheKitchenAndLivingRoom) {
  GameObject& clown = Make("Walker");
  clown.transform().SetPosition(kClownStart);
  auto& agent = clown.AddComponent<NavMeshAgent>();
  agent.radius = 0.4f;
  agent.speed = 3;
  for (Vector3 target : {Vector3(-4.5f, 0, 3.5f), Vector3(4.5f, 0, 3.5f)}) {
    ASSERT_TRUE(agent.SetDestination(target));
    Run(15);
    Vector3 at = clown.transform().position();
    EXPECT_LT(Vector3::Distance(Vector3(at.x, 0, at.z), target), 0.3f) << target.x;
  }
}

}  // namespace
}  // namespace gh::test
