// The retained interface (layout, draw list, controls, events, the event system) and the
// immediate-mode pass with its headless and Dear ImGui backends.

#include <cmath>
#include <limits>

#include "src/platform/backends/imgui/imgui_immediate.h"
#include "src/platform/immediate.h"
#include "src/platform/ui.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Hears drop-down, slider and toggle changes.
class Listener : public Component {
 public:
  // Calls are kept in arrival order, so a test can check how often a handler ran as well as what
  // it was given.
  std::vector<int> indices;
  std::vector<float> values;
  void OnIndex(int i) { indices.push_back(i); }
  void OnValue(float v) { values.push_back(v); }
  // The reference may be empty, which is logged as "none". The result goes to the log, where the
  // test looks for it.
  void Pick(Ref<GameObject> o) { engine().Log("picked " + (o ? o->name() : std::string("none"))); }
  static void Reflect(ClassBuilder<Listener>& c) {
    // Scene files name these methods as strings, and a call can only be matched to a method
    // registered here under that name.
    c.method<&Listener::OnIndex>("OnIndex").method<&Listener::OnValue>("OnValue").method<&Listener::Pick>("Pick");
  }
};

// Draws from its OnGUI hook through the immediate-mode service.
class GuiProbe : public Component {
 public:
  std::function<void(ImmediateInterface&)> draw;
  void OnGUI() override {
    // An empty function makes the hook do nothing, and the ImGui test uses that to get an empty
    // pass. The service pointer is followed only when a function is set, so a test has to create
    // its backend before it runs such a frame.
    if (draw) draw(*engine().services().immediate);
  }
};

// Fixture for the interface tests: it registers the component classes, puts an Interface with a
// fixed 800 x 600 screen on the engine, and builds scenes from JSON pieces. Tests feed in input,
// run frames, then look at the components, the Board's counters or the draw list.
class UiTest : public EngineTest {
 public:
  UiTest() {
    // Registration has to come before any scene is built, because scene files refer to component
    // classes by the names given here.
    RegisterInterfaceComponents(registry);
    registry.Register<Listener>("Listener");
    registry.Register<GuiProbe>("GuiProbe");
    ui = std::make_unique<Interface>(*engine);
    // Coordinates throughout the tests rest on this size: the centre is (400, 300) and y grows
    // upwards.
    ui->SetScreenSize(800, 600);
  }
  ~UiTest() override {
    // Both objects were built on the engine, which belongs to the base fixture, so they are
    // released here before the base is torn down. The immediate-mode backend goes first, the
    // reverse of the order in which they were made.
    immediate.reset();
    ui.reset();
  }

  // One canvas of 800 x 600 with the given objects inside.
  std::vector<GameObject*> Canvas(const std::string& children, const std::string& more = "") {
    // The children are pasted into the array as they come, so callers join several controls with a
    // comma. Board lies outside the canvas and carries the id "board", through which the scene
    // calls in the tests reach its Counter and Listener.
    return BuildScene(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + R"(]},
      {"name": "Board", "id": "board", "components": [{"type": "Counter"}, {"type": "Listener"}]})" +
                      more + "]}");
  }
  GameObject& Obj(std::string_view path) {
    // A wrong path throws, which fails the test with the path in the message instead of following
    // a null pointer. Tests that expect a missing object call FindPath themselves.
    GameObject* o = engine->FindPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  void Clear() {
    // The roots are copied first, so that destroying them cannot disturb the list being walked.
    std::vector<GameObject*> roots(engine->roots().begin(), engine->roots().end());
    for (GameObject* r : roots) engine->Destroy(*r);
  }
  // Looked up on each call, because tests that clear and rebuild the scene in a loop get a new
  // Board every time. A reference kept across Clear would dangle.
  Counter& Board() { return *engine->Find("Board")->GetComponent<Counter>(); }
  Listener& Heard() { return *engine->Find("Board")->GetComponent<Listener>(); }
  const UiDrawItem* DrawnBy(std::string_view path, UiDrawItem::Kind kind) {
    // Finds the first matching item in draw order, or null when the object drew nothing of that
    // kind. The pointer leads into the draw list, so it should be used before further frames are
    // run.
    std::uint64_t id = Obj(path).id();
    for (const UiDrawItem& it : ui->drawList())
      if (it.object == id && it.kind == kind) return &it;
    return nullptr;
  }

  std::unique_ptr<Interface> ui;
  std::unique_ptr<ImmediateInterface> immediate;
};

// A control of 200 x 100 at the canvas centre, unless placed otherwise.
std::string Control(const std::string& name, const std::string& components, const std::string& rect = "",
                    const std::string& children = "") {
  // A given rect replaces the default completely, size included. With only the default size the
  // control covers x 300 to 500 and y 250 to 350.
  std::string r = rect.empty() ? R"("sizeDelta": [200, 100])" : rect;
  // The name doubles as the id, so other parts of the scene can refer to a control by its name.
  // The comma before the extra components is added here, so callers pass them without a leading
  // one.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "components": [{"type": "RectTransform", "fields": {)" +
         r + "}}" + (components.empty() ? "" : ", " + components) + R"(], "children": [)" + children + "]}";
}

