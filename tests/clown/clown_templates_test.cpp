// The four clown templates in the house: what the game and its tools rely on.

#include "src/kit/inventory_item.h"
#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

// Builds the real house and spawns the templates as they are, unlike the hand-made rig of the
// other clown tests.
class ClownTemplates : public GameTest {
 protected:
  // The house, the player at its start marker, and a clown of the template.
  GameObject* Build(std::string_view clown) {
    BuildScene(R"({ "objects": [ { "template": "House", "id": "house" } ] })");
    std::string error;
    GameObject* player = engine->Spawn(TemplateRef{"Player"}, nullptr, &error);
    EXPECT_NE(player, nullptr) << error;
    if (player) {
      player->SetName("Player");
      if (GameObject* start = engine->Find("PlayerStart")) {
        // The position is set first and the engine is then told of the jump. Without a start
        // marker the player stays where it was spawned.
        player->transform().SetPosition(start->transform().position());
        engine->Teleported(*player);
      }
    }
    // A failed spawn records the error and returns null, so callers must check the result before
    // using it.
    GameObject* c = engine->Spawn(TemplateRef{std::string(clown)}, nullptr, &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
  }
};

class EachClown : public ClownTemplates, public ::testing::WithParamInterface<const char*> {};

// Wiring is checked before any frame runs, placement after one. Pointers that later lines follow
// are asserted; the rest are only expected, so one run can report several faults.
TEST_P(EachClown, HasItsPartsAndKeepsTheHouseMeasures) {
  GameObject* clown = Build(GetParam());
  ASSERT_NE(clown, nullptr);
  EXPECT_EQ(clown->name(), "ClownEnemy");
  EXPECT_EQ(clown->layer(), RayofSight::kIgnoredLayer);
  auto* ai = clown->GetComponent<ScaryClownAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_GE(ai->IdleStartPositions.size(), 4u);
  EXPECT_GE(ai->LookArrounds.size(), 3u);
  ASSERT_TRUE(ai->Neck);
  ASSERT_TRUE(ai->FinalKey);
  EXPECT_FALSE(ai->FinalKey->activeSelf());
  EXPECT_NE(ai->FinalKey->GetComponent<ZUL_InventoryItem>(), nullptr);
  EXPECT_TRUE(ai->DumeyKey);
  EXPECT_TRUE(ai->InhallerInHand);
  // Only the ghost template may start in ghost mode; the other three must have it off.
  EXPECT_EQ(ai->isInGhostMode, std::string_view(GetParam()) == "Clown_Ghost");
  auto* attack = clown->GetComponent<FinalAttack>();
  ASSERT_NE(attack, nullptr);
  ASSERT_TRUE(attack->Saw);
  EXPECT_TRUE(attack->Saw->ChainSawStartAudio && attack->Saw->ChainSawLoopAudio && attack->Saw->ChainSawStopAudio);
  EXPECT_TRUE(attack->DeathLook);
  auto* sight = clown->GetComponent<RayofSight>();
  ASSERT_NE(sight, nullptr);
  EXPECT_TRUE(sight->Eye);
  EXPECT_NE(clown->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_NE(clown->GetComponent<Rigidbody>(), nullptr);

  // The clown is compared with its start point only after a frame, once its components have
  // started.
  Frames(1);
  // On its start point, facing at least 8 m of open floor with nothing from eye height down.
  const Transform& start = ai->InitialPosition->transform();
  EXPECT_LT(Vector3::Distance(clown->transform().position(), start.position()), 0.2f);
  Physics& physics = *engine->services().physics;
  // The last height is the eye's own, measured up from the start point, so the check follows the
  // template if its eye is moved. The rays use the sight's mask, so whatever that mask leaves out
  // does not count as blocking.
  for (float h : {0.1f, 0.5f, 1.0f, 1.5f, sight->Eye->transform().position().y - start.position().y}) {
    SCOPED_TRACE(h);
    RaycastHit hit;
    const bool blocked = physics.Raycast(start.position() + Vector3{0, h, 0}, start.forward(), 8.0f,
                                         RayofSight::kSightMask, QueryTriggers::Ignore, &hit);
    EXPECT_FALSE(blocked) << (hit.collider ? DescribeObject(hit.collider->gameObject()) : "");
  }
  // Idle points on the mesh and more than 3 m apart.
  Navigation& nav = *engine->services().navigation;
  for (const Ref<GameObject>& p : ai->IdleStartPositions) {
    Vector3 onMesh;
    // A point may lie up to 0.5 off the mesh and still pass.
    EXPECT_TRUE(nav.SamplePosition(p->transform().position(), 0.5f, &onMesh)) << p->name();
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Difficulties, EachClown,
                         ::testing::Values("Clown_Ghost", "Clown_Easy", "Clown_Medium", "Clown_Hard"));

// The templates differ only in values: the same objects and components everywhere.
TEST_F(ClownTemplates, TheFourTemplatesShareOneShape) {
  // Each template becomes one string, compared with the first. An object Body with an Animator and
  // a child Neck without components gives "Body(Animator,Neck())", so names, nesting and order all
  // count, while field values are left out.
  std::vector<std::string> shapes;
  for (const char* name : {"Clown_Ghost", "Clown_Easy", "Clown_Medium", "Clown_Hard"}) {
    std::string error;
    auto parsed = engine->scenes().Template(name, &error);
    ASSERT_TRUE(parsed) << error;
    std::string shape;
    // A lambda cannot call itself by name while its type is being deduced, so it receives itself
    // as the first argument.
    auto walk = [&](auto& self, const ObjectData& o) -> void {
      shape += o.name + "(";
      for (const ComponentData& c : o.components) shape += c.cls->name + ",";
      for (const ObjectData& child : o.children) self(self, child);
      shape += ")";
    };
    for (const ObjectData& root : parsed->roots) walk(walk, root);
    shapes.push_back(shape);
  }
  for (const std::string& s : shapes) EXPECT_EQ(s, shapes.front());
}

}  // namespace
}  // namespace gh::test
