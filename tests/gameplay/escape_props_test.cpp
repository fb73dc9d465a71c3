// The props of the escape chain in their test room (content/scenes/PropsTest.json, wired as the
// house wires them): each key item is examined and taken by the player's own raycaster, which
// unlocks its locked lid; opening the lid switches on its errand object. And the toy train:
// still while idle, once round its oval per clip length, the wagons behind the engine, every part
// between the rails of the track it is drawn on.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "src/kit/interact_object.h"
#include "src/kit/normal_door.h"
#include "src/kit/raycast_manager.h"
#include "src/movement/mouse_look.h"
#include "src/platform/animation.h"
#include "src/platform/mesh.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class EscapeProps : public GameTest {
 public:
  void SetUp() override {
    Load("PropsTest");
    player = engine->Find("Player");
    ASSERT_NE(player, nullptr);
    ray = player->GetComponentInChildren<ZUL_RaycastManager>();
    ASSERT_NE(ray, nullptr);
  }

  // Stands the player at `feet` and turns the view at `target`, as the mouse would: the view's
  // own offsets (head bob and the like) are taken out by correcting a few times on what it shows.
  void Aim(Vector3 feet, Vector3 target) {
    player->transform().SetPosition(feet);
    engine->Teleported(*player);
    Frames(2);
    auto* yaw = player->GetComponent<ZUL_MouseLook>();
    auto* pitch = engine->FindPath("Player/MouseLook")->GetComponent<ZUL_MouseLook>();
    auto angles = [](Vector3 d) {
      return std::pair{std::atan2(d.x, d.z) * mathf::kRad2Deg, std::atan2(d.y, std::hypot(d.x, d.z)) * mathf::kRad2Deg};
    };
    for (int i = 0; i < 4; ++i) {
      const auto [wantYaw, wantPitch] = angles(target - ray->transform().parent()->position());
      const auto [haveYaw, havePitch] = angles(ray->transform().forward());
      yaw->rotationX += wantYaw - haveYaw;
      pitch->rotationY += wantPitch - havePitch;
      Frames(2);
    }
  }
  // The middle of an object's box collider, in the world.
  static Vector3 BoxMiddle(const GameObject& o) {
    return o.transform().TransformPoint(o.GetComponent<BoxCollider>()->center);
  }
  const ZUL_InteractObject* Aimed() const { return ray->raycastedObject.get(); }
  void Press(std::string_view button) {
    engine->input().PressButton(button);
    Frames(2);
  }

  GameObject* player = nullptr;
  ZUL_RaycastManager* ray = nullptr;
};

TEST_F(EscapeProps, EachKeyItemIsTakenAndUnlocksTheLidThatSwitchesOnItsErrand) {
  struct Case {
    const char* item;
    const char* lid;
    const char* errand;
    Vector3 itemStand, lidStand;  // where the player stands, about a metre away
  };
  const Case cases[] = {
      {"TRAIN ENGINE", "TrainHatch", "TrainErrand", {0.05f, 0.05f, 1.7f}, {-1.1f, 0.05f, -0.45f}},
      {"POISON", "MedicineBoxLid", "InhalerErrand", {0.55f, 0.05f, 1.65f}, {1.4f, 0.05f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    GameObject* lid = engine->Find(c.lid);
    GameObject* item = engine->Find(c.item);
    GameObject* errand = engine->FindPath(c.errand);
    ASSERT_TRUE(lid && item && errand);
    auto* door = lid->GetComponent<ZUL_NormalDoor>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);
    EXPECT_EQ(lid->layer(), 9);

    // Locked: aimed at, it answers and stays shut.
    Aim(c.lidStand, BoxMiddle(*lid));
    ASSERT_EQ(Aimed(), lid->GetComponent<ZUL_InteractObject>());
    EXPECT_EQ(Aimed()->interactableType, interactType::Door);
    Press("Interact");
    EXPECT_FALSE(door->isOpen);

    // The item's meshes are on its children; its own box is what the ray meets.
    Aim(c.itemStand, BoxMiddle(*item));
    ASSERT_EQ(Aimed(), item->GetComponent<ZUL_InteractObject>());
    Press("View");
    EXPECT_TRUE(modes::ExaminingObject);
    Run(0.5f);
    Press("Interact");
    EXPECT_FALSE(modes::ExaminingObject);
    EXPECT_EQ(engine->Find(c.item), nullptr);
    EXPECT_EQ(door->TypeOfSafe, SafeMode::Open);  // the key is used as it is taken

    Aim(c.lidStand, BoxMiddle(*lid));
    ASSERT_EQ(Aimed(), lid->GetComponent<ZUL_InteractObject>());
    EXPECT_FALSE(errand->activeSelf());
    Press("Interact");
    EXPECT_TRUE(door->isOpen);
    EXPECT_TRUE(errand->activeSelf());
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Distance in the ground plane from `p` to the nearest edge of a mesh's triangles.
float DistanceToEdges(const TriangleMesh& mesh, Vector3 p) {
  float best = 1e9f;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      const Vector3 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[t + e])];
      const Vector3 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[t + (e + 1) % 3])];
      const float ax = p.x - a.x, az = p.z - a.z, bx = b.x - a.x, bz = b.z - a.z;
      const float len = bx * bx + bz * bz;
      const float u = len > 0 ? std::clamp((ax * bx + az * bz) / len, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, std::hypot(ax - u * bx, az - u * bz));
    }
  return best;
}

