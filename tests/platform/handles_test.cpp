// Handles: a Ref tests absent once its target is removed, and never comes back to life.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using HandlesTest = EngineTest;

// Checks when a Ref turns absent: after its target, the target's object or a parent is removed,
// and for good, even if the slot is used again. Removal outside a frame takes effect at once, so
// most checks follow directly on Destroy; inside a frame the target lives on until the frame's
// end. Refs to a base class and Values holding a Ref must follow the same component.
TEST_F(HandlesTest, RefsToAnObjectItsTransformAndItsComponentsGoAbsentOnRemoval) {
  enum class Removed { Object, Parent, Component };
  for (Removed what : {Removed::Object, Removed::Parent, Removed::Component}) {
    SCOPED_TRACE(static_cast<int>(what));
    GameObject& parent = Make("P");
    GameObject& o = Make("O", &parent);
    Counter& counter = o.AddComponent<Counter>();
    Ref<GameObject> object(&o);
    Ref<Transform> transform(&o.transform());
    Ref<Counter> component(&counter);
    Ref<Component> base(component);
    ASSERT_TRUE(object && transform && component && base);
    EXPECT_EQ(transform.get(), &o.transform());
    EXPECT_EQ(base.get(), &counter);

    switch (what) {
      case Removed::Object: engine->Destroy(o); break;
      case Removed::Parent: engine->Destroy(parent); break;
      case Removed::Component: engine->Destroy(counter); break;
    }
    EXPECT_FALSE(component);
    EXPECT_FALSE(base);
    EXPECT_EQ(component.get(), nullptr);
    EXPECT_EQ(component.operator->(), nullptr);
    // Removing the component alone leaves its object and transform alive; the other two cases take
    // them away as well.
    EXPECT_EQ(static_cast<bool>(object), what == Removed::Component);
    EXPECT_EQ(static_cast<bool>(transform), what == Removed::Component);
    // Removing the parent takes O with it, so the two checks below hold in all three cases.
    if (what == Removed::Component) engine->Destroy(parent);
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
  }
}

TEST_F(HandlesTest, ARefStaysPresentUntilTheFrameRemovesItsTarget) {
  GameObject& o = Make("O");
  Ref<GameObject> ref(&o);
  auto& a = Make("A").AddComponent<Actor>();
  bool inUpdate = false, inLate = false;
  a.onUpdate = [&](Actor&) {
    // Destroy during Update only marks the object. The Ref still reaches it in LateUpdate and goes
    // absent once Frame has returned.
    engine->Destroy(o);
    inUpdate = static_cast<bool>(ref);
  };
  a.onLateUpdate = [&](Actor&) { inLate = static_cast<bool>(ref); };
  Frames(1);
  EXPECT_TRUE(inUpdate);
  EXPECT_TRUE(inLate);
  EXPECT_FALSE(ref);
}

TEST_F(HandlesTest, AReusedSlotDoesNotResurrectAnOldRef) {
  GameObject& first = Make("First");
  Ref<GameObject> old(&first);
  // Kept only to compare addresses, so the test can tell when a new object gets the same slot.
  Slot* slot = old.slot();
  engine->Destroy(first);

  // Create until the freed slot is handed out again (objects and components share the table).
  GameObject* reuse = nullptr;
  // Objects that land in another slot stay alive and keep it, so each try is handed a different
  // one.
  for (int i = 0; i < 4 && !reuse; ++i) {
    GameObject& n = Make("New");
    if (n.slot() == slot) reuse = &n;
  }
  ASSERT_NE(reuse, nullptr) << "the freed slot was not reused";
  Ref<GameObject> fresh(reuse);
  EXPECT_FALSE(old);
  EXPECT_TRUE(fresh);
  // Both Refs name the same slot, so comparing slots alone would wrongly make them equal.
  EXPECT_FALSE(old == fresh);
  EXPECT_EQ(old.get(), nullptr);

  // A component in a reused slot is not reached by a Ref to the component that held it before.
  Counter& c1 = reuse->AddComponent<Counter>();
  Ref<Counter> oldComponent(&c1);
  Slot* cslot = oldComponent.slot();
  engine->Destroy(c1);
  Counter* c2 = nullptr;
  for (int i = 0; i < 4 && !c2; ++i) {
    Counter& n = reuse->AddComponent<Counter>();
    if (n.slot() == cslot) c2 = &n;
  }
  ASSERT_NE(c2, nullptr);
  EXPECT_FALSE(oldComponent);
  EXPECT_TRUE(Ref<Counter>(c2));
}

TEST_F(HandlesTest, DefaultAndNullRefsAreAbsentAndEqual) {
  Ref<GameObject> a, b(nullptr);
  // The cast gives the null pointer a component type, which covers construction from a typed
  // pointer as well as from a plain nullptr.
  Ref<Counter> c(static_cast<Counter*>(nullptr));
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  EXPECT_TRUE(a == b);

  GameObject& o = Make("O");
  Ref<GameObject> r1(&o), r2(&o);
  EXPECT_TRUE(r1 == r2);
  EXPECT_FALSE(r1 == a);
  engine->Destroy(o);
  EXPECT_TRUE(r1 == a) << "a removed target compares equal to absent";
}

TEST_F(HandlesTest, UpcastRefToABaseComponentNamesTheSameComponent) {
  GameObject& o = Make("O");
  Counter& counter = o.AddComponent<Counter>();
  Ref<Counter> derived(&counter);
  Ref<Component> base = derived;
  EXPECT_EQ(base.get(), static_cast<Component*>(&counter));
  EXPECT_EQ(&base->gameObject(), &o);
  // And back through a Value, as reflection carries it.
  Value v(base);
  ASSERT_NE(v.as<Ref<Component>>(), nullptr);
  // For a Ref to a component, object() gives the game object that the component sits on.
  EXPECT_EQ(v.object(), &o);
  engine->Destroy(counter);
  EXPECT_FALSE(base);
  // The game object is still alive here; the Value reports null because the component it names is
  // gone.
  EXPECT_EQ(v.object(), nullptr);
}

}  // namespace
}  // namespace gh::test