// Two components in one string, ready to be placed after the RectTransform. Each click that gets
// through adds one to Board's count, which is how the tests count clicks.
const std::string kBump = R"({"type": "Button", "fields": {"onClick": [
    {"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}}, {"type": "Image"})";

// ---------------------------------------------------------------------------------------------
// Clamped values

TEST_F(UiTest, CanvasGroupAlphaStaysWithinZeroAndOneOnEveryWrite) {
  Canvas(Control("Panel", R"({"type": "CanvasGroup", "fields": {"alpha": 3}})"));
  auto& group = *Obj("Canvas/Panel").GetComponent<CanvasGroup>();
  EXPECT_EQ(group.alpha(), 1) << "a scene file goes through the clamp";

  const FieldInfo* field = registry.Get<CanvasGroup>().FindField("alpha");
  struct Case {
    // The NaN row leans on the row before it. Infinity is first clamped to 1 by the code write,
    // then alpha is set to 0.5, and the reflected infinity is refused, so 0.5 is what NaN finds
    // and has to leave alone.
    float write, expected;
  } cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {std::numeric_limits<float>::infinity(), 1},
               {std::numeric_limits<float>::quiet_NaN(), 0.5f} /* refused: keeps the last, 0.5 */, {0, 0}};
  for (const Case& c : cases) {
    group.SetAlpha(c.write);
    EXPECT_EQ(group.alpha(), c.expected) << "code write " << c.write;
    // Back to a known value between the two writes, so that a refused reflected write shows up as
    // 0.5 and not as a leftover of the code write.
    group.SetAlpha(0.5f);
    // A reflected write (a script's set) of a value that is no finite float is refused whole.
    const bool finite = std::isfinite(c.write);
    // The setter returns an empty string on success and an error text otherwise. Code writes and
    // reflected writes differ on infinity: the first clamps it, the second refuses it.
    EXPECT_EQ(field->setter(&group, Value(c.write)) == "", finite) << "reflected write " << c.write;
    EXPECT_EQ(field->getter(&group).number(), finite ? c.expected : 0.5f) << "reflected write " << c.write;
  }
  // A copy keeps the value.
  group.SetAlpha(0.4f);
  // The source holds 0.4, which is neither the scene file's 3 clamped to 1 nor a limit, so the
  // copy can only have got it from the live component.
  GameObject& copy = engine->Instantiate(Obj("Canvas/Panel"), &Obj("Canvas"));
  EXPECT_FLOAT_EQ(copy.GetComponent<CanvasGroup>()->alpha(), 0.4f);
}

// One write comes from the scene file and one from code, each past a different end: -2 stops at 0
// and 1.25 stops at 1.
TEST_F(UiTest, ImageFillAmountIsClamped) {
  Canvas(Control("Bar", R"({"type": "Image", "fields": {"type": "Filled", "fillAmount": -2}})"));
  auto& image = *Obj("Canvas/Bar").GetComponent<Image>();
  EXPECT_EQ(image.fillAmount(), 0);
  image.SetFillAmount(1.25f);
  EXPECT_EQ(image.fillAmount(), 1);
}

// The slider here is a bare object, attached to nothing, so its range and rounding must work
// without an engine. Halves go to the even neighbour, so 2.5 becomes 2 and 1.5 becomes 2 as well,
// where ordinary rounding would turn 2.5 into 3.
TEST_F(UiTest, SliderClampsAndRoundsToWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float write, expected;
  } cases[] = {
      {0, 3, true, 2.7f, 3},    {0, 3, true, 1.2f, 1},  {0, 3, true, 2.5f, 2} /* halves to even */,
      {0, 3, true, 1.5f, 2},    {0, 3, true, 9, 3},     {0, 3, true, -1, 0},
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 7, 1}, {-5, 5, false, -9, -5},
  };
  for (const Case& c : cases) {
    Slider s;
    s.SetMaxValue(c.max);
    s.SetMinValue(c.min);
    s.SetWholeNumbers(c.whole);
    s.SetValueWithoutNotify(c.write);
    EXPECT_EQ(s.value(), c.expected) << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.write;
  }
}

TEST_F(UiTest, SliderAnnouncesChangesOnlyAndReappliesItsRange) {
  Canvas(Control("S", R"({"type": "Slider", "fields": {"maxValue": 10, "value": 4}})"));
  auto& s = *Obj("Canvas/S").GetComponent<Slider>();
  EXPECT_EQ(s.value(), 4) << "range applies before the value, whatever the field order";
  std::vector<float> seen;
  // Of the calls below, two announce. Setting 4 again is no change, 6.5 is one, the quiet write to
  // 2 says nothing, the new maximum pulls 2 down to 1 and says so, and whole numbers leave 1 as it
  // is.
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.SetValue(4);
  s.SetValue(6.5f);
  s.SetValueWithoutNotify(2);
  s.SetMaxValue(1);  // the value follows the new range, announced
  s.SetWholeNumbers(true);
  EXPECT_EQ(seen, (std::vector<float>{6.5f, 1}));
  EXPECT_EQ(s.value(), 1);
  // Writes through reflection (a script's set) announce too, once the slider is awake.
  const FieldInfo* value = registry.Get<Slider>().FindField("value");
  // The value stands at 1 here, so writing 0 is a real change and has to reach the listener.
  EXPECT_EQ(value->setter(&s, Value(0)), "");
  EXPECT_EQ(seen.back(), 0);
}

