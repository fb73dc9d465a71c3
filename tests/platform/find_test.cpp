// Finding objects by name, path, tag and component type.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Checks the engine's lookups by name, path, tag and component type against one small object tree.
// The FindTest constructor builds that tree with three objects named Lamp, one of them under an
// inactive parent, so a lookup has to choose by order and by active state. Each test gets a fresh
// tree and may switch off or destroy parts of it. Results are compared by address with the
// pointers the fixture keeps. SubCounter adds nothing to Counter and is there to show that a
// search for a base class also returns derived components.
class SubCounter : public Counter {};

class FindTest : public EngineTest {
 protected:
  // House > Hall > Lamp(active), House > Attic(inactive) > Lamp, Box, Yard > Lamp, Gate(tag)
  FindTest() {
    // The second type names the base class; the searches through registry.Get<Counter>() expect to
    // return a SubCounter too.
    registry.Register<SubCounter, Counter>("SubCounter");
    house = &Make("House");
    hall = &Make("Hall", house);
    hallLamp = &Make("Lamp", hall);
    attic = &Make("Attic", house);
    atticLamp = &Make("Lamp", attic);
    box = &Make("Box", attic);
    yard = &Make("Yard");
    yardLamp = &Make("Lamp", yard);
    gate = &Make("Gate", yard);
    // Only Attic itself is switched off. Its Lamp and Box count as inactive through it, and
    // reactivating Attic brings both back.
    attic->SetActive(false);
    for (GameObject* o : {hallLamp, atticLamp, yardLamp}) o->SetTag("Light");
    gate->SetTag("Exit");
  }
  GameObject *house, *hall, *hallLamp, *attic, *atticLamp, *box, *yard, *yardLamp, *gate;
};

TEST_F(FindTest, ByNameFindsTheFirstActiveInSceneOrder) {
  EXPECT_EQ(engine->Find("Lamp"), hallLamp);
  EXPECT_EQ(engine->Find("House"), house);
  EXPECT_EQ(engine->Find("Box"), nullptr) << "under an inactive parent";
  EXPECT_EQ(engine->Find("Attic"), nullptr);
  EXPECT_EQ(engine->Find("Nobody"), nullptr);
  hall->SetActive(false);
  EXPECT_EQ(engine->Find("Lamp"), yardLamp);
  attic->SetActive(true);
  // The Lamp in Attic now wins over the one in Yard, because House and all below it come before
  // Yard in scene order.
  EXPECT_EQ(engine->Find("Lamp"), atticLamp);
}

TEST_F(FindTest, ByNameSkipsObjectsBeingRemoved) {
  auto& a = Make("Finder").AddComponent<Actor>();
  GameObject* found = nullptr;
  a.onUpdate = [&](Actor&) {
    // Destroy inside a frame leaves the object in place until the frame's end, yet Find must skip
    // Hall and its Lamp at once. The Lamp in Attic is inactive, so the one in Yard is left.
    engine->Destroy(*hall);
    found = engine->Find("Lamp");
  };
  Frames(1);
  EXPECT_EQ(found, yardLamp);
}

TEST_F(FindTest, ByPathIncludesInactiveObjects) {
  struct Case {
    const char* path;
    GameObject* want;
  };
  // A path starts at a root and names every level: Hall alone fails because it is not a root, and
  // House/Lamp because Lamp is not a direct child of House.
  const Case cases[] = {
      {"House", house},          {"House/Hall/Lamp", hallLamp}, {"House/Attic", attic},
      {"House/Attic/Lamp", atticLamp}, {"House/Attic/Box", box}, {"Yard/Gate", gate},
      {"Hall", nullptr},         {"House/Lamp", nullptr},       {"House/Hall/Lamp/Bulb", nullptr},
      {"", nullptr},             {"Nobody/Hall", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(engine->FindPath(c.path), c.want);
  }
}

TEST_F(FindTest, ByTagActiveOnly) {
  EXPECT_EQ(engine->FindWithTag("Light"), hallLamp);
  EXPECT_EQ(engine->FindWithTag("Exit"), gate);
  EXPECT_EQ(engine->FindWithTag("Nope"), nullptr);
  EXPECT_TRUE(yardLamp->CompareTag("Light"));
  std::vector<GameObject*> all;
  engine->FindAllWithTag("Light", all);
  EXPECT_EQ(all, (std::vector<GameObject*>{hallLamp, yardLamp}));
}

TEST_F(FindTest, ByComponentType) {
  // The counters are added in the order Box, Gate, Lamp, while scene order is Box, Lamp, Gate. A
  // search that followed creation order would fail the checks below.
  Counter& inAttic = box->AddComponent<Counter>();
  SubCounter& inYard = gate->AddComponent<SubCounter>();
  Counter& onLamp = yardLamp->AddComponent<Counter>();

  EXPECT_EQ(engine->FindObjectOfType<Counter>(), &onLamp) << "scene order, active only";
  EXPECT_EQ(engine->FindObjectOfType<Counter>(true), &inAttic);
  EXPECT_EQ(engine->FindObjectOfType<SubCounter>(), &inYard);
  EXPECT_EQ(engine->FindObjectOfType<Health>(), nullptr);
  EXPECT_EQ(engine->FindComponent(registry.Get<Counter>()), &onLamp);
  EXPECT_EQ(engine->FindComponent(registry.Get<Counter>(), true), &inAttic);
  EXPECT_EQ(engine->FindComponent(registry.Get<SubCounter>()), &inYard);

  std::vector<Counter*> typed;
  engine->FindObjectsOfType(typed);
  EXPECT_EQ(typed, (std::vector<Counter*>{&onLamp, &inYard}));
  typed.clear();
  engine->FindObjectsOfType(typed, true);
  EXPECT_EQ(typed, (std::vector<Counter*>{&inAttic, &onLamp, &inYard}));
  std::vector<Component*> byClass;
  engine->FindComponents(registry.Get<Counter>(), byClass, true);
  EXPECT_EQ(byClass, (std::vector<Component*>{&inAttic, &onLamp, &inYard}));

  // Outside a frame the removal takes effect at once, so the very next search passes over it.
  engine->Destroy(onLamp);
  EXPECT_EQ(engine->FindObjectOfType<Counter>(), &inYard);
}

TEST_F(FindTest, InChildrenAndParents) {
  Counter& inAttic = box->AddComponent<Counter>();
  Counter& onHall = hall->AddComponent<Counter>();
  EXPECT_EQ(house->GetComponentInChildren<Counter>(), &onHall);
  // Attic is inactive itself, so nothing below it is found unless inactive objects are asked for.
  EXPECT_EQ(attic->GetComponentInChildren<Counter>(), nullptr);
  EXPECT_EQ(attic->GetComponentInChildren<Counter>(true), &inAttic);
  std::vector<Counter*> all;
  house->GetComponentsInChildren(all, true);
  // Hall comes before Attic among the children of House, although the counter on Box was added
  // first.
  EXPECT_EQ(all, (std::vector<Counter*>{&onHall, &inAttic}));
  EXPECT_EQ(hallLamp->GetComponentInParent<Counter>(), &onHall);
  EXPECT_EQ(yardLamp->GetComponentInParent<Counter>(), nullptr);
  EXPECT_EQ(box->GetComponent(registry.Get<Counter>()), &inAttic);
}

}  // namespace
}  // namespace gh::test
