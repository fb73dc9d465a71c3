// Named messages: to one object, upwards, to an object and its children, and to every active
// object; at most one argument; a missing receiver is an error unless the sender allows it.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using MessagesTest = EngineTest;

// The label starts each line the component logs, so "a" gives "a Hear". It is set only after the
// component has been added, and tests call Take before sending so that lines from the setup do not
// mix with the messages.
Recorder& Listener(GameObject& o, std::string label) {
  auto& r = o.AddComponent<Recorder>();
  r.label = std::move(label);
  return r;
}

TEST_F(MessagesTest, ToOneObjectReachesEveryComponentWithTheMethodDisabledOnesIncluded) {
  GameObject& o = Make("O");
  Listener(o, "a");
  Listener(o, "b").SetEnabled(false);
  o.AddComponent<Counter>();  // has no Hear
  Listener(Make("Elsewhere"), "x");
  Take();
  // Counts the components called: both Recorders, but not the Counter, which lacks the method, nor
  // the Recorder on the other object.
  EXPECT_EQ(engine->SendMessage(o, "Hear"), 2);
  EXPECT_EQ(Take(), (Lines{"a Hear", "b Hear"}));
  EXPECT_EQ(Errors(), Lines{});
}

TEST_F(MessagesTest, AnInactiveObjectGetsNothing) {
  GameObject& parent = Make("P");
  GameObject& o = Make("O", &parent);
  Listener(o, "a");
  Take();
  // Hides first the object itself and then only its parent; an object under an inactive parent is
  // just as deaf.
  for (GameObject* hidden : {&o, &parent}) {
    SCOPED_TRACE(hidden->name());
    hidden->SetActive(false);
    // Throws away whatever the switch itself logged, so that the Take below sees messages only.
    Take();
    EXPECT_EQ(engine->SendMessage(o, "Hear", nullptr, MessageScope::Object, false), 0);
    EXPECT_EQ(engine->Broadcast("Hear"), 0);
    EXPECT_EQ(Take(), Lines{});
    hidden->SetActive(true);
  }
}

