// The menu component (settings panel fades, panels, music fades, graphics options, quitting,
// the scene behind the loading screen) and the languages (the drop-down, live translation,
// translated drop-down items, the language kept across scene loads and restarts).
#include <memory>

#include "src/frontend/language.h"
#include "src/frontend/simple_menu.h"
#include "src/frontend/ui_fade.h"
#include "src/platform/application.h"
#include "src/platform/audio.h"
#include "src/platform/localization.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Drives the settings scene's menu and the language components through the real engine, with a
// renderer registered as a service for the length of each test. The menu tests load the scene,
// call the handlers directly, let time pass in frames and then read panels, volumes and the
// loading bar. The language tests build their own labels and drop-downs, change the language
// through the Localization service and run a frame where the components need one to catch up.
class Menu : public GameTest {
 protected:
  Menu() {
    EXPECT_EQ(renderer.LoadQualityLevels(GH_CONTENT_DIR), "");
    engine->services().renderer = &renderer;
  }
  // The services hold a plain pointer to a member of this class. Members of a derived class are
  // destroyed before the base fixture is, so without this line the engine would be torn down while
  // still pointing at a dead renderer.
  ~Menu() override { engine->services().renderer = nullptr; }

  // The menu of the test scene, its first frame run.
  ZUL_SimpleMenu& LoadMenu() {
    Load("SettingsTest");
    return Get<ZUL_SimpleMenu>("Menu");
  }
  GameObject& Panel() { return Obj("MenuCanvas/Settings"); }
  float PanelAlpha() { return Panel().GetComponent<CanvasGroup>()->alpha(); }
  // Asks the engine on each call instead of keeping a reference, because a test may replace the
  // services and with them the Localization object.
  Localization& loc() { return *engine->services().localization; }

  Renderer renderer;
};

// Timeline: the panel opens at 0 s and starts to fade out at 0.7 s, so its hide is due at 1.7 s.
// The third toggle comes at 1.2 s, while the panel is still active, so it counts as another
// closing and not as an opening. The checks at 1.8 s and 2.4 s fall after the first hide and after
// the time a second one would be due.
TEST_F(Menu, TheSettingsPanelFadesInAndOutAndIsNotReopenedWhileItFades) {
  ZUL_SimpleMenu& menu = LoadMenu();
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_EQ(Get<Text>("MenuCanvas/Version").text, "v1.0");
  menu.SettingsToggle();
  Run(0.7f);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_FLOAT_EQ(PanelAlpha(), 1);
  menu.SettingsToggle();
  Run(0.5f);
  menu.SettingsToggle();  // still active, fading out: fades out again and hides later
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_TRUE(Get<ZUL_UIFade>("MenuCanvas/Settings").TextOut);
  Run(0.6f);
  EXPECT_FALSE(Panel().activeSelf()) << "the first hide is due 1 s after the first fade-out";
  Run(0.6f);
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_FLOAT_EQ(PanelAlpha(), 0);
}

TEST_F(Menu, PanelsSwitchOneAtATimeByObjectOrName) {
  ZUL_SimpleMenu& menu = LoadMenu();
  GameObject& main = Obj("MenuCanvas/MainPanel");
  // Extra starts hidden and joins the list by hand, so each selection has one panel to hide and
  // one to show.
  GameObject& extra = Make("Extra");
  extra.SetActive(false);
  menu.Panels.push_back(&extra);
  menu.SelectPanel(&extra);
  EXPECT_TRUE(extra.activeSelf());
  EXPECT_FALSE(main.activeSelf());
  // MainPanel is itself in the list that gets closed, so the chosen panel has to be shown after
  // the closing; the other order would leave both hidden.
  menu.SelectPanelNamed("MainPanel");
  EXPECT_TRUE(main.activeSelf()) << "the chosen one ends up shown though it is among the panels";
  EXPECT_FALSE(extra.activeSelf());
  menu.Panels.clear();
  // Extra is already hidden from the selection above. The check shows that passing a panel does
  // not open it when the list is empty.
  menu.CloseAllPanels(&extra);
  EXPECT_FALSE(extra.activeSelf()) << "with no panels nothing changes";
}