// Both controls are wired to Bump and both get a value from the file. A count of 0 shows that
// loading stayed silent, and the two value checks show that it still took effect.
TEST_F(UiTest, ASceneFileDoesNotAnnounceTheValuesItSets) {
  Canvas(Control("S", R"({"type": "Slider", "fields": {"maxValue": 3, "value": 2, "wholeNumbers": true,
      "onValueChanged": [{"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}})") + "," +
         Control("D", R"({"type": "Dropdown", "fields": {"options": ["a", "b"], "value": 1,
      "onValueChanged": [{"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}})"));
  EXPECT_EQ(Board().count, 0);
  EXPECT_EQ(Obj("Canvas/S").GetComponent<Slider>()->value(), 2);
  EXPECT_EQ(Obj("Canvas/D").GetComponent<Dropdown>()->value(), 1);
}

TEST_F(UiTest, InputFieldKeepsToItsCharacterLimit) {
  Canvas(Control("Field", R"({"type": "InputField", "fields": {"textComponent": {"ref": "Label", "component": "Text"}}})",
                 "", Control("Label", R"({"type": "Text"})")));
  auto& field = *Obj("Canvas/Field").GetComponent<InputField>();
  auto& label = *Obj("Canvas/Field/Label").GetComponent<Text>();
  // Zero and negative limits both mean no limit. In the third pair of rows the kept "é€" is two
  // characters but five bytes in UTF-8, so counting bytes would cut inside a character.
  struct Case {
    int limit;
    std::string write, expected;
  } cases[] = {
      {0, "123456", "123456"}, {3, "123456", "123"},     {3, "12", "12"},
      {2, "é€x", "é€"} /* characters, not bytes */,       {-4, "free", "free"},
  };
  for (const Case& c : cases) {
    field.SetCharacterLimit(c.limit);
    field.SetText(c.write);
    EXPECT_EQ(field.text(), c.expected) << "limit " << c.limit;
    EXPECT_EQ(label.text, c.expected) << "shown on the text component";
  }
  // The last row set -4, so a negative limit is stored as 0. The keypad steps below depend on that
  // kind of start, since they raise the limit by one from whatever it reads.
  EXPECT_EQ(field.characterLimit(), 0);
  field.SetText("98765");
  field.SetCharacterLimit(2);  // a shorter limit cuts what is there
  EXPECT_EQ(field.text(), "98");
  // The keypad's way: raise the limit by one, then append a digit.
  field.SetCharacterLimit(0);
  field.SetText("");
  // The limit has to be raised before the digit is appended, or the digit is cut off. It goes from
  // 0 (no limit) to 1, 2 and 3, and stays at 3, so the "9" appended afterwards is dropped.
  for (int digit : {4, 2, 7}) {
    field.SetCharacterLimit(field.characterLimit() + 1);
    field.SetText(field.text() + std::to_string(digit));
  }
  EXPECT_EQ(field.text(), "427");
  field.SetText(field.text() + "9");
  EXPECT_EQ(field.text(), "427");
}

// ---------------------------------------------------------------------------------------------
// Events and bindings

TEST_F(UiTest, AMemberHandlerIsBoundOnceAndRemovable) {
  Canvas(Control("D", R"({"type": "Dropdown", "fields": {"options": ["a", "b", "c"]}})"));
  auto& dd = *Obj("Canvas/D").GetComponent<Dropdown>();
  Listener& heard = Heard();
  // Component and method together identify a binding, so adding the same pair again returns the
  // existing handle and the handler still runs once per change.
  ListenerHandle first = dd.onValueChanged.AddListener<&Listener::OnIndex>(heard);
  ListenerHandle again = dd.onValueChanged.AddListener<&Listener::OnIndex>(heard);
  EXPECT_EQ(first, again);
  EXPECT_EQ(dd.onValueChanged.listenerCount(), 1u);
  dd.SetValue(2);
  EXPECT_EQ(heard.indices, std::vector<int>{2});

  // The language drop-down's way: remove, then add, on every activation.
  for (int i = 0; i < 3; ++i) {
    dd.onValueChanged.RemoveListener<&Listener::OnIndex>(heard);
    dd.onValueChanged.AddListener<&Listener::OnIndex>(heard);
  }
  // Three rounds of removing and adding must leave one binding. Leftovers would record the 1 more
  // than once.
  dd.SetValue(1);
  EXPECT_EQ(heard.indices, (std::vector<int>{2, 1}));

  // The result tells whether a binding was there to remove: true the first time, false the second,
  // when nothing is left.
  EXPECT_TRUE(dd.onValueChanged.RemoveListener<&Listener::OnIndex>(heard));
  EXPECT_FALSE(dd.onValueChanged.RemoveListener<&Listener::OnIndex>(heard));
  dd.SetValue(0);
  EXPECT_EQ(heard.indices, (std::vector<int>{2, 1}));

  // Callables are told apart by their handles.
  int calls = 0;
  // Two lambdas with the same body are separate listeners, unlike a member handler added twice.
  // Both run on the first change, and taking away the first leaves one, so the count goes from 2
  // to 3.
  ListenerHandle a = dd.onValueChanged.AddListener([&](int) { ++calls; });
  ListenerHandle b = dd.onValueChanged.AddListener([&](int) { ++calls; });
  EXPECT_NE(a, b);
  dd.SetValue(1);
  EXPECT_EQ(calls, 2);
  dd.onValueChanged.RemoveListener(a);
  dd.SetValue(2);
  EXPECT_EQ(calls, 3);
  dd.onValueChanged.RemoveAllListeners();
  dd.SetValue(0);
  EXPECT_EQ(calls, 3);
}

TEST_F(UiTest, ListenersMayChangeTheListWhileTheyRunAndGoWithTheirComponent) {
  Canvas(Control("D", R"({"type": "Dropdown", "fields": {"options": ["a", "b", "c"]}})"));
  auto& dd = *Obj("Canvas/D").GetComponent<Dropdown>();
  std::vector<std::string> order;
  // The handle is known only after AddListener returns, so it is captured by reference and the
  // lambda reads it once a change arrives.
  ListenerHandle self = 0;
  self = dd.onValueChanged.AddListener([&](int) {
    order.push_back("once");
    // The lambda removes itself and then goes on using what it captured, so the event has to keep
    // a running listener alive until it returns.
    dd.onValueChanged.RemoveListener(self);
    dd.onValueChanged.AddListener([&](int) { order.push_back("late"); });  // from the next change on
  });
  dd.onValueChanged.AddListener([&](int) { order.push_back("second"); });
  // On this change "once" and "second" run, while "late", added during the call, waits. The next
  // change runs "second" and "late", and "once" is gone.
  dd.SetValue(1);
  dd.SetValue(2);
  EXPECT_EQ(order, (std::vector<std::string>{"once", "second", "second", "late"}));

  // The listener's object is destroyed while still bound. The event must forget it without being
  // told, leaving "second" and "late" as the two counted below.
  GameObject& other = Make("Other");
  Listener& gone = other.AddComponent<Listener>();
  dd.onValueChanged.AddListener<&Listener::OnIndex>(gone);
  engine->Destroy(other);
  dd.SetValue(0);  // no call into a removed component
  EXPECT_EQ(dd.onValueChanged.listenerCount(), 2u);
}

TEST_F(UiTest, SceneCallsReachReflectedMethodsWithTheirArgument) {
  Canvas(Control("Add", R"({"type": "Button", "fields": {"onClick": [
             {"target": {"ref": "board"}, "component": "Counter", "method": "Add", "argument": "3"},
             {"target": {"ref": "board"}, "component": "Counter", "method": "Bump"},
             {"target": {"ref": "board"}, "component": "Counter", "method": "SetText", "argument": "pressed"},
             {"target": {"ref": "board"}, "component": "Listener", "method": "Pick", "objectArgument": {"ref": "Add"}}]}})") +
         "," +
         Control("Volume", R"({"type": "Slider", "fields": {"onValueChanged": [
             {"target": {"ref": "board"}, "component": "Listener", "method": "OnValue"},
             {"target": {"ref": "board"}, "component": "Listener", "method": "OnValue", "argument": "0.5"}]}})"));
  // Press runs the click calls at once, with no pointer and no frame. They run in list order: Add
  // with 3 and then Bump make 4.
  Obj("Canvas/Add").GetComponent<Button>()->Press();
  EXPECT_EQ(Board().count, 4);
  EXPECT_EQ(Board().text, "pressed");
  EXPECT_TRUE(log.Contains("picked Add"));
  // A call without a written argument gets the event's own value, here 0.75. A written argument
  // replaces it, so the second call hears 0.5 whatever the slider says.
  Obj("Canvas/Volume").GetComponent<Slider>()->SetValue(0.75f);
  EXPECT_EQ(Heard().values, (std::vector<float>{0.75f, 0.5f})) << "the event's value, then the written one";
  EXPECT_EQ(Errors(), Lines{});
}

