// Reflection: every field kind of Counter read and written through its class table, private
// and static fields, the `enabled` property, and methods called by name.

#include <limits>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Checks that a component's members can be reached by name through its class table and handled as
// Value. Find looks a field up and pairs it with the pointer its accessors expect; Set and Get
// build on it, and Call does the same for methods. The string that Set and Call return is the
// error, so an empty one means success. The tables of cases run in order on one Counter, which
// keeps its state from row to row. LoudCounter adds a little on top of Counter so that lookups
// have a base class to fall back on.
class LoudCounter : public Counter {
 public:
  int shouts = 0;
  void Shout() { ++shouts; }
  // Lists just the members that LoudCounter adds. Those of Counter are reached through the base
  // named at registration.
  static void Reflect(ClassBuilder<LoudCounter>& c) {
    c.field<&LoudCounter::shouts>("shouts").method<&LoudCounter::Shout>("Shout");
  }
};

class ReflectionTest : public EngineTest {
 protected:
  // Runs before a test body adds a LoudCounter. The second type argument names the base, and the
  // inherited lookups and the IsA checks rest on it.
  ReflectionTest() { registry.Register<LoudCounter, Counter>("LoudCounter"); }

  // A field with the pointer to hand to its accessors. Both are null for an unknown name, so field
  // has to be tested before either is used.
  struct Access {
    const FieldInfo* field = nullptr;
    void* instance = nullptr;
  };
  // FindField reports in owner which class declares the field. The accessors take a void*, which
  // the language cannot adjust between base and derived, so owner->instance turns the Component
  // into a pointer to that class first. For "count" on a LoudCounter, the owner is Counter. owner
  // is read only when a field was found.
  static Access Find(Component& c, std::string_view name) {
    const ClassInfo* owner = nullptr;
    const FieldInfo* f = c.classInfo().FindField(name, &owner);
    return {f, f ? owner->instance(&c) : nullptr};
  }
  // A field with an address is written in place by its type. One without an address, such as
  // enabled, goes through its setter, and one with neither is answered with "read-only".
  static std::string Set(Component& c, std::string_view name, const Value& v) {
    Access a = Find(c, name);
    if (!a.field) return "no such field";
    if (a.field->address) return a.field->type->set(a.field->address(a.instance), v);
    if (a.field->setter) return a.field->setter(a.instance, v);
    return "read-only";
  }
  // An unknown name comes back as the text value "no such field", not as a null. A field without
  // an address must have a getter, since it is called untested.
  static Value Get(Component& c, std::string_view name) {
    Access a = Find(c, name);
    if (!a.field) return Value("no such field");
    if (a.field->address) return a.field->type->get(a.field->address(a.instance));
    return a.field->getter(a.instance);
  }
  // The method runs on the pointer of the class that declares it, as with fields. The return value
  // goes to result, which callers leave null when they do not want it.
  static std::string Call(Component& c, std::string_view method, std::vector<Value> args, Value* result = nullptr) {
    const ClassInfo* owner = nullptr;
    const MethodInfo* m = c.classInfo().FindMethod(method, &owner);
    if (!m) return "no such method";
    return m->invoke(owner->instance(&c), args, result);
  }
};

