// The settings options on their controls: the first-run values, bad stored values shown as
// their defaults, the view distance on the camera and the fog, the quality-gated objects, the
// mirror, the latching button and the look that turns by the stored sensitivity.
#include <cmath>
#include <limits>
#include <variant>

#include "src/frontend/settings.h"
#include "src/movement/mouse_look.h"
#include "src/platform/input_bindings.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Checks the options components on controls built for each test, against the stored values on one
// side and the renderer, camera or look on the other. A control reads its stored value in its
// first frame; later a test sets the control silently and calls the component's SetValue, which
// stores the value and applies it. The renderer belongs to the fixture and is registered as a
// service only while the fixture exists, so the destructor withdraws it before the engine goes.
class Settings : public GameTest {
 protected:
  Settings() {
    EXPECT_EQ(renderer.LoadQualityLevels(GH_CONTENT_DIR), "");
    engine->services().renderer = &renderer;
  }
  ~Settings() override { engine->services().renderer = nullptr; }

  Dropdown& DropdownWith(int items, const std::string& name = "Control") {
    GameObject& o = Make(name);
    Dropdown& dd = o.AddComponent<Dropdown>();
    for (int i = 0; i < items; ++i) dd.options.push_back("item " + std::to_string(i));
    return dd;
  }
  Slider& SliderOver(float lo, float hi, bool whole) {
    Slider& s = Make("Slider").AddComponent<Slider>();
    s.SetMaxValue(hi);
    s.SetMinValue(lo);
    s.SetWholeNumbers(whole);
    return s;
  }
  // A body that turns about the vertical with sensitivityX 1.5 under a 60 degree camera.
  ZUL_MouseLook& Look() {
    GameObject& body = Make("Body");
    GameObject& cam = Make("Cam", &body);
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 60;
    auto& look = body.AddComponent<ZUL_MouseLook>();
    look.axes = RotationAxes::MouseX;
    look.sensitivityX = 1.5f;
    // A range of a full circle either way keeps the small turns measured here, 3 degrees at most,
    // clear of the limits.
    look.minimumX = -360;
    look.maximumX = 360;
    return look;
  }
  // Compares whole lines and counts them, so a test can require that a message appears exactly
  // once.
  int Said(std::string_view line) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.text == line;
    return n;
  }

  Renderer renderer;
};

// --- First-run values ---------------------------------------------------------------------------

enum class Control { Quality, Difficulty, Sensitivity };

// Runs the same body once for each control, each time on a fresh fixture with an empty start.
class FirstRun : public Settings, public ::testing::WithParamInterface<Control> {};

TEST_P(FirstRun, AnyOfTheThreeControlsStoresTheDefaultsAndSwitchesTheRenderer) {
  switch (GetParam()) {
    case Control::Quality: DropdownWith(3).gameObject().AddComponent<QualitySettingsDropDown>(); break;
    case Control::Difficulty: DropdownWith(4).gameObject().AddComponent<DifficultySettings>(); break;
    case Control::Sensitivity: SliderOver(0.05f, 1, false).gameObject().AddComponent<MouseSensitivity>(); break;
  }
  // Adding the component alone changes nothing on the renderer. The switch to level 1 comes with
  // the control's first frame.
  EXPECT_EQ(renderer.quality.current, 0);
  Frames(1);
  // The fallback of -9 is no valid setting, so a key that was never written cannot pass for a
  // default.
  EXPECT_EQ(store->GetInt("DifficultyLevel", -9), 2);
  EXPECT_EQ(store->GetInt("QualityLevel", -9), 1);
  EXPECT_FLOAT_EQ(store->GetFloat("MouseSensitivity", -9), 0.25f);
  // The view distance is not among the stored defaults; its readers treat an absent key as step 2.
  EXPECT_FALSE(store->HasKey("FarSettings"));
  EXPECT_EQ(renderer.quality.current, 1);
  EXPECT_EQ(renderer.quality.active.name, "Medium");
}

INSTANTIATE_TEST_SUITE_P(Controls, FirstRun, ::testing::Values(Control::Quality, Control::Difficulty, Control::Sensitivity));