TEST_F(MessagesTest, ScopesTable) {
  // Root > Mid > Leaf, Root > Hidden (inactive) > Deep; Other is a separate root.
  GameObject& root = Make("Root");
  GameObject& mid = Make("Mid", &root);
  GameObject& leaf = Make("Leaf", &mid);
  GameObject& hidden = Make("Hidden", &root);
  GameObject& deep = Make("Deep", &hidden);
  GameObject& other = Make("Other");
  for (GameObject* o : {&root, &mid, &leaf, &hidden, &deep, &other}) Listener(*o, o->name());
  // Deep is never switched off itself; it counts as inactive through its parent.
  hidden.SetActive(false);
  Take();
  struct Case {
    const char* name;
    GameObject* target;
    MessageScope scope;
    Lines want;
  };
  // Hidden acts differently by direction. A climb from Deep passes over Deep and Hidden and still
  // reaches Root, while a message sent down from Hidden reaches nobody.
  const Case cases[] = {
      {"object", &mid, MessageScope::Object, {"Mid Hear"}},
      {"upwards from the leaf", &leaf, MessageScope::Upwards, {"Leaf Hear", "Mid Hear", "Root Hear"}},
      {"upwards from the root", &root, MessageScope::Upwards, {"Root Hear"}},
      {"object and children of the root", &root, MessageScope::ObjectAndChildren, {"Root Hear", "Mid Hear", "Leaf Hear"}},
      {"object and children of a leaf", &leaf, MessageScope::ObjectAndChildren, {"Leaf Hear"}},
      // Each object on the way up hears it only while active.
      {"upwards from an inactive object", &deep, MessageScope::Upwards, {"Root Hear"}},
      {"object and children of an inactive object", &hidden, MessageScope::ObjectAndChildren, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int n = engine->SendMessage(*c.target, "Hear", nullptr, c.scope, false);
    EXPECT_EQ(Take(), c.want);
    // Each object carries one Recorder, so the number of calls must equal the number of lines.
    EXPECT_EQ(n, static_cast<int>(c.want.size()));
  }
  // Four of the six objects: Hidden and Deep are left out. The order is depth first, with the
  // roots in the order they were made.
  EXPECT_EQ(engine->Broadcast("Hear"), 4);
  EXPECT_EQ(Take(), (Lines{"Root Hear", "Mid Hear", "Leaf Hear", "Other Hear"}));
}

TEST_F(MessagesTest, ComponentShortcutsUseTheirObject) {
  GameObject& root = Make("Root");
  GameObject& child = Make("Child", &root);
  Listener(root, "Root");
  Recorder& c = Listener(child, "Child");
  Take();
  // The shortcuts start from the object of the component they are called on: Child alone, then
  // Child and its parent, then Root and its children.
  c.SendMessage("Hear");
  EXPECT_EQ(Take(), Lines{"Child Hear"});
  c.SendMessageUpwards("Hear");
  EXPECT_EQ(Take(), (Lines{"Child Hear", "Root Hear"}));
  root.GetComponent<Recorder>()->BroadcastMessage("Hear");
  EXPECT_EQ(Take(), (Lines{"Root Hear", "Child Hear"}));
}

TEST_F(MessagesTest, ArgumentPassing) {
  GameObject& o = Make("O");
  Listener(o, "r");
  Take();
  // Arguments go by pointer, and a null pointer means that the message has none.
  Value five(5);
  EXPECT_EQ(engine->SendMessage(o, "HearNumber", &five), 1);
  EXPECT_EQ(Take(), Lines{"r Hear 5"});
  // An argument to a method without parameters is dropped; the call is made.
  EXPECT_EQ(engine->SendMessage(o, "Hear", &five), 1);
  EXPECT_EQ(Take(), Lines{"r Hear"});
  EXPECT_EQ(Errors(), Lines{});

  // A method that needs an argument and gets none, or a wrong one, is not called.
  Value word("five");
  // The casts give both entries the same type, without which the element type of the list could
  // not be deduced.
  for (const Value* arg : {static_cast<const Value*>(nullptr), static_cast<const Value*>(&word)}) {
    // Empties the log each round, so that the single error below belongs to this argument.
    ClearLog();
    engine->SendMessage(o, "HearNumber", arg);
    EXPECT_EQ(Take(), Lines{});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Recorder.HearNumber"), std::string::npos) << Errors()[0];
  }
}

TEST_F(MessagesTest, AMissingReceiverIsAnErrorOnlyWhenOneIsRequired) {
  GameObject& o = Make("O");
  o.AddComponent<Counter>();
  EXPECT_EQ(engine->SendMessage(o, "Nobody"), 0);
  EXPECT_EQ(Errors(), Lines{"SendMessage Nobody has no receiver!"});
  ClearLog();
  // The final false accepts that nobody listens. Broadcast is given no such flag and logs nothing
  // either when it finds no receiver.
  EXPECT_EQ(engine->SendMessage(o, "Nobody", nullptr, MessageScope::Upwards, false), 0);
  EXPECT_EQ(engine->SendMessage(o, "Nobody", nullptr, MessageScope::ObjectAndChildren, false), 0);
  EXPECT_EQ(engine->Broadcast("Nobody"), 0);
  EXPECT_EQ(log.lines.size(), 0u);
}

TEST_F(MessagesTest, ANameInternedBeforeAClassIsRegisteredStillReachesIt) {
  // The name exists before any class has a method for it, so registering the class has to link the
  // method to the name already interned; otherwise the message would find no receiver.
  registry.Intern("Shout");
  struct Shouter : Component {
    int heard = 0;
    void Shout() { ++heard; }
    static void Reflect(ClassBuilder<Shouter>& c) { c.method<&Shouter::Shout>("Shout"); }
  };
  registry.Register<Shouter>("Shouter");
  GameObject& o = Make("O");
  auto& s = o.AddComponent<Shouter>();
  EXPECT_EQ(engine->SendMessage(o, "Shout"), 1);
  EXPECT_EQ(s.heard, 1);
}

// A broadcast reaches every object active when it starts, each once, whatever its receivers
// create or remove meanwhile; inside and outside a frame.
TEST_F(MessagesTest, BroadcastReachesEachActiveObjectOnceWhileReceiversChangeTheWorld) {
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "outside a frame");
    // The order of creation is the order of the broadcast. Remover comes before Victim, so Victim
    // is doomed before its turn, and Last shows that the walk gets past all the changes.
    GameObject& creator = Make("Creator");
    GameObject& selfRemover = Make("SelfRemover");
    GameObject& remover = Make("Remover");
    GameObject& victim = Make("Victim");
    Listener(Make("Last"), "Last");
    std::vector<Ref<GameObject>> created;
    auto& c = creator.AddComponent<Actor>();
    c.onHear = [&](Actor&) {
      // These objects appear while the broadcast is running. They have listeners, so a "New Hear"
      // line would show that the walk had picked them up.
      for (int i = 0; i < 8; ++i) {
        GameObject& n = Make("New");
        Listener(n, "New");
        created.emplace_back(&n);
      }
    };
    // Destroying its own object does not cut the message short there: the Recorder behind this
    // Actor still hears it. Victim, doomed by another object before its turn, hears nothing.
    selfRemover.AddComponent<Actor>().onHear = [&](Actor& self) { engine->Destroy(self.gameObject()); };
    selfRemover.AddComponent<Recorder>().label = "SelfRemover";  // after the remover, same object
    remover.AddComponent<Actor>().onHear = [&](Actor&) { engine->Destroy(victim); };
    Listener(victim, "Victim");
    Take();

    int receivers = 0;
    if (inFrame) {
      auto& sender = Make("Sender").AddComponent<Actor>();
      sender.onUpdate = [&](Actor& self) {
        receivers = engine->Broadcast("Hear");
        self.onUpdate = nullptr;
      };
      Frames(1);
    } else {
      receivers = engine->Broadcast("Hear");
    }
    Lines heard;
    // Keeps the message lines only; destroying objects logs lines of its own.
    for (const std::string& l : Take())
      if (l.ends_with(" Hear")) heard.push_back(l);
    EXPECT_EQ(heard, (Lines{"SelfRemover Hear", "Last Hear"}));
    // The creator, the self remover's two, the remover, the last (and the sender in a frame).
    EXPECT_EQ(receivers, inFrame ? 6 : 5);
    EXPECT_EQ(engine->FindPath("SelfRemover"), nullptr);
    EXPECT_EQ(engine->FindPath("Victim"), nullptr);
    // A Ref turns false once its object is gone, so this checks that the new objects survived.
    for (auto& r : created) EXPECT_TRUE(r);
    EXPECT_EQ(Errors(), Lines{});
    while (!engine->roots().empty()) engine->Destroy(*engine->roots().front());
    // The second round uses the same names, so it has to start with no objects and an empty log.
    ClearLog();
  }
}