// Each row is written with Set and read back with Get as text, so both directions are covered. The
// null rows follow rows that set the same reference, which makes the clearing visible.
TEST_F(ReflectionTest, EveryFieldKindIsWrittenAndReadBack) {
  GameObject& board = Make("Board");
  Counter& counter = board.AddComponent<Counter>();
  GameObject& other = Make("Other");
  Counter& otherCounter = other.AddComponent<Counter>();
  struct Case {
    const char* field;
    Value write;
    std::string read;  // ToString of the value read back
  };
  // Many rows write a type other than the field's own. 6.0 fits the int count because it has no
  // fraction, Vector2(4, 5) gains a zero z, and mode takes a name, an EnumValue or a number, where
  // 0 reads back as Idle. A component given to target stores its object, and an object given to
  // peer stores its Counter. The smallest int is spelled -2147483647 - 1 because the literal
  // 2147483648 does not fit an int.
  const std::vector<Case> cases = {
      {"count", Value(5), "5"},
      {"count", Value(6.0), "6"},
      {"count", Value(-2147483647 - 1), "-2147483648"},
      {"value", Value(2.5), "2.5"},
      {"value", Value(3), "3"},
      {"flag", Value(true), "True"},
      {"text", Value("hi there"), "hi there"},
      {"offset", Value(Vector3(1, 2, 3)), "(1, 2, 3)"},
      {"offset", Value(Vector2(4, 5)), "(4, 5, 0)"},
      {"tint", Value(Color(1, 0.5f, 0, 1)), "RGBA(1, 0.5, 0, 1)"},
      {"mode", Value("Done"), "Done"},
      {"mode", Value(EnumValue{&EnumTraits<ProbeMode>::Info(), 1}), "Busy"},
      {"mode", Value(0), "Idle"},
      {"target", Value(Ref<GameObject>(&other)), "@Other"},
      {"target", Value(Ref<Component>(&otherCounter)), "@Other"},
      {"target", Value(), "null"},
      {"anchor", Value(Ref<GameObject>(&other)), "@Other"},
      {"anchor", Value(), "null"},
      {"peer", Value(Ref<Component>(&otherCounter)), "@Other (Counter)"},
      {"peer", Value(Ref<GameObject>(&other)), "@Other (Counter)"},
      {"peer", Value(), "null"},
      {"spawnTemplate", Value("Crate"), "Crate"},
      {"spawnTemplate", Value(), ""},
      {"enabled", Value(false), "False"},
      {"enabled", Value(true), "True"},
  };
  for (const Case& c : cases) {
    // The trace holds the value too, since count, mode or peer have several rows and the field
    // name alone would not tell which one failed.
    SCOPED_TRACE(std::string(c.field) + " <- " + ToString(c.write));
    EXPECT_EQ(Set(counter, c.field, c.write), "");
    EXPECT_EQ(ToString(Get(counter, c.field)), c.read);
  }
  // The last anchor and peer rows wrote null, so both start empty here. The pointers are compared
  // because the text cannot settle it: "@Other" is printed for an object in target and for a
  // transform in anchor alike.
  EXPECT_EQ(counter.anchor.get(), nullptr);
  Set(counter, "anchor", Value(Ref<GameObject>(&other)));
  EXPECT_EQ(counter.anchor.get(), &other.transform());
  EXPECT_EQ(counter.peer.get(), nullptr);
  Set(counter, "peer", Value(Ref<GameObject>(&other)));
  EXPECT_EQ(counter.peer.get(), &otherCounter);
}