TEST_F(Menu, TheMusicFadesWithinZeroToOne) {
  ZUL_SimpleMenu& menu = LoadMenu();
  AudioSource& music = Get<AudioSource>("Menu/MenuMusic");
  // The volume rises by about 1 per second from silence, so half a second gives 0.5; the tolerance
  // absorbs the frame steps. One more second would reach 1.5 without the upper limit.
  Run(0.5f);
  EXPECT_NEAR(music.volume, 0.5f, 0.02f);
  Run(1);
  EXPECT_FLOAT_EQ(music.volume, 1);
  // The scene does not need to exist here: the music starts to fade as soon as the load is asked
  // for, well before the load itself is tried.
  menu.DemoSceneLoadAsync("NoSuchScene");
  Run(0.5f);
  EXPECT_NEAR(music.volume, 0.5f, 0.02f) << "fading out for the load";
}

TEST_F(Menu, GraphicsOptionsApplyTheControlsValueAtOnce) {
  ZUL_SimpleMenu& menu = LoadMenu();
  struct Row {
    const char* control;
    // Pointers to members let one loop run handlers and check fields that differ from row to row.
    void (ZUL_SimpleMenu::*handler)(int);
    int value;
    int QualityLevel::*field;
    int expected;
  };
  // The control's value is a position in a table and not the setting itself: anti-aliasing
  // position 3 gives 8, and cascades position 2 gives 4. Texture quality runs backwards, since a
  // higher choice means a lower texture limit: 0 gives 2 and 2 gives 0.
  const Row rows[] = {{"AA", &ZUL_SimpleMenu::MSAALevel, 0, &QualityLevel::antiAliasing, 0},
                      {"AA", &ZUL_SimpleMenu::MSAALevel, 3, &QualityLevel::antiAliasing, 8},
                      {"TextureQuality", &ZUL_SimpleMenu::TextureQuality, 0, &QualityLevel::masterTextureLimit, 2},
                      {"TextureQuality", &ZUL_SimpleMenu::TextureQuality, 2, &QualityLevel::masterTextureLimit, 0},
                      {"AS", &ZUL_SimpleMenu::UpdateAnisotropic, 2, &QualityLevel::anisotropicFiltering, 2},
                      {"GeometryLevel", &ZUL_SimpleMenu::BlendWeight, 0, &QualityLevel::blendWeights, 1},
                      {"ShadowsCascades", &ZUL_SimpleMenu::ShadowsCascades, 2, &QualityLevel::shadowCascades, 4}};
  for (const Row& r : rows) {
    // The handlers get no reference to their control, so the object's name is what ties the two
    // together. Five options let the control hold 4, which lies past the end of the handlers'
    // tables.
    Dropdown& dd = Make(r.control).AddComponent<Dropdown>();
    dd.options = {"a", "b", "c", "d", "e"};
    dd.SetValueWithoutNotify(r.value);
    (menu.*r.handler)(99);  // the argument is not read
    EXPECT_EQ(renderer.quality.active.*r.field, r.expected) << r.control << " " << r.value;
    // A value past the table changes nothing.
    dd.SetValueWithoutNotify(4);
    (menu.*r.handler)(0);
    EXPECT_EQ(renderer.quality.active.*r.field, r.expected) << r.control;
    // Two names occur in more than one row. A control left over from the row before could be the
    // one the handler finds.
    engine->Destroy(dd.gameObject());
  }
  Toggle& vsync = Make("VSyncToogle").AddComponent<Toggle>();
  // The argument is the opposite of the toggle's state in both calls, so the result can only come
  // from the toggle.
  menu.VSync(true);
  EXPECT_EQ(renderer.quality.active.vSyncCount, 0);
  vsync.SetIsOnWithoutNotify(true);
  menu.VSync(false);
  EXPECT_EQ(renderer.quality.active.vSyncCount, 1);
  menu.UpdateVolume(0.3f);
  EXPECT_FLOAT_EQ(engine->services().audio->listenerVolume(), 0.3f);
  menu.Exit();
  EXPECT_TRUE(engine->services().application->quitRequested());
}