// Checks happen when the control wakes, before any press, so a bad call is reported even if nobody
// clicks. Each message gives the call's position in the list, and the four bad entries do not stop
// the fifth from working.
TEST_F(UiTest, BrokenSceneCallsAreReportedWhenTheControlWakes) {
  Canvas(Control("Bad", R"({"type": "Button", "fields": {"onClick": [
             {"target": {"ref": "board"}, "component": "Counter", "method": "Nope"},
             {"target": {"ref": "board"}, "component": "Counter", "method": "Add", "argument": "three"},
             {"target": {"ref": "board"}, "component": "Counter", "method": "Add"},
             {"target": {"ref": "board"}, "component": "Nothing", "method": "Bump"},
             {"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}})"));
  Lines errors = Errors();
  // ASSERT, because the lines below index into the list.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "'Bad' onClick[0]: Counter has no method 'Nope'");
  EXPECT_EQ(errors[1], "'Bad' onClick[1]: Counter.Add takes int, given \"three\"");
  EXPECT_EQ(errors[2], "'Bad' onClick[2]: Counter.Add takes int and the call gives no argument");
  EXPECT_EQ(errors[3], "'Bad' onClick[3]: no component class named 'Nothing'");
  // The good call still runs.
  Obj("Canvas/Bad").GetComponent<Button>()->Press();
  EXPECT_EQ(Board().count, 1);
}

// ---------------------------------------------------------------------------------------------
// The event system

TEST_F(UiTest, APointerClickPressesTheButtonUnderIt) {
  Canvas(Control("Play", kBump));
  // Press and release are at different points, but both inside the button, which spans x 300 to
  // 500 and y 250 to 350. A small slip of the pointer still counts as a click.
  ui->PointerDown({400, 300});
  ui->PointerUp({410, 290});
  EXPECT_EQ(Board().count, 0) << "input waits for the next frame";
  Frames(1);
  EXPECT_EQ(Board().count, 1);
  // Released beside the button: no click.
  ui->PointerDown({400, 300});
  ui->PointerUp({100, 100});
  Frames(1);
  EXPECT_EQ(Board().count, 1);
  // Pressed over the button across frames, released over it: a click.
  ui->PointerDown({400, 300});
  // The press has to be remembered between frames, since the release arrives in a later one than
  // the press.
  Frames(1);
  ui->PointerUp({400, 300});
  Frames(1);
  EXPECT_EQ(Board().count, 2);
}

// Click returns an empty string when the click is accepted and the reason otherwise. Later
// siblings lie on top of earlier ones, so Cover, listed after B, hides it unless its canvas group
// lets input through.
TEST_F(UiTest, ClicksAreRefusedWhereAPlayerCouldNotClick) {
  struct Case {
    const char* name;
    std::string scene;
    std::string error;  // empty: the click works
  } cases[] = {
      {"plain", Control("B", kBump), ""},
      {"not interactable", Control("B", R"({"type": "Button", "fields": {"interactable": false, "onClick": [
           {"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}})"),
       "'B' is not interactable"},
      {"group not interactable", Control("G", R"({"type": "CanvasGroup", "fields": {"interactable": false}})", "",
                                         Control("B", kBump)),
       "'B' is not interactable"},
      {"group lets input through", Control("G", R"({"type": "CanvasGroup", "fields": {"blocksRaycasts": false}})", "",
                                           Control("B", kBump)),
       "'B' does not receive pointer input: a canvas group above it lets it through"},
      {"covered", Control("B", kBump) + "," + Control("Cover", R"({"type": "Image"})", R"("sizeDelta": [800, 600])"),
       "'B' is covered by 'Cover'"},
      {"cover lets input through", Control("B", kBump) + "," +
           Control("Cover", R"({"type": "Image"}, {"type": "CanvasGroup", "fields": {"blocksRaycasts": false}})",
                   R"("sizeDelta": [800, 600])"),
       ""},
      {"inactive", R"({"name": "B", "active": false, "components": [{"type": "Button"}]})", "'B' is not active"},
      {"not a control", Control("B", R"({"type": "Image"})"), "'B' has no button, toggle, slider, drop-down or input field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Canvas(c.scene);
    GameObject* b = engine->FindPath("Canvas/B");
    // Rows that wrap the button in a canvas group put it one level deeper, so both places are
    // tried. The inactive button is found as well.
    if (!b) b = engine->FindPath("Canvas/G/B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui->Click(*b), c.error);
    // An accepted click is queued for the next frame. Running one for the refused rows too shows
    // that a refusal leaves nothing behind in the queue.
    Frames(1);
    EXPECT_EQ(Board().count, c.error.empty() ? 1 : 0);
  }
}

TEST_F(UiTest, ANonInteractableControlStillTakesThePress) {
  // A locked button over another: a press on it reaches neither.
  Canvas(Control("Below", kBump) + "," +
         Control("Locked", R"({"type": "Button", "fields": {"interactable": false}}, {"type": "Image"})"));
  // Both buttons fill the same rectangle, and Locked comes later, so it lies on top. Had the press
  // fallen through to Below, the count would be 1.
  ui->PointerDown({400, 300});
  ui->PointerUp({400, 300});
  Frames(1);
  EXPECT_EQ(Board().count, 0);
  // Starts as true so that the false expected below can only have been written by ControlAt. The
  // control under the point is returned even when it cannot react.
  bool reacts = true;
  EXPECT_EQ(ui->ControlAt({400, 300}, &reacts), Obj("Canvas/Locked").GetComponent<Selectable>());
  EXPECT_FALSE(reacts);
}

TEST_F(UiTest, TogglesFlipAndSlidersDragAndDropDownsChoose) {
  Canvas(Control("T", R"({"type": "Toggle", "fields": {"onValueChanged": [
             {"target": {"ref": "board"}, "component": "Counter", "method": "Bump"}]}})",
                 R"("anchoredPosition": [0, 200], "sizeDelta": [100, 50])") +
         "," +
         Control("S", R"({"type": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true}})",
                 R"("anchoredPosition": [0, 100], "sizeDelta": [400, 20])") +
         "," +
         Control("D", R"({"type": "Dropdown", "fields": {"options": ["Low", "Mid", "High"],
             "captionText": {"ref": "Caption", "component": "Text"}}})",
                 R"("sizeDelta": [200, 40])", Control("Caption", R"({"type": "Text"})")));
  // On screen the toggle covers x 350 to 450 and y 475 to 525, the slider lies at y 390 to 410,
  // and the drop-down covers x 300 to 500 and y 280 to 320. They do not overlap while the list is
  // closed.
  auto& toggle = *Obj("Canvas/T").GetComponent<Toggle>();
  auto& slider = *Obj("Canvas/S").GetComponent<Slider>();
  auto& dd = *Obj("Canvas/D").GetComponent<Dropdown>();
  dd.onValueChanged.AddListener<&Listener::OnIndex>(Heard());
  EXPECT_EQ(Obj("Canvas/D/Caption").GetComponent<Text>()->text, "Low");

  EXPECT_EQ(ui->Click(Obj("Canvas/T")), "");
  Frames(1);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(Board().count, 1);

  // The slider spans x 200..600 at y 400: a press at 3/4 and a drag to the far left.
  ui->PointerDown({500, 400});
  Frames(1);
  EXPECT_EQ(slider.value(), 8) << "7.5 rounds to the even 8";
  // The drag goes on past the slider's left end at x 200, and the value stops at the minimum of 0.
  // The move needs no second press, since the button is still down from the frame before.
  ui->PointerMove({100, 400});
  ui->PointerUp({100, 400});
  Frames(1);
  EXPECT_EQ(slider.value(), 0);
  EXPECT_EQ(ui->Slide(Obj("Canvas/S"), 3), "");
  Frames(1);
  EXPECT_EQ(slider.value(), 3);
  // Out-of-range values are refused with a message, not clamped as a write from code would be. The
  // slider stays at 3.
  EXPECT_EQ(ui->Slide(Obj("Canvas/S"), 11), "11 is outside the range of 'S' (0 to 10)");

  // Options count from 0, so 2 is "High" and 3 is already past the end of three options. The
  // listener hears the choice once, and the list is closed again afterwards.
  EXPECT_EQ(ui->Choose(Obj("Canvas/D"), 2), "");
  Frames(1);
  EXPECT_EQ(dd.value(), 2);
  EXPECT_FALSE(dd.expanded());
  EXPECT_EQ(Heard().indices, std::vector<int>{2});
  EXPECT_EQ(Obj("Canvas/D/Caption").GetComponent<Text>()->text, "High");
  EXPECT_EQ(ui->Choose(Obj("Canvas/D"), 3), "'D' has 3 options; there is no option 3");

  // An open list takes the next press: beside it, the list closes and nothing else reacts.
  EXPECT_EQ(ui->Click(Obj("Canvas/D")), "");
  Frames(1);
  EXPECT_TRUE(dd.expanded());
  EXPECT_EQ(ui->Click(Obj("Canvas/T")), "'T' is covered by the open list of 'D'");
  // The press lands on the middle of the toggle. The toggle was on and has to stay on, because the
  // open list uses the whole press to close itself.
  ui->PointerDown({400, 500});  // on the toggle, under the list's blocker
  ui->PointerUp({400, 500});
  Frames(1);
  EXPECT_FALSE(dd.expanded());
  EXPECT_TRUE(toggle.isOn());
}