// A refused write must do two things: return an error that contains the given part, and leave the
// field reading as it did before.
TEST_F(ReflectionTest, WrongValuesAreRefusedAndLeaveTheField) {
  GameObject& board = Make("Board");
  Counter& counter = board.AddComponent<Counter>();
  GameObject& probeOnly = Make("ProbeOnly");
  HookProbe& probe = probeOnly.AddComponent<HookProbe>();
  // These references start out set, so that a refused write which cleared them would show up as a
  // change to null.
  counter.peer = &counter;
  counter.target = &board;
  struct Case {
    const char* field;
    Value write;
    std::string error;  // a part of the error
  };
  // 1e12 is whole but above the largest int, 2147483647, so it has an error of its own, while 2.5
  // and NaN are not whole numbers at all. Numbers and bools do not stand in for each other in
  // either direction. The probe is a component that does not fit peer, so peer refuses it directly
  // and also through the object that carries it.
  const std::vector<Case> cases = {
      {"count", Value("x"), "expected int"},
      {"count", Value(2.5), "expected int"},
      {"count", Value(1e12), "out of the int range"},
      {"count", Value(std::numeric_limits<double>::quiet_NaN()), "expected int"},
      {"count", Value(true), "expected int"},
      {"value", Value("x"), "expected float"},
      {"value", Value(true), "expected float"},
      {"flag", Value(1), "expected bool"},
      {"text", Value(5), "expected string"},
      {"offset", Value(1), "expected vector"},
      {"tint", Value("red"), "expected color"},
      {"mode", Value("Nope"), "'Nope' is not a value of ProbeMode"},
      {"mode", Value(7), "7 is not a value of ProbeMode"},
      {"target", Value(5), "expected object reference"},
      {"anchor", Value("Board"), "expected transform reference"},
      {"peer", Value(Ref<Component>(&probe)), "component HookProbe does not fit"},
      {"peer", Value(Ref<GameObject>(&probeOnly)), "object ProbeOnly has no component that fits"},
      {"peer", Value("Board"), "expected component"},
      {"spawnTemplate", Value(3), "expected template name"},
      {"enabled", Value(1), "expected bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + ToString(c.write));
    // Taken afresh for each row, so a row is judged by its own write and not by what earlier rows
    // did.
    std::string before = ToString(Get(counter, c.field));
    std::string err = Set(counter, c.field, c.write);
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(ToString(Get(counter, c.field)), before);
  }
}

// Works on the type descriptions directly, without Set and Get. A list's type resizes it and gives
// the address of an element, and the element's type reads or writes at that address. A record adds
// a table of its own fields, found by name.
TEST_F(ReflectionTest, ListsAndRecordsThroughTheirTypeDescriptions) {
  GameObject& board = Make("Board");
  Counter& counter = board.AddComponent<Counter>();
  GameObject& a = Make("A");
  GameObject& b = Make("B");

  Access numbers = Find(counter, "numbers");
  ASSERT_EQ(numbers.field->type->kind, TypeKind::List);
  const TypeDesc& list = *numbers.field->type;
  // The address of the vector member itself, not of its elements, so it stays good when the list
  // is resized.
  void* p = numbers.field->address(numbers.instance);
  list.resize(p, 3);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list.element->set(list.at(p, i), Value(int(i) * 10)), "");
  EXPECT_EQ(counter.numbers, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(list.size(p), 3u);
  EXPECT_NE(list.element->set(list.at(p, 0), Value("x")), "");
  // Cutting to one element keeps the front. The remaining 0 also proves that the refused "x" did
  // not touch it.
  list.resize(p, 1);
  EXPECT_EQ(counter.numbers, (std::vector<int>{0}));

  Access targets = Find(counter, "targets");
  void* tp = targets.field->address(targets.instance);
  targets.field->type->resize(tp, 2);
  targets.field->type->element->set(targets.field->type->at(tp, 0), Value(Ref<GameObject>(&a)));
  targets.field->type->element->set(targets.field->type->at(tp, 1), Value(Ref<GameObject>(&b)));
  ASSERT_EQ(counter.targets.size(), 2u);
  EXPECT_EQ(counter.targets[0].get(), &a);
  EXPECT_EQ(counter.targets[1].get(), &b);

  Access entries = Find(counter, "entries");
  const TypeDesc& entryList = *entries.field->type;
  // Must stop the test on failure, as structInfo is dereferenced below.
  ASSERT_EQ(entryList.element->kind, TypeKind::Struct);
  void* ep = entries.field->address(entries.instance);
  entryList.resize(ep, 1);
  // Points at an element inside the vector, so it would not outlive a resize that moves the
  // storage. The list keeps its size from here on.
  void* entry = entryList.at(ep, 0);
  const StructInfo& info = *entryList.element->structInfo;
  EXPECT_EQ(info.name, "CounterEntry");
  const FieldInfo* label = info.FindField("label");
  const FieldInfo* amount = info.FindField("amount");
  const FieldInfo* owner = info.FindField("owner");
  ASSERT_TRUE(label && amount && owner);
  EXPECT_EQ(info.FindField("nope"), nullptr);
  // A record's field takes the address of the record, just as a component's field takes the
  // owner's instance.
  EXPECT_EQ(label->type->set(label->address(entry), Value("first")), "");
  EXPECT_EQ(amount->type->set(amount->address(entry), Value(5)), "");
  EXPECT_EQ(owner->type->set(owner->address(entry), Value(Ref<GameObject>(&a))), "");
  ASSERT_EQ(counter.entries.size(), 1u);
  EXPECT_EQ(counter.entries[0].label, "first");
  EXPECT_EQ(counter.entries[0].amount, 5);
  EXPECT_EQ(counter.entries[0].owner.get(), &a);
  EXPECT_EQ(ToString(amount->type->get(amount->address(entry))), "5");
}

// isPublic is a mark on the field and no barrier in the class table: hidden is read as 7 and
// overwritten with 9 although it is not public. Scene files are where such a field is refused.
TEST_F(ReflectionTest, PrivateAndStaticFields) {
  GameObject& board = Make("Board");
  Counter& counter = board.AddComponent<Counter>();
  Access hidden = Find(counter, "hidden");
  ASSERT_NE(hidden.field, nullptr);
  EXPECT_FALSE(hidden.field->isPublic);
  EXPECT_EQ(ToString(Get(counter, "hidden")), "7");
  EXPECT_EQ(Set(counter, "hidden", Value(9)), "");
  EXPECT_EQ(ToString(Get(counter, "hidden")), "9");

  Access instances = Find(counter, "instances");
  ASSERT_NE(instances.field, nullptr);
  EXPECT_TRUE(instances.field->isStatic);
  EXPECT_TRUE(instances.field->isPublic);
  // A static field belongs to no instance, so null is enough to get the address of the class
  // variable.
  EXPECT_EQ(instances.field->address(nullptr), &Counter::instances);
  // Compared with a count taken just before, because a static lives through the whole run and may
  // not start at zero here. The later read goes through the older counter, which shows that the
  // value is shared.
  int before = Counter::instances;
  Make("Another").AddComponent<Counter>();
  EXPECT_EQ(ToString(Get(counter, "instances")), std::to_string(before + 1));
}

// enabled is declared on Component and has no address, so a write has to go through the setter.
// That is what lets it run the hooks: false logs OnDisable and true logs OnEnable, which a plain
// store into memory would not do.
TEST_F(ReflectionTest, EnabledIsReflectedOnEveryBehaviour) {
  GameObject& o = Make("R");
  Recorder& r = o.AddComponent<Recorder>();
  const ClassInfo* owner = nullptr;
  const FieldInfo* enabled = r.classInfo().FindField("enabled", &owner);
  ASSERT_NE(enabled, nullptr);
  EXPECT_EQ(owner, &registry.Get<Component>());
  EXPECT_EQ(enabled->address, nullptr);
  // Empties the log of what adding the Recorder wrote, so the next Take holds only the effect of
  // the write.
  Take();
  EXPECT_EQ(Set(r, "enabled", Value(false)), "");
  EXPECT_FALSE(r.enabled());
  EXPECT_EQ(Take(), Lines{"R OnDisable"});
  EXPECT_EQ(ToString(Get(r, "enabled")), "False");
  EXPECT_EQ(Set(r, "enabled", Value(true)), "");
  EXPECT_EQ(Take(), Lines{"R OnEnable"});
}

// Rows share one counter, and count carries over: Bump gives 1, Add(3) gives 4, Add(2.0) gives 6,
// and later rows leave it at 6. A new or moved row that changes count shifts the expected numbers
// after it.
TEST_F(ReflectionTest, MethodsCalledByNameTable) {
  GameObject& board = Make("Board");
  Counter& counter = board.AddComponent<Counter>();
  struct Case {
    const char* method;
    std::vector<Value> args;
    std::string error;  // empty: the call is made
    int count;          // counter.count afterwards
    std::string result; // ToString of the return value, when there is one
  };
  const std::vector<Case> cases = {
      {"Bump", {}, "", 1, "null"},
      {"Add", {Value(3)}, "", 4, "null"},
      {"Add", {Value(2.0)}, "", 6, "null"},
      {"Twice", {Value(2.5)}, "", 6, "5"},
      {"Twice", {Value(4)}, "", 6, "8"},
      {"SetText", {Value("hey")}, "", 6, "null"},
      {"Bump", {Value(1)}, "takes 0 arguments, given 1", 6, "null"},
      {"Add", {}, "takes 1 argument, given 0", 6, "null"},
      {"Add", {Value(1), Value(2)}, "takes 1 argument, given 2", 6, "null"},
      {"Add", {Value("x")}, "expected int", 6, "null"},
      {"Add", {Value(1.5)}, "expected int", 6, "null"},
      {"Twice", {Value(true)}, "expected float", 6, "null"},
      {"SetText", {Value(7)}, "expected string", 6, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // New for each row, so "null" is expected both from a call that returns nothing and from a
    // refused one.
    Value result;
    std::string err = Call(counter, c.method, c.args, &result);
    if (c.error.empty()) EXPECT_EQ(err, "");
    else EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(counter.count, c.count);
    EXPECT_EQ(ToString(result), c.result);
  }
  // The refused SetText(7) came after "hey", so this also shows that it left the text alone.
  EXPECT_EQ(counter.text, "hey");
  const MethodInfo* add = counter.classInfo().FindMethod("Add");
  ASSERT_NE(add, nullptr);
  ASSERT_EQ(add->params.size(), 1u);
  EXPECT_EQ(add->params[0]->kind, TypeKind::Int);
  EXPECT_EQ(counter.classInfo().FindMethod("Nope"), nullptr);
}

// Lookups start at LoudCounter and reach Counter's members through the base, with owner naming
// Counter. The numbers mix both classes: count is set to 3 and bumped to 4, shouts is set to 2 and
// raised to 3.
TEST_F(ReflectionTest, ADerivedClassReachesItsBaseMembers) {
  GameObject& o = Make("Loud");
  auto& loud = o.AddComponent<LoudCounter>();
  const ClassInfo& cls = loud.classInfo();
  EXPECT_EQ(cls.name, "LoudCounter");
  EXPECT_TRUE(cls.IsA(registry.Get<Counter>()));
  EXPECT_TRUE(cls.IsA(registry.Get<Component>()));
  EXPECT_FALSE(registry.Get<Counter>().IsA(cls));
  const ClassInfo* owner = nullptr;
  ASSERT_NE(cls.FindField("count", &owner), nullptr);
  EXPECT_EQ(owner, &registry.Get<Counter>());
  EXPECT_EQ(Set(loud, "count", Value(3)), "");
  EXPECT_EQ(Set(loud, "shouts", Value(2)), "");
  EXPECT_EQ(Call(loud, "Bump", {}), "");
  EXPECT_EQ(Call(loud, "Shout", {}), "");
  EXPECT_EQ(loud.count, 4);
  EXPECT_EQ(loud.shouts, 3);
  // A message finds the inherited Bump as well and takes count from 4 to 5.
  EXPECT_EQ(engine->SendMessage(o, "Bump"), 1);
  EXPECT_EQ(loud.count, 5);
}

// Whichever way a class is found, the result is the same ClassInfo object. The owner checks in the
// other tests compare addresses and depend on this.
TEST_F(ReflectionTest, RegistryFindsClassesByNameAndType) {
  EXPECT_EQ(registry.Find("Counter"), &registry.Get<Counter>());
  EXPECT_EQ(registry.Find(typeid(Counter)), &registry.Get<Counter>());
  EXPECT_EQ(registry.Find("Nope"), nullptr);
  EXPECT_NE(registry.Get<Counter>().create, nullptr);
  EXPECT_EQ(registry.Find("Transform"), nullptr) << "the pseudo classes cannot be created as components";
}

TEST_F(ReflectionTest, TransformAndObjectPseudoClasses) {
  GameObject& o = Make("O");
  // The pseudo classes are not looked up through a component. Their accessors take the address of
  // the transform or the object itself as the instance.
  const ClassInfo& t = registry.transformClass();
  EXPECT_EQ(t.FindField("position")->setter(&o.transform(), Value(Vector3(1, 2, 3))), "");
  EXPECT_EQ(o.transform().position(), Vector3(1, 2, 3));
  // O was made without a parent, so its local position equals the world position just written.
  EXPECT_EQ(ToString(t.FindField("localPosition")->getter(&o.transform())), "(1, 2, 3)");
  // A missing setter marks a property that can only be read.
  EXPECT_EQ(t.FindField("lossyScale")->setter, nullptr);
  EXPECT_NE(t.FindField("eulerAngles")->setter(&o.transform(), Value("x")), "");

  const ClassInfo& obj = registry.objectClass();
  EXPECT_EQ(obj.FindField("activeSelf")->setter(&o, Value(false)), "");
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(ToString(obj.FindField("activeInHierarchy")->getter(&o)), "False");
  EXPECT_EQ(obj.FindField("tag")->setter(&o, Value("Player")), "");
  EXPECT_TRUE(o.CompareTag("Player"));
}

}  // namespace
}  // namespace gh::test