TEST_F(EscapeProps, TheTrainRunsRoundItsTrackAndStandsStillOnIt) {
  GameObject& train = Obj("ToyTrain");
  auto* animator = train.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // Every mesh of the track reads; the parts must stay between the rails.
  std::vector<MeshRenderer*> track;
  Obj("ToyTrain/Track").GetComponentsInChildren(track);
  ASSERT_EQ(track.size(), 3u);
  TriangleMesh rails;
  for (const MeshRenderer* r : track) {
    TriangleMesh mesh;
    std::string error;
    ASSERT_TRUE(LoadTriangleMesh(engine->contentDir(), r->mesh, mesh, &error)) << error;
    if (r->gameObject().name() == "Rails") rails = mesh;
  }
  ASSERT_FALSE(rails.indices.empty());
  const Transform* parts[] = {&Obj("ToyTrain/Engine").transform(), &Obj("ToyTrain/Wagon1").transform(),
                              &Obj("ToyTrain/Wagon2").transform()};
  // The rails' inner edges lie 34 mm either side of the centre line.
  auto expectOnTrack = [&](const char* when) {
    for (const Transform* part : parts) {
      const float d = DistanceToEdges(rails, part->localPosition());
      EXPECT_GT(d, 0.028f) << part->gameObject().name() << " " << when;
      EXPECT_LT(d, 0.040f) << part->gameObject().name() << " " << when;
    }
  };
  auto pose = [&] {
    std::vector<Vector3> at;
    for (const Transform* part : parts) at.push_back(part->localPosition());
    return at;
  };

  const std::vector<Vector3> rest = pose();
  expectOnTrack("at rest");
  Run(2.0f);
  EXPECT_EQ(pose(), rest);  // idle: nothing moves

  animator->SetBool("Start", true);
  int frames = 0;
  while (pose()[0] == rest[0] && frames++ < 60) Frames(1);
  for (std::size_t i = 0; i < 3; ++i)  // the run starts where the train stood: no jump
    EXPECT_LT(Vector3::Distance(pose()[i], rest[i]), 0.02f) << parts[i]->gameObject().name();
  ASSERT_TRUE(animator->currentState().IsName("Run") || animator->nextState().IsName("Run"));
  const float loop = animator->IsInTransition() ? animator->nextState().length : animator->currentState().length;
  ASSERT_GT(loop, 1.0f);
  const int loopFrames = static_cast<int>(std::lround(loop / kFrame));
  float farthest = 0;
  std::vector<Vector3> before = pose();
  for (int f = 0; f < loopFrames; ++f) {
    Frames(1);
    const std::vector<Vector3> now = pose();
    expectOnTrack("running");
    for (std::size_t i = 0; i < 3; ++i) {
      // Heading along the way it goes.
      const Vector3 step = now[i] - before[i];
      if (step.magnitude() > 1e-4f) {
        EXPECT_GT(Vector3::Dot(step.normalized(), parts[i]->localRotation() * Vector3::forward()), 0.95f)
            << parts[i]->gameObject().name() << " at frame " << f;
      }
      // Each wagon behind the part before it, coupled close.
      if (i == 0) continue;
      const Vector3 gap = now[i - 1] - now[i];
      EXPECT_GT(gap.magnitude(), 0.18f) << parts[i]->gameObject().name() << " at frame " << f;
      EXPECT_LT(gap.magnitude(), 0.30f) << parts[i]->gameObject().name() << " at frame " << f;
      EXPECT_GT(Vector3::Dot(gap.normalized(), parts[i]->localRotation() * Vector3::forward()), 0.8f)
          << parts[i]->gameObject().name() << " at frame " << f;
    }
    farthest = std::max(farthest, Vector3::Distance(now[0], rest[0]));
    before = now;
  }
  EXPECT_GT(farthest, 0.5f);                           // it went round the far side
  EXPECT_LT(Vector3::Distance(pose()[0], rest[0]), 0.03f);  // and came back after one loop

  animator->SetBool("Start", false);
  Run(1.0f);
  const std::vector<Vector3> stopped = pose();
  Run(1.0f);
  EXPECT_EQ(pose(), stopped);
  expectOnTrack("stopped");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gh::test