TEST_F(Settings, StoredValuesAreNeverOverwrittenByTheDefaultsWhateverTheyHold) {
  // The three values are of the wrong type, out of range and not a number. What counts for the
  // defaults is only that the key exists, not that its value is usable.
  store->SetString("DifficultyLevel", "Hard");
  store->SetInt("QualityLevel", 9);
  store->SetFloat("MouseSensitivity", std::numeric_limits<float>::quiet_NaN());
  DefaultSettings::SetInitialSettings(*engine);
  DefaultSettings::ApplyAtStartUp(*engine);
  EXPECT_EQ(store->GetString("DifficultyLevel"), "Hard");
  EXPECT_EQ(store->GetInt("QualityLevel"), 9);
  // NaN is not equal to itself, so an ordinary comparison could not show that it was kept.
  EXPECT_TRUE(std::isnan(store->GetFloat("MouseSensitivity")));
  EXPECT_FALSE(store->HasKey("FarSettings"));
}

TEST_F(Settings, TheStartUpPutsTheRendererAtTheStoredLevelOrTheFirstRunOne) {
  DefaultSettings::ApplyAtStartUp(*engine);
  EXPECT_EQ(renderer.quality.current, 1) << "a fresh install";
  store->SetInt("QualityLevel", 2);
  // Moves the renderer away from both the old and the stored level, so the 2 below must come from
  // the second start-up call.
  renderer.quality.SetQualityLevel(0);
  DefaultSettings::ApplyAtStartUp(*engine);
  EXPECT_EQ(renderer.quality.current, 2) << "a restart keeps the chosen level";
}

// --- Bad stored values --------------------------------------------------------------------------

struct BadValue {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* key;
  StoredValue stored;
  Control control;
  float shown;
  const char* line;
};

// One stored value per run, so the log holds only the lines that this value caused.
class BadStored : public Settings, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadStored, IsShownAsItsDefaultWithOneLine) {
  const BadValue& c = GetParam();
  store->Put(c.key, c.stored);
  float shown = -1;
  Dropdown* dd = nullptr;
  Slider* slider = nullptr;
  switch (c.control) {
    // Keeps the address of the control and adds the component in one expression; the pointer that
    // stays null tells the code below which kind of control to read.
    case Control::Quality: (dd = &DropdownWith(3))->gameObject().AddComponent<QualitySettingsDropDown>(); break;
    case Control::Difficulty: (dd = &DropdownWith(4))->gameObject().AddComponent<DifficultySettings>(); break;
    case Control::Sensitivity: (slider = &SliderOver(0.05f, 1, false))->gameObject().AddComponent<MouseSensitivity>(); break;
  }
  // Two frames instead of one, so that a message repeated on each frame would be counted twice and
  // fail the test.
  Frames(2);
  shown = dd ? static_cast<float>(dd->value()) : slider->value();
  EXPECT_FLOAT_EQ(shown, c.shown);
  EXPECT_EQ(Said(c.line), 1) << c.line;
}