TEST_F(MessagesTest, ABroadcastFromAReceiverOfABroadcast) {
  // The inner broadcast needs its own list of targets; the outer one goes on unharmed.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) objects.push_back(&Make("O" + std::to_string(i)));
  for (GameObject* o : objects) {
    Listener(*o, o->name());
    // Each of the six Actors starts a whole broadcast of its own while the outer one is still
    // walking its targets.
    o->AddComponent<Actor>().onHear = [&](Actor&) { engine->Broadcast("Ping"); };
  }
  // Only O0 gets the component that logs Ping, so each inner broadcast leaves one line and six of
  // them leave six.
  objects[0]->AddComponent<HookProbe>().label = "O0";
  Take();
  // Six objects with two receivers each, a Recorder and an Actor. The inner broadcasts do not add
  // to this count.
  EXPECT_EQ(engine->Broadcast("Hear"), 12);
  Lines heard;
  int pings = 0;
  for (const std::string& l : Take()) {
    if (l.ends_with(" Hear")) heard.push_back(l);
    if (l == "O0 Ping") ++pings;
  }
  EXPECT_EQ(heard, (Lines{"O0 Hear", "O1 Hear", "O2 Hear", "O3 Hear", "O4 Hear", "O5 Hear"}));
  EXPECT_EQ(pings, 6);
}

TEST_F(MessagesTest, ObjectAndChildrenWhileReceiversAddAndRemoveChildren) {
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "outside a frame");
    GameObject& root = Make("Root");
    GameObject& first = Make("First", &root);
    GameObject& second = Make("Second", &root);
    Listener(root, "Root");
    // The first child adds siblings and removes the second child and itself.
    first.AddComponent<Actor>().onHear = [&](Actor& self) {
      // The new children have listeners and join the very parent whose children are being walked;
      // none of them may hear this message.
      for (int i = 0; i < 8; ++i) Listener(Make("Added", &root), "Added");
      engine->Destroy(second);
      engine->Destroy(self.gameObject());
    };
    // Added after the Actor, so it is called when First is already doomed, and its line is still
    // expected. Second is doomed before its turn and stays silent.
    Listener(first, "First");
    Listener(second, "Second");
    Take();
    auto send = [&] { engine->SendMessage(root, "Hear", nullptr, MessageScope::ObjectAndChildren); };
    if (inFrame) {
      auto& sender = Make("Sender").AddComponent<Actor>();
      sender.onUpdate = [&](Actor& self) {
        send();
        self.onUpdate = nullptr;
      };
      Frames(1);
    } else {
      send();
    }
    Lines heard;
    for (const std::string& l : Take())
      if (l.ends_with(" Hear")) heard.push_back(l);
    EXPECT_EQ(heard, (Lines{"Root Hear", "First Hear"}));
    // Ten children less First and Second leaves the eight added ones.
    EXPECT_EQ(root.transform().childCount(), 8u);
    EXPECT_EQ(Errors(), Lines{});
    while (!engine->roots().empty()) engine->Destroy(*engine->roots().front());
    ClearLog();
  }
}

TEST_F(MessagesTest, UpwardsWhileAReceiverRemovesItsParent) {
  GameObject& top = Make("Top");
  GameObject& mid = Make("Mid", &top);
  GameObject& leaf = Make("Leaf", &mid);
  Listener(top, "Top");
  Listener(mid, "Mid");
  leaf.AddComponent<Actor>().onHear = [&](Actor&) { engine->Destroy(mid); };
  Take();
  // Leaf removes its own parent, and itself with it, in the middle of the climb. The climb must
  // still get past Mid to Top, so Mid has to stay in the tree until the message is done.
  engine->SendMessage(leaf, "Hear", nullptr, MessageScope::Upwards);
  // The removal waits for the message to finish; Mid was already doomed when it came up.
  EXPECT_EQ(Take(), (Lines{"Top Hear", "Mid OnDisable", "Mid OnDestroy"}));
  EXPECT_EQ(engine->FindPath("Top/Mid"), nullptr);
}

}  // namespace
}  // namespace gh::test