TEST_F(Menu, ASceneLoadsBehindTheLoadingScreenWithTheBarFromATenthToFull) {
  ZUL_SimpleMenu& menu = LoadMenu();
  // A bar that outlives the menu, so it can be read once the new scene has replaced it.
  engine->Destroy(Obj("MenuCanvas/LoadingScreen/Bar/LoadingScale"));
  // With the scene's own bar destroyed, this object is the one the menu finds under that name. It
  // has to be in place before the load is asked for.
  GameObject& kept = Make("LoadingScale");
  engine->KeepAcrossScenes(kept);
  Image& bar = kept.AddComponent<Image>();
  bar.SetFillAmount(0);
  menu.DemoSceneLoadAsync("EngineTest");
  menu.DemoSceneLoadAsync("EngineTest");  // a second tap starts nothing more
  EXPECT_TRUE(Obj("MenuCanvas/LoadingScreen").activeSelf());
  EXPECT_TRUE(Get<ZUL_UIFade>("MenuCanvas/BlackGui").TextIn);
  EXPECT_TRUE(Get<AudioSource>("Menu/LoadingTrack").isPlaying());
  // The frame limit turns a load that never begins into a failed assertion below instead of an
  // endless loop.
  for (int i = 0; i < 400 && !menu.currentLoad(); ++i) Frames(1);
  ASSERT_NE(menu.currentLoad(), nullptr);
  EXPECT_NEAR(engine->time().time, 3.0, 0.05) << "1 s before the loading screen, 2 s of it before the load";
  // The load has just begun, so the tenth shown here is the bar's starting offset. It fits a fill
  // of progress plus 0.1, which reaches 1.0 when the progress is 0.9.
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.1f);
  EXPECT_TRUE(Get<CanvasGroup>("MenuCanvas/LoadingScreen").blocksRaycasts);
  Frames(1);  // the scene is read (0.9), the bar is full, and the new scene replaces the menu
  // The menu component went with its scene, so from here on only the kept bar and the engine may
  // be read, not `menu`.
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
  EXPECT_EQ(engine->activeScene(), "EngineTest");
  EXPECT_EQ(engine->Find("Menu"), nullptr);
}

TEST_F(Menu, AFailedLoadBringsTheMenuBack) {
  ZUL_SimpleMenu& menu = LoadMenu();
  menu.DemoSceneLoadAsync("NoSuchScene");
  // The load is tried about 3 s after the request, so 3.2 s is just enough to see it fail. The
  // extra 1.1 s further down lets the music climb back from 0 to 1.
  Run(3.2f);
  EXPECT_EQ(engine->activeScene(), "SettingsTest");
  EXPECT_FALSE(Obj("MenuCanvas/LoadingScreen").activeSelf());
  EXPECT_TRUE(Get<ZUL_UIFade>("MenuCanvas/BlackGui").TextOut);
  EXPECT_FALSE(Errors().empty()) << "the engine says why";
  Run(1.1f);
  EXPECT_FLOAT_EQ(Get<AudioSource>("Menu/MenuMusic").volume, 1) << "the menu music is back";
}

// --- Languages ----------------------------------------------------------------------------------

TEST_F(Menu, TwoActivationsOfTheLanguageDropDownSwitchOncePerChoice) {
  // The drop-down is added first, because the language component fills and reads the one on its
  // own object.
  GameObject& o = Make("Language");
  Dropdown& dd = o.AddComponent<Dropdown>();
  o.AddComponent<SetLanguageDropDownCustom>();
  int switches = 0;
  loc().AddLanguageListener([&] { ++switches; });
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(dd.options, (std::vector<std::string>{"English", "Spanish"}));
  EXPECT_EQ(dd.value(), 0);
  EXPECT_EQ(switches, 0) << "showing the current language switches nothing";
  dd.SetValue(1);
  EXPECT_EQ(loc().currentLanguage(), "Spanish");
  // The object has been activated more than once by now. A component that hooked itself to the
  // drop-down again at each activation would switch more than once here.
  EXPECT_EQ(switches, 1);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(dd.value(), 1);
  o.GetComponent<SetLanguageDropDownCustom>()->OnValueChanged(-1);
  EXPECT_EQ(dd.value(), 0);
  EXPECT_EQ(loc().currentLanguage(), "English") << "a negative index picks the first language";
}

TEST_F(Menu, ABadStoredLanguageIsReadAsEnglishAndTheDropDownShowsIt) {
  // One value has the right type but names no language, the other has the wrong type. Both have to
  // end in the same fallback.
  for (StoredValue bad : {StoredValue(std::string("Klingon")), StoredValue(7)}) {
    store->Put(Localization::kLanguageKey, bad);
    Localization fresh(*engine);
    EXPECT_EQ(fresh.currentLanguage(), "English");
    GameObject& o = Make("Language");
    Dropdown& dd = o.AddComponent<Dropdown>();
    o.AddComponent<SetLanguageDropDownCustom>();
    EXPECT_EQ(dd.value(), 0);
    engine->Destroy(o);
  }
  int warnings = 0;
  // Searching backwards from position 0 can only match at the start, so this counts the lines that
  // begin with the text.
  for (const auto& l : log.lines) warnings += l.text.rfind("Localization: the stored language", 0) == 0;
  EXPECT_EQ(warnings, 2) << "one line for each";
}