// The type matters as much as the number: a difficulty of 3.0 and a sensitivity of integer 1 are
// turned down although both would be in range with the right type. A quality of 3 is the first
// index past the three levels.
INSTANTIATE_TEST_SUITE_P(
    Values, BadStored,
    ::testing::Values(
        BadValue{"DifficultyOutOfRange", "DifficultyLevel", 9, Control::Difficulty, 2, "Stored DifficultyLevel 9 is not a difficulty; using 2"},
        BadValue{"DifficultyNegative", "DifficultyLevel", -1, Control::Difficulty, 2, "Stored DifficultyLevel -1 is not a difficulty; using 2"},
        BadValue{"DifficultyAString", "DifficultyLevel", std::string("Hard"), Control::Difficulty, 2,
                 "Stored DifficultyLevel \"Hard\" is not a difficulty; using 2"},
        BadValue{"DifficultyAFloat", "DifficultyLevel", 3.0f, Control::Difficulty, 2, "Stored DifficultyLevel 3 is not a difficulty; using 2"},
        BadValue{"QualityNegative", "QualityLevel", -1, Control::Quality, 1, "Stored QualityLevel -1 is not a quality level; using 1"},
        BadValue{"QualityPastTheLevels", "QualityLevel", 3, Control::Quality, 1, "Stored QualityLevel 3 is not a quality level; using 1"},
        BadValue{"SensitivityNaN", "MouseSensitivity", std::numeric_limits<float>::quiet_NaN(), Control::Sensitivity, 0.25f,
                 "Stored MouseSensitivity NaN is not a look sensitivity; using 0.25"},
        BadValue{"SensitivityNegative", "MouseSensitivity", -3.0f, Control::Sensitivity, 0.25f,
                 "Stored MouseSensitivity -3 is not a look sensitivity; using 0.25"},
        BadValue{"SensitivityAnInt", "MouseSensitivity", 1, Control::Sensitivity, 0.25f,
                 "Stored MouseSensitivity 1 is not a look sensitivity; using 0.25"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Settings, ABadQualityIsAlsoWhatTheRendererRunsAt) {
  store->SetInt("QualityLevel", -1);
  DropdownWith(3).gameObject().AddComponent<QualitySettingsDropDown>();
  Frames(1);
  EXPECT_EQ(renderer.quality.current, 1);
  // Writing the first-run defaults leaves a bad value alone, but this control replaces it: it
  // shows 1, and its SetValue in the first frame stores that over the -1.
  EXPECT_EQ(store->GetInt("QualityLevel"), 1) << "the control's first SetValue stores what it shows";
}

TEST_F(Settings, TheQualityDropDownListsTheRenderersLevelsInOrder) {
  // Starts with a single made-up item, which the component must replace with the renderer's level
  // names. The item's position is the level's index, so the order matters.
  Dropdown& dd = DropdownWith(1);
  dd.gameObject().AddComponent<QualitySettingsDropDown>();
  Frames(1);
  EXPECT_EQ(dd.options, (std::vector<std::string>{"Low", "Medium", "High"}));
  dd.SetValue(2);
  engine->FindObjectOfType<QualitySettingsDropDown>()->SetValue();
  EXPECT_EQ(renderer.quality.current, 2);
  EXPECT_EQ(renderer.quality.active.antiAliasing, 4);
  EXPECT_EQ(store->GetInt("QualityLevel"), 2);
}

TEST_F(Settings, TheDifficultyIsShownWithoutBeingStoredAndStoredWhenChosen) {
  store->SetInt("DifficultyLevel", 1);
  Dropdown& dd = DropdownWith(4);
  auto& difficulty = dd.gameObject().AddComponent<DifficultySettings>();
  Frames(1);
  EXPECT_EQ(dd.value(), 1);
  // Take hands over the lines logged so far and empties the log, so the second call below sees
  // only what the later choice wrote.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Seting Initial Values", "Value 1", "Setting Difficulty Level 21"}));
  // Sets the control without telling its listeners, so the explicit SetValue call is the one thing
  // that stores the choice.
  dd.SetValueWithoutNotify(3);
  difficulty.SetValue();
  EXPECT_EQ(store->GetInt("DifficultyLevel"), 3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Setting Difficulty Level 33"}));
}

// --- View distance ------------------------------------------------------------------------------

TEST_F(Settings, TheViewDistanceStepSetsTheFarPlaneAndTheFog) {
  struct Row {
    bool stored;
    int level;
    float far, fogStart, fogEnd;
  };
  // An absent key and the out-of-range 9 both give the same result as step 2. The fog ends at the
  // far plane, but its start is not a fixed share of it: 12.25 of 20 in one row, 13.75 of 25 in
  // the next.
  const Row rows[] = {{false, 0, 25, 13.75f, 25}, {true, 0, 15, 10, 15}, {true, 1, 20, 12.25f, 20},
                      {true, 2, 25, 13.75f, 25}, {true, 3, 30, 20, 30}, {true, 9, 25, 13.75f, 25}};
  GameObject& cam = Make("Camera");
  Camera& camera = cam.AddComponent<Camera>();
  auto& far = cam.AddComponent<SetCameraFarSettings>();
  for (const Row& r : rows) {
    store->Clear();
    if (r.stored) store->SetInt("FarSettings", r.level);
    // Values that no row expects, so a row cannot pass on what the one before it left behind.
    camera.farClipPlane = 1000;
    renderer.settings.fogStartDistance = renderer.settings.fogEndDistance = -1;
    far.SetFarSettings();
    EXPECT_FLOAT_EQ(camera.farClipPlane, r.far) << r.stored << " " << r.level;
    EXPECT_FLOAT_EQ(renderer.settings.fogStartDistance, r.fogStart) << r.level;
    EXPECT_FLOAT_EQ(renderer.settings.fogEndDistance, r.fogEnd) << r.level;
  }
}

TEST_F(Settings, TheSliderStoresItsWholeStepAndMovesTheCamera) {
  Camera& camera = Make("Camera").AddComponent<Camera>();
  camera.gameObject().AddComponent<SetCameraFarSettings>();
  // The slider is left free to hold fractions, so that the conversion to a whole step has to
  // happen in the component.
  Slider& slider = SliderOver(0, 3, false);
  auto& setting = slider.gameObject().AddComponent<CameraFarSettings>();
  Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 2) << "absent reads as 2";
  EXPECT_FLOAT_EQ(camera.farClipPlane, 25);
  slider.SetValueWithoutNotify(2.7f);
  setting.SetValue();
  // 2.7 is stored as 2, where rounding would give 3.
  EXPECT_EQ(store->GetInt("FarSettings", -1), 2) << "truncated toward zero";
  slider.SetValueWithoutNotify(3);
  setting.SetValue();
  EXPECT_EQ(store->GetInt("FarSettings", -1), 3);
  // No frame runs between SetValue and this check, so the component must tell the camera directly.
  EXPECT_FLOAT_EQ(camera.farClipPlane, 30);
}

// --- Quality-gated objects, mirror, latching button ---------------------------------------------

TEST_F(Settings, AnObjectGoesOnlyBelowItsQualityIndex) {
  struct Row {
    int stored, index;
    bool kept;
  };
  // An object stays when the stored level is equal to its index or higher: level 2 keeps index 2,
  // while level 1 removes it.
  for (const Row& r : {Row{1, 2, false}, Row{2, 2, true}, Row{2, 1, true}, Row{0, 0, true}, Row{0, 1, false}}) {
    store->SetInt("QualityLevel", r.stored);
    GameObject& o = Make("Gated");
    o.AddComponent<RemoveWhenQualityLessThan>().QualityIndex = r.index;
    // The reference turns false once its object is destroyed, where a plain pointer could not be
    // tested after the frame.
    Ref<GameObject> ref(&o);
    Frames(1);
    EXPECT_EQ(static_cast<bool>(ref), r.kept) << r.stored << " vs " << r.index;
    if (ref) engine->Destroy(*ref);
  }
}

TEST_F(Settings, TheMirrorCopiesOneWay) {
  Dropdown& other = DropdownWith(4, "Other");
  Dropdown& me = DropdownWith(4, "Me");
  me.gameObject().AddComponent<SyncDropDown>().Other = &other;
  Frames(1);
  me.SetValue(3);
  Frames(1);
  EXPECT_EQ(other.value(), 3);
  other.SetValue(1);
  Frames(1);
  EXPECT_EQ(me.value(), 3) << "nothing flows back";
  // The 1 set by hand is overwritten by the source's 3 although the source did not change, so the
  // copy is made again and not only on a change.
  EXPECT_EQ(other.value(), 3);
}

TEST_F(Settings, TwoTapsOnALatchingButtonLeaveItAsItStarted) {
  GameObject& pressed = Make("Pressed");
  GameObject& unpressed = Make("UnPressed");
  auto& latch = Make("Latch").AddComponent<TogglePressState>();
  latch.ButtonName = "Crouch";
  latch.Pressed = &pressed;
  latch.UnPressed = &unpressed;
  Frames(1);
  // The object in the Pressed field is the one shown while the button is up; the first tap swaps
  // it for the other.
  EXPECT_TRUE(pressed.activeSelf());
  EXPECT_FALSE(unpressed.activeSelf());
  latch.DidPressed();
  // Several frames, to show that the button stays held and is not just down for the frame of the
  // tap.
  Frames(3);
  EXPECT_TRUE(engine->input().GetButton("Crouch")) << "held down between the taps";
  EXPECT_FALSE(pressed.activeSelf());
  EXPECT_TRUE(unpressed.activeSelf());
  latch.DidPressed();
  Frames(1);
  EXPECT_FALSE(engine->input().GetButton("Crouch"));
  EXPECT_TRUE(pressed.activeSelf());
  EXPECT_FALSE(unpressed.activeSelf());
}

TEST_F(Settings, ReadOutsShowTheRenderersNumbers) {
  Text& rate = Make("Rate").AddComponent<Text>();
  rate.gameObject().AddComponent<TargetFrameRate>();
  Text& sync = Make("Sync").AddComponent<Text>();
  sync.gameObject().AddComponent<vSync>();
  renderer.quality.targetFrameRate = 30;
  renderer.quality.active.vSyncCount = 0;
  Frames(1);
  EXPECT_EQ(rate.text, "30");
  EXPECT_EQ(sync.text, "0");
  // Changed after the first read-out, so the text must be taken from the renderer again in a later
  // frame and not only at the start.
  renderer.quality.active.vSyncCount = 1;
  Frames(1);
  EXPECT_EQ(sync.text, "1");
}

// --- The look turns by the stored sensitivity -----------------------------------------------------

TEST_F(Settings, TheLookTurnsByTheStoredSensitivityOverTheFirstRunValue) {
  struct Row {
    bool stored;
    float sensitivity, turn;  // degrees for one frame of full input, sensitivityX 1.5, fov 60
  };
  // The turn is 1.5 times the stored value over 0.25: 0.5 doubles it to 3 degrees, and 0.05 is a
  // fifth of 0.25 and gives 0.3. An absent value and NaN both count as 0.25 and give 1.5.
  for (const Row& r : {Row{false, 0, 1.5f}, Row{true, 0.25f, 1.5f}, Row{true, 0.5f, 3}, Row{true, 0.05f, 0.3f},
                       Row{true, std::numeric_limits<float>::quiet_NaN(), 1.5f}}) {
    store->Clear();
    if (r.stored) store->SetFloat("MouseSensitivity", r.sensitivity);
    ZUL_MouseLook& look = Look();
    // One frame with no input lets the look start, so the next frame alone makes the turn that is
    // measured.
    Frames(1);
    engine->input().SetAxis("Mouse X", 1);
    Frames(1);
    engine->input().SetAxis("Mouse X", 0);
    EXPECT_NEAR(look.rotationX, r.turn, 1e-4) << r.sensitivity;
    engine->Destroy(look.gameObject());
  }
}

// The touch look pad (the right half of the screen) drives the same look: a drag turns twice
// as far at twice the stored sensitivity, as the mouse does.
TEST_F(Settings, TheTouchLookPadTurnsByTheStoredSensitivity) {
  float turns[2] = {0, 0};
  const float sensitivities[2] = {0.25f, 0.5f};
  for (int i = 0; i < 2; ++i) {
    store->SetFloat("MouseSensitivity", sensitivities[i]);
    ZUL_MouseLook& look = Look();
    Frames(1);
    // Each touch event gets a frame of its own, so that the move is seen as a drag from a known
    // starting point. The touch begins at 0.7 across, inside the right half that steers the look.
    services->devices().Feed(DeviceEvent::Touch(4, TouchPhase::Began, 0.7f, 0.5f));
    Frames(1);
    services->devices().Feed(DeviceEvent::Touch(4, TouchPhase::Moved, 0.72f, 0.5f));
    Frames(1);
    services->devices().Feed(DeviceEvent::Touch(4, TouchPhase::Ended, 0.72f, 0.5f));
    Frames(1);
    turns[i] = look.rotationX;
    // Removes the body and its camera, and the frame after it completes the change before the next
    // round builds new ones.
    engine->Destroy(look.gameObject());
    Frames(1);
  }
  // Without this lower bound, a pad that did nothing would pass, since zero is also twice zero.
  EXPECT_GT(turns[0], 0.1f);
  EXPECT_NEAR(turns[1], 2 * turns[0], 1e-3f);
}

TEST_F(Settings, TheSliderReachesTheLookAtOnce) {
  ZUL_MouseLook& look = Look();
  Slider& slider = SliderOver(0.05f, 1, false);
  auto& sensitivity = slider.gameObject().AddComponent<MouseSensitivity>();
  // The look has already started when the slider moves. If it kept the sensitivity from its start,
  // the turn below would be 1.5 degrees and not 3.
  Frames(1);
  slider.SetValueWithoutNotify(0.5f);
  sensitivity.SetValue();
  EXPECT_FLOAT_EQ(store->GetFloat("MouseSensitivity"), 0.5f);
  engine->input().SetAxis("Mouse X", 1);
  Frames(1);
  EXPECT_NEAR(look.rotationX, 3, 1e-4);
}

}  // namespace
}  // namespace gh::test