// The pad in a menu: the first press focuses the top control, the d-pad walks the controls in
// its direction, A works the focused one as a click, left and right step a slider, an open
// list is walked and picked, and B closes the list or else presses the back key.
TEST_F(UiTest, TheGamepadMovesAFocusAndWorksTheControls) {
  Canvas(Control("T", R"({"type": "Toggle"})", R"("anchoredPosition": [0, 200], "sizeDelta": [100, 50])") + "," +
         Control("S", R"({"type": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true}})",
                 R"("anchoredPosition": [0, 100], "sizeDelta": [400, 20])") +
         "," + Control("D", R"({"type": "Dropdown", "fields": {"options": ["Low", "Mid", "High"]}})", R"("sizeDelta": [200, 40])") +
         "," + Control("B", kBump, R"("anchoredPosition": [0, -150], "sizeDelta": [160, 60])") + "," +
         Control("Far", kBump, R"("anchoredPosition": [250, -150], "sizeDelta": [160, 60])") + "," +
         Control("Off", kBump + R"(, {"type": "CanvasGroup", "fields": {"interactable": false}})",
                 R"("anchoredPosition": [0, -250], "sizeDelta": [160, 60])"));
  auto pad = [&](std::string_view key) {
    // Two frames per key give its effect time to arrive, and that matters for the back key, which
    // the game sees one frame after the press.
    engine->input().TapKey(key);
    Frames(2);
  };
  auto focusedName = [&] { return ui->focused() ? ui->focused()->gameObject().name() : std::string("none"); };
  auto& toggle = *Obj("Canvas/T").GetComponent<Toggle>();
  auto& slider = *Obj("Canvas/S").GetComponent<Slider>();
  auto& dd = *Obj("Canvas/D").GetComponent<Dropdown>();
  // From top to bottom the column is T, S, D, B and Off, with Far to the right of B. The walk
  // below relies on this order. Nothing has focus until a pad key is pressed.
  Frames(1);
  EXPECT_FALSE(ui->focusShown());

  pad("pad down");
  EXPECT_EQ(focusedName(), "T") << "the first press finds the top control";
  EXPECT_TRUE(ui->focusShown());
  bool outlined = false;
  for (const UiDrawItem& it : ui->drawList()) outlined |= it.kind == UiDrawItem::Kind::Rect && it.color.r == 1.0f;
  EXPECT_TRUE(outlined) << "the focus is drawn";
  pad("pad accept");
  EXPECT_TRUE(toggle.isOn());

  pad("pad down");
  EXPECT_EQ(focusedName(), "S");
  // Each step moves a whole-number slider by 1, so right, right, left ends on 1. On other controls
  // left and right move the focus, as they do from B to Far.
  pad("pad right");
  pad("pad right");
  pad("pad left");
  EXPECT_EQ(slider.value(), 1);
  EXPECT_EQ(focusedName(), "S") << "left and right step the slider, not the focus";

  pad("pad down");
  EXPECT_EQ(focusedName(), "D");
  pad("pad accept");
  EXPECT_TRUE(dd.expanded());
  // The list opens on the current entry, 0, so three presses down go to 1, 2 and 2 again. Wrapping
  // round would have landed on 0, and the pick would show it.
  pad("pad down");
  pad("pad down");
  pad("pad down");  // past the last entry: stays on it
  pad("pad accept");
  EXPECT_EQ(dd.value(), 2);
  EXPECT_FALSE(dd.expanded());
  pad("pad accept");
  // Moves the highlight away from the chosen entry before closing, so that a close which also
  // picked would change the value from 2 to 1.
  pad("pad up");
  pad("pad back");
  EXPECT_FALSE(dd.expanded()) << "B closes the list";
  EXPECT_EQ(dd.value(), 2) << "and chooses nothing";
  // The two frames inside the helper are as many as it takes below for a back press to reach the
  // game, so a press passed on by mistake would show here.
  EXPECT_FALSE(engine->input().GetBackKeyDown());

  pad("pad down");
  EXPECT_EQ(focusedName(), "B");
  pad("pad down");
  EXPECT_EQ(focusedName(), "B") << "a control that cannot react takes no focus";
  // B is skipped over by neither press: down finds only the control that cannot react, so the
  // focus waits on B, and right then moves it sideways to Far.
  pad("pad right");
  EXPECT_EQ(focusedName(), "Far");
  pad("pad accept");
  EXPECT_EQ(Board().count, 1);

  // B with no list open is the back key, seen by the game on the next frame.
  engine->input().TapKey("pad back");
  Frames(1);
  Frames(1);
  EXPECT_TRUE(engine->input().GetBackKeyDown());

  // The focused control hidden (its panel closed): the next press finds another.
  Obj("Canvas/Far").SetActive(false);
  pad("pad left");
  EXPECT_EQ(focusedName(), "T");
  // The mouse moving hides the focus until the pad is used again.
  ui->PointerMove({10, 10});
  Frames(1);
  EXPECT_FALSE(ui->focusShown());
}