TEST_F(Menu, TheLanguageSurvivesSceneLoadsAndRestarts) {
  ASSERT_TRUE(loc().SetCurrentLanguage("Spanish"));
  Load("SettingsTest");
  Load("EngineTest");
  EXPECT_EQ(loc().currentLanguage(), "Spanish");
  // The old services must be gone before the new ones are built. Assigning alone would construct
  // the new set while the old one still existed, and destroy the old one afterwards.
  services.reset();  // the game ends; a new start over the same store
  services = std::make_unique<GameServices>(
      *engine, ServiceOptions{.dataDir = data.path(), .sound = false, .openLinks = false, .interface = true});
  EXPECT_EQ(engine->services().localization->currentLanguage(), "Spanish");
}

TEST_F(Menu, LiveTranslationAnswersLaterFromTheTablesOrWithAnError) {
  ASSERT_TRUE(loc().SetCurrentLanguageCode("es"));
  struct Row {
    const char* text;
    const char* shown;
    bool error;
  };
  // The log is not cleared between the rows, so the row that expects no error runs first. A text
  // without a translation stays on the label as it was.
  for (const Row& r : {Row{"IT'S LOCKED", "ESTÁ CERRADO CON LLAVE", false}, Row{"no table has this", "no table has this", true}}) {
    // Kept inactive, so only this call asks (its own start would ask once more).
    GameObject& o = Make("Live");
    o.SetActive(false);
    Text& label = o.AddComponent<Text>();
    label.text = r.text;
    auto& live = o.AddComponent<RealTimeTranslationText>();
    live.StartTranslating();
    EXPECT_TRUE(live.IsTranslating);
    EXPECT_EQ(label.text, r.text) << "never answered inside the call";
    EXPECT_TRUE(Logged(std::string(r.text) + "| Current Language Code | es"));
    Frames(1);
    EXPECT_FALSE(live.IsTranslating);
    EXPECT_EQ(label.text, r.shown);
    EXPECT_EQ(!Errors().empty(), r.error) << r.text;
    engine->Destroy(label.gameObject());
  }
  EXPECT_TRUE(Logged("Live Translation |ESTÁ CERRADO CON LLAVE"));
}

TEST_F(Menu, AnAnswerForARemovedLabelIsDropped) {
  Text& label = Make("Live").AddComponent<Text>();
  label.text = "IT'S LOCKED";
  auto& live = label.gameObject().AddComponent<RealTimeTranslationText>();
  live.StartTranslating();
  // The label goes while its answer is still outstanding. The request must be finished off without
  // touching the label, and the count of zero shows that it does not linger.
  engine->Destroy(label.gameObject());
  Frames(2);
  EXPECT_EQ(loc().pendingTranslations(), 0u);
}

TEST_F(Menu, DropDownItemsFollowTheLanguageAndNewItemsAreReadAsTerms) {
  Dropdown& dd = Make("Difficulty").AddComponent<Dropdown>();
  dd.options = {"Ghost", "Easy", "Medium", "Hard"};
  dd.SetValueWithoutNotify(2);
  dd.gameObject().AddComponent<UpdateTranslationOptions>();
  Frames(1);
  EXPECT_EQ(dd.options[2], "Medium");
  ASSERT_TRUE(loc().SetCurrentLanguageCode("es"));
  Frames(1);
  EXPECT_EQ(dd.options, (std::vector<std::string>{"Fantasma", "Fácil", "Media", "Difícil"}));
  EXPECT_EQ(dd.value(), 2);
  // New items are taken as terms even while Spanish is active, so they are translated on the next
  // frame. An item that is no term keeps its text.
  dd.SetOptions({"Low", "High", "not a term"});
  Frames(1);
  EXPECT_EQ(dd.options, (std::vector<std::string>{"Baja", "Alta", "not a term"}));
  // Going back to English needs the original terms, not the Spanish texts on show, so this fails
  // if the component remembers only what it last displayed.
  ASSERT_TRUE(loc().SetCurrentLanguageCode("en"));
  Frames(1);
  EXPECT_EQ(dd.options, (std::vector<std::string>{"Low", "High", "not a term"}));
}

}  // namespace
}  // namespace gh::test