// ---------------------------------------------------------------------------------------------
// Layout and the draw list

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndSize) {
  // The origin is the lower left corner and y grows upwards. The size delta is added to the space
  // between the anchors, so stretched anchors with -20 give 800 - 20 = 780, centred at x 10. For
  // the top left row the anchor is (0, 600), the offset makes it (10, 590), and the pivot at the
  // top puts the lower edge at 570.
  struct Case {
    const char* rect;
    UiRect expected;  // within a parent of 800 x 600 at the origin
  } cases[] = {
      {R"("sizeDelta": [200, 100])", {300, 250, 200, 100}},
      {R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", {0, 0, 800, 600}},
      {R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20])", {10, 10, 780, 580}},
      {R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [50, 20])",
       {10, 570, 50, 20}},
      {R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [40, 40])", {760, 0, 40, 40}},
      {R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 60])", {0, 0, 800, 60}},
  };
  for (const Case& c : cases) {
    Clear();
    Canvas(Control("R", R"({"type": "Image"})", c.rect));
    // Asked before any frame has run, so the rectangle is worked out on request. The drawn item
    // after the frame has to agree with it.
    EXPECT_EQ(ui->ScreenRectOf(Obj("Canvas/R")), c.expected) << c.rect;
    Frames(1);
    const UiDrawItem* item = DrawnBy("Canvas/R", UiDrawItem::Kind::Rect);
    ASSERT_NE(item, nullptr) << c.rect;
    EXPECT_EQ(item->rect, c.expected) << c.rect;
  }
}

TEST_F(UiTest, TheDrawListResolvesColourAlphaFillAndOrder) {
  // The sprites only have to exist as files. The draw list carries a sprite by its name in the
  // text member, which is what gets checked.
  Write("resources/badge.png", "");
  Write("resources/bar.png", "");
  BuildScene(R"({"objects": [
    {"name": "Top", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
      {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "badge"}}]}]},
    {"name": "Hud", "components": [{"type": "Canvas", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": [400, 300]}}], "children": [
      {"name": "Fade", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
        {"name": "Inner", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 20]}},
             {"type": "Text", "fields": {"text": "Day 1", "fontSize": 10, "color": [1, 0, 0, 0.8], "alignment": "MiddleCenter"}}]},
          {"name": "Own", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.9, "ignoreParentGroups": true}},
             {"type": "Image"}]}]}]},
      {"name": "Health", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 10]}},
         {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25, "sprite": "bar"}}]},
      {"name": "Hidden", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0]}}]},
      {"name": "Off", "components": [{"type": "Image", "fields": {"enabled": false}}]}]}
  ]})");
  Frames(1);
  auto list = ui->drawList();
  // The four are Label, Own, Health and Badge. Hidden has an alpha of 0 and Off is disabled, so
  // neither adds an item.
  ASSERT_EQ(list.size(), 4u) << "nothing for an invisible or disabled image";
  // Lower sorting order first; the canvas scale doubles a 400 x 300 layout on 800 x 600.
  EXPECT_EQ(list[0].object, Obj("Hud/Fade/Inner/Label").id());
  EXPECT_EQ(list[0].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(list[0].text, "Day 1");
  EXPECT_EQ(list[0].rect, (UiRect{300, 280, 200, 40}));
  EXPECT_EQ(list[0].fontSize, 20);
  EXPECT_EQ(list[0].alignment, TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(list[0].color.a, 0.2f) << "0.8 x 0.5 x 0.5";
  EXPECT_EQ(list[0].color.r, 1);
  // Multiplying by the two groups above would give 0.9 x 0.5 x 0.5 = 0.225.
  EXPECT_FLOAT_EQ(list[1].color.a, 0.9f) << "a group that ignores its parents";
  EXPECT_EQ(list[1].rect, (UiRect{0, 0, 800, 600})) << "no RectTransform: fills the parent";
  EXPECT_EQ(list[2].kind, UiDrawItem::Kind::Image);
  EXPECT_EQ(list[2].text, "bar");
  // The bar is 100 x 10, doubled to 200 x 20, and a quarter of the width is 50. The texture is cut
  // at the same quarter, so the picture is revealed and not squeezed.
  EXPECT_EQ(list[2].rect, (UiRect{0, 0, 50, 20})) << "the filled quarter";
  EXPECT_EQ(list[2].uvMax.x, 0.25f);
  EXPECT_EQ(list[3].object, Obj("Top/Badge").id());
  // Canvases are numbered in draw order, not in scene order. This one has no scaling, so the badge
  // keeps the default size of 100 x 100 around the centre.
  EXPECT_EQ(list[3].canvas, 1);
  EXPECT_EQ(list[3].rect, (UiRect{350, 250, 100, 100}));
}

// The track runs from x 200 to 600. Value 1 of 4 is a quarter, so the fill is 100 wide and the
// handle, 10 wide, is centred on x 300 and starts at 295. Value 3 puts the end at 500, with the
// handle at 495.
TEST_F(UiTest, ASlidersFillAndHandleFollowItsValue) {
  Canvas(Control("S", R"({"type": "Slider", "fields": {"maxValue": 4, "value": 1,
             "fillRect": {"ref": "Fill", "component": "RectTransform"},
             "handleRect": {"ref": "Handle", "component": "RectTransform"}}})",
                 R"("sizeDelta": [400, 20])",
                 Control("Fill", R"({"type": "Image"})", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])") +
                     "," + Control("Handle", R"({"type": "Image"})", R"("anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [10, 0])")));
  Frames(1);
  EXPECT_EQ(DrawnBy("Canvas/S/Fill", UiDrawItem::Kind::Rect)->rect, (UiRect{200, 290, 100, 20}));
  EXPECT_EQ(DrawnBy("Canvas/S/Handle", UiDrawItem::Kind::Rect)->rect, (UiRect{295, 290, 10, 20}));
  Obj("Canvas/S").GetComponent<Slider>()->SetValue(3);
  Frames(1);
  EXPECT_EQ(DrawnBy("Canvas/S/Fill", UiDrawItem::Kind::Rect)->rect, (UiRect{200, 290, 300, 20}));
  EXPECT_EQ(DrawnBy("Canvas/S/Handle", UiDrawItem::Kind::Rect)->rect, (UiRect{495, 290, 10, 20}));
}

// Nothing reads the draw list here (a headless run): captions and field labels still follow
// values written straight into the controls' fields at every render point, while they are
// under an enabled canvas and enabled themselves.
TEST_F(UiTest, LabelsFollowTheirControlsWithoutADrawListRead) {
  Canvas(Control("D", R"({"type": "Dropdown", "fields": {"options": ["Low", "High"],
             "captionText": {"ref": "Caption", "component": "Text"}}})",
                 "", Control("Caption", R"({"type": "Text"})")) +
         "," +
         Control("F", R"({"type": "InputField", "fields": {"textComponent": {"ref": "Label", "component": "Text"}}})",
                 "", Control("Label", R"({"type": "Text"})")));
  auto& dd = *Obj("Canvas/D").GetComponent<Dropdown>();
  auto& field = *Obj("Canvas/F").GetComponent<InputField>();
  Text& caption = *Obj("Canvas/D/Caption").GetComponent<Text>();
  Text& label = *Obj("Canvas/F/Label").GetComponent<Text>();
  field.SetText("Ann");
  Frames(1);
  EXPECT_EQ(caption.text, "Low");
  EXPECT_EQ(label.text, "Ann");

  struct Case {
    const char* what;
    void (*change)(Dropdown&, Text&, Text&, GameObject& canvas);
    const char* caption;
    const char* label;
  };
  // Rows build on each other: the options replaced in the first stay "Off" and "On" to the end.
  // The changes write straight to the fields, past any setter, so only the work done at the render
  // point can bring the labels back.
  const Case cases[] = {
      {"options replaced in place", [](Dropdown& d, Text&, Text&, GameObject&) { d.options = {"Off", "On"}; }, "Off", "Ann"},
      {"labels overwritten", [](Dropdown&, Text& c, Text& l, GameObject&) { c.text = "?"; l.text = "?"; }, "Off", "Ann"},
      {"drop-down disabled",
       [](Dropdown& d, Text& c, Text&, GameObject&) {
         // Disabled first, then the caption is overwritten. The "?" has to survive the frame,
         // which shows that a disabled drop-down leaves its caption alone while the input field's
         // label goes on as before.
         d.SetEnabled(false);
         c.text = "?";
       },
       "?", "Ann"},
      {"enabled again", [](Dropdown& d, Text&, Text&, GameObject&) { d.SetEnabled(true); }, "Off", "Ann"},
      {"canvas disabled",
       [](Dropdown&, Text& c, Text& l, GameObject& canvas) {
         // The namespace is spelled out because inside this fixture the plain name means the
         // helper that builds a scene. With the canvas off, neither control refreshes its label.
         canvas.GetComponent<gh::Canvas>()->SetEnabled(false);
         c.text = "?";
         l.text = "?";
       },
       "?", "?"},
  };
  for (const Case& k : cases) {
    k.change(dd, caption, label, Obj("Canvas"));
    Frames(1);
    EXPECT_EQ(caption.text, k.caption) << k.what;
    EXPECT_EQ(label.text, k.label) << k.what;
  }
}

TEST_F(UiTest, TheDrawListAllocatesNothingOnceWarm) {
  Canvas(Control("Play", kBump, "", Control("Label", R"({"type": "Text", "fields": {"text": "Play the game now"}})")));
  // The first frames may allocate while the list and its strings grow. From then on the same
  // storage has to be used again.
  Frames(2);
  const UiDrawItem* first = ui->drawList().data();
  // Item 1 is the label's text, after the button's image. It is 17 characters, longer than some
  // standard libraries store inside the string itself, so an unchanged list address and string
  // capacity suggest that both buffers are being reused.
  std::size_t capacity = ui->drawList()[1].text.capacity();
  Frames(10);
  EXPECT_EQ(ui->drawList().data(), first);
  EXPECT_EQ(ui->drawList()[1].text.capacity(), capacity);
  EXPECT_EQ(ui->drawList()[1].text, "Play the game now");
}

// ---------------------------------------------------------------------------------------------
// The immediate-mode pass

TEST_F(UiTest, TheHeadlessPassRecordsWhatWasDrawnAndAnswersButtons) {
  immediate = std::make_unique<HeadlessImmediate>(*engine);
  GameObject& o = Make("Overlay");
  auto& probe = o.AddComponent<GuiProbe>();
  std::vector<bool> answers;
  probe.draw = [&](ImmediateInterface& gui) {
    gui.Label({0, 0, 800, 20}, "16.7 ms (60 fps)", GuiStyle{12, Color(0, 0, 0.5f, 1)});
    // Positions here count y down from the top of the 600 high screen while the pointer counts up
    // from the bottom, hence the flip from 100..130 to 470..500.
    answers.push_back(gui.Button({10, 100, 80, 30}, "Save"));  // GUI y 100..130: screen y 470..500
    // The tint applies from here on, to the texture below and not to the label drawn before it. It
    // must not last into the next pass either, or the label would come out at half alpha there.
    gui.SetColor(Color(1, 1, 1, 0.5f));
    gui.DrawTexture({384, 284, 32, 32}, "hitmarker");
  };
  Frames(1);
  auto rec = immediate->records();
  // Records keep the order of the calls, one for each call that draws; setting the tint adds none.
  ASSERT_EQ(rec.size(), 3u);
  EXPECT_EQ(rec[0].kind, GuiRecord::Kind::Label);
  EXPECT_EQ(rec[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(rec[0].fontSize, 12);
  EXPECT_EQ(rec[0].color, Color(0, 0, 0.5f, 1));
  EXPECT_EQ(rec[1].kind, GuiRecord::Kind::Button);
  EXPECT_FALSE(rec[1].clicked);
  EXPECT_EQ(rec[2].kind, GuiRecord::Kind::Texture);
  EXPECT_EQ(rec[2].text, "hitmarker");
  EXPECT_EQ(rec[2].color.a, 0.5f);

  ui->PointerDown({50, 480});
  ui->PointerUp({52, 482});
  // The first of the two frames handles the click and the second shows that the answer drops back.
  // Together with the frame run earlier, that makes false, true, false.
  Frames(2);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false})) << "true on the frame of the click only";
  EXPECT_EQ(immediate->records().size(), 3u) << "each pass starts afresh";
  EXPECT_EQ(immediate->records()[0].color, Color(0, 0, 0.5f, 1)) << "the tint is reset every pass";

  ui->PointerDown({50, 480});
  // The press alone is not enough: as with the retained buttons, the release has to be over the
  // button too.
  ui->PointerUp({700, 100});  // released elsewhere
  Frames(1);
  EXPECT_FALSE(answers.back());
}

TEST_F(UiTest, TheImGuiBackendFillsImGuiDrawLists) {
  auto backend = std::make_unique<ImGuiImmediate>(*engine);
  // The reference keeps the concrete type at hand for the counts read below. It stays good after
  // the move, because only ownership passes to the fixture and the object stays where it is.
  ImGuiImmediate& gui = *backend;
  immediate = std::move(backend);
  auto& probe = Make("Overlay").AddComponent<GuiProbe>();
  probe.draw = [](ImmediateInterface& g) { g.Label({10, 10, 300, 20}, "Loading from: /tmp"); };
  Frames(1);
  // The test ends the pass itself after the frame, before it reads the counts of draw lists and
  // vertices.
  gui.EndPass();
  EXPECT_GT(gui.drawListCount(), 0);
  EXPECT_GT(gui.vertexCount(), 0);
  EXPECT_EQ(gui.records().size(), 1u) << "recorded like the headless pass";

  // The probe stays in the scene but draws nothing, so a vertex count above 0 would be left over
  // from the pass before.
  probe.draw = nullptr;
  Frames(1);
  gui.EndPass();
  EXPECT_EQ(gui.vertexCount(), 0) << "an empty pass draws nothing";
}

}  // namespace
}  // namespace gh::test
