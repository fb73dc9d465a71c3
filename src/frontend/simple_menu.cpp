/*
 * Runs a menu with its music, panels, graphics options and the loading of a scene behind a loading
 * screen. Other methods only set the fade flags; Update turns them into volume steps each frame. A
 * load starts in DemoSceneLoadAsync, which shows the screen and swaps the sounds, and continues in
 * CompleteDemoLoading, a sequence that waits, starts the load and polls it once a frame. If the
 * load reports an error, RecoverFromFailedLoad brings the menu back. The graphics options change
 * the renderer's active level and store nothing.
 */
#include "src/frontend/simple_menu.h"

#include <algorithm>

#include "src/frontend/ui_fade.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/platform/audio.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"

namespace gh {

// The name registered for HideSettings must stay the same as the text that SettingsToggle and
// CloseAllPanels pass to Invoke and CancelInvoke.
void ZUL_SimpleMenu::Reflect(ClassBuilder<ZUL_SimpleMenu>& c) {
  using M = ZUL_SimpleMenu;
  c.field<&M::sceneWallpapers>("sceneWallpapers")
      .field<&M::MenuMusic>("MenuMusic")
      .privateField<&M::fadeOutMusic>("fadeOutMusic")
      .privateField<&M::fadeInMusic>("fadeInMusic")
      .field<&M::ButtonClick>("ButtonClick")
      .field<&M::LoadingScreen>("LoadingScreen")
      .field<&M::LoadingScaleImage>("LoadingScaleImage")
      .field<&M::sceneName>("sceneName")
      .field<&M::CircleLoadingEffect>("CircleLoadingEffect")
      .field<&M::loadingTrack>("loadingTrack")
      .privateField<&M::fadeInLoadingSound>("fadeInLoadingSound")
      .field<&M::Panels>("Panels")
      .field<&M::BlackGui>("BlackGui")
      .field<&M::Settings>("Settings")
      .field<&M::VersionText>("VersionText")
      .method<&M::SettingsToggle>("SettingsToggle")
      .method<&M::HideSettings>("HideSettings")
      .method<&M::Exit>("Exit")
      .method<&M::SelectPanel>("SelectPanel")
      .method<&M::SelectPanelNamed>("SelectPanelNamed")
      .method<&M::CloseAllPanels>("CloseAllPanels")
      .method<&M::Back>("Back")
      .method<&M::UpdateVolume>("UpdateVolume")
      .method<&M::MSAALevel>("MSAALevel")
      .method<&M::TextureQuality>("TextureQuality")
      .method<&M::UpdateAnisotropic>("UpdateAnisotropic")
      .method<&M::BlendWeight>("BlendWeight")
      .method<&M::VSync>("VSync")
      .method<&M::ShadowsCascades>("ShadowsCascades")
      .method<&M::DemoSceneLoadAsync>("DemoSceneLoadAsync");
}

void ZUL_SimpleMenu::Start() {
  fadeOutMusic = false;
  fadeInMusic = true;
  if (Text* label = VersionText.get()) {
    const Application* app = engine().services().application;
    // Without an application object the label is just "v".
    label->text = "v" + (app ? app->version() : std::string());
  }
}

void ZUL_SimpleMenu::Step(AudioSource* source, bool up, float dt) {
  // The volume moves by one unit per second, so a full fade takes about a second at any frame
  // rate. The clamp holds it at 0 or 1 once it arrives, which lets Update keep stepping with no
  // end test.
  if (source) source->volume = std::clamp(source->volume + (up ? dt : -dt), 0.0f, 1.0f);
}

void ZUL_SimpleMenu::Update() {
  const float dt = engine().time().deltaTime();
  // Derived afresh each frame, so fadeInMusic is the flag to set; a value written to fadeOutMusic
  // elsewhere does not last.
  fadeOutMusic = !fadeInMusic;
  Step(MenuMusic.get(), fadeInMusic, dt);
  Step(loadingTrack.get(), fadeInLoadingSound, dt);
}

// --- Settings and panels ----------------------------------------------------------------------

void ZUL_SimpleMenu::SettingsToggle() {
  GameObject* panel = Settings.get();
  if (!panel) return;
  ZUL_UIFade* fade = panel->GetComponent<ZUL_UIFade>();
  if (panel->activeSelf()) {
    // Still active while it fades out: pressed again, it fades out again and hides later.
    if (fade) fade->FadeOut();
    // The panel has to stay active while it fades, so hiding it is put off by kHideDelay instead
    // of done here.
    Invoke("HideSettings", kHideDelay);
  } else {
    panel->SetActive(true);
    if (fade) fade->FadeIn();
  }
}

void ZUL_SimpleMenu::HideSettings() {
  if (GameObject* panel = Settings.get()) panel->SetActive(false);
}

void ZUL_SimpleMenu::Exit() {
  if (Application* app = engine().services().application) app->Quit();
}

void ZUL_SimpleMenu::SelectPanel(Ref<GameObject> panel) { CloseAllPanels(panel); }

// Empty entries are skipped and the first panel with a matching name wins. An unknown name leaves
// the panels as they are and logs a warning.
void ZUL_SimpleMenu::SelectPanelNamed(std::string name) {
  for (const Ref<GameObject>& p : Panels)
    if (p && p->name() == name) return CloseAllPanels(p);
  engine().LogWarning("ZUL_SimpleMenu: no panel named '" + name + "'");
}

// An empty activePanel closes every panel and shows none. With an empty Panels list nothing
// happens, even when a panel is passed.
void ZUL_SimpleMenu::CloseAllPanels(Ref<GameObject> activePanel) {
  if (Panels.empty()) return;
  for (const Ref<GameObject>& p : Panels)
    if (p) p->SetActive(false);
  GameObject* shown = activePanel.get();
  if (!shown) return;
  shown->SetActive(true);
  if (shown == Settings.get()) {
    // SettingsToggle may have left a delayed hide pending, which would close the panel just after
    // it was selected here.
    CancelInvoke("HideSettings");
    if (ZUL_UIFade* fade = shown->GetComponent<ZUL_UIFade>()) fade->FadeIn();
  }
}

// Returns true when the press was used up. If Settings is itself one of Panels, another open panel
// leads back to Settings first, and the next press fades Settings out. If it is not in the list,
// the other panels are ignored and only Settings can be closed. Once Settings is inactive and
// nothing else applies, the result is false and the caller may act on the press.
bool ZUL_SimpleMenu::Back() {
  GameObject* settings = Settings.get();
  if (!settings) return false;
  const bool switched = std::any_of(Panels.begin(), Panels.end(), [&](const Ref<GameObject>& p) { return p.get() == settings; });
  if (switched)
    for (const Ref<GameObject>& p : Panels)
      if (p && p.get() != settings && p->activeSelf()) {
        SelectPanel(Settings);
        return true;
      }
  if (!settings->activeSelf()) return false;
  SettingsToggle();
  return true;
}

void ZUL_SimpleMenu::UpdateVolume(float v) {
  if (Audio* audio = engine().services().audio) audio->SetListenerVolume(v);
}

// --- Graphics options ---------------------------------------------------------------------------

namespace {

// Points into the renderer's own state, so the options below change it in place. Null without a
// renderer, in which case they do nothing.
QualityLevel* ActiveQuality(Engine& engine) {
  Renderer* r = engine.services().renderer;
  return r ? &r->quality.active : nullptr;
}

// The value of the drop-down on the first active object of that name; -1 when there is none.
int DropdownValue(Engine& engine, std::string_view name) {
  GameObject* o = engine.Find(name);
  const Dropdown* dd = o ? o->GetComponent<Dropdown>() : nullptr;
  return dd ? dd->value() : -1;
}

// The entry of `table` at the control's value; false for a value outside it.
template <std::size_t N>
bool Pick(int value, const int (&table)[N], int& out) {
  // DropdownValue's -1 for a missing control is rejected here too, so the setting then keeps its
  // value. The bound follows the table's length.
  if (value < 0 || value >= static_cast<int>(N)) return false;
  out = table[value];
  return true;
}

}  // namespace

// The argument is ignored and the drop-down is read instead, as in the other options here. Item 3
// gives 8 samples.
void ZUL_SimpleMenu::MSAALevel(int) {
  static constexpr int kSamples[] = {0, 2, 4, 8};
  if (QualityLevel* q = ActiveQuality(engine())) Pick(DropdownValue(engine(), "AA"), kSamples, q->antiAliasing);
}

void ZUL_SimpleMenu::TextureQuality(int) {
  // The table runs downwards: item 0 sets a limit of 2 and item 2 sets 0.
  static constexpr int kLimit[] = {2, 1, 0};
  if (QualityLevel* q = ActiveQuality(engine())) Pick(DropdownValue(engine(), "TextureQuality"), kLimit, q->masterTextureLimit);
}

void ZUL_SimpleMenu::UpdateAnisotropic(int) {
  // The values equal their indexes, so the table serves as the range check: item 3 would change
  // nothing.
  static constexpr int kModes[] = {0, 1, 2};
  if (QualityLevel* q = ActiveQuality(engine())) Pick(DropdownValue(engine(), "AS"), kModes, q->anisotropicFiltering);
}

void ZUL_SimpleMenu::BlendWeight(int) {
  static constexpr int kBones[] = {1, 2, 4};
  if (QualityLevel* q = ActiveQuality(engine())) Pick(DropdownValue(engine(), "GeometryLevel"), kBones, q->blendWeights);
}

void ZUL_SimpleMenu::VSync(bool) {
  QualityLevel* q = ActiveQuality(engine());
  GameObject* o = engine().Find("VSyncToogle");
  const Toggle* toggle = o ? o->GetComponent<Toggle>() : nullptr;
  // A missing toggle leaves the count alone rather than turning it to 0.
  if (q && toggle) q->vSyncCount = toggle->isOn() ? 1 : 0;
}

void ZUL_SimpleMenu::ShadowsCascades(int) {
  static constexpr int kCascades[] = {0, 2, 4};
  if (QualityLevel* q = ActiveQuality(engine())) Pick(DropdownValue(engine(), "ShadowsCascades"), kCascades, q->shadowCascades);
}

// --- Starting a scene behind the loading screen -------------------------------------------------

void ZUL_SimpleMenu::DemoSceneLoadAsync(std::string scene) {
  // A second tap while a load is under way starts nothing more.
  if (loading_) return;
  // Only RecoverFromFailedLoad clears this again, so after a successful start further taps stay
  // blocked.
  loading_ = true;
  if (ZUL_UIFade* screen = LoadingScreen.get()) screen->gameObject().SetActive(true);
  if (Animation* spinner = CircleLoadingEffect.get()) spinner->Play();
  // Together with fadeInLoadingSound below, this makes Update cross-fade from the menu music to
  // the loading track.
  fadeInMusic = false;
  if (AudioSource* track = loadingTrack.get()) track->Play();
  fadeInLoadingSound = true;
  if (ZUL_UIFade* black = BlackGui.get()) black->FadeIn();
  StartSequence(CompleteDemoLoading(std::move(scene)));
  // The start-button ad moment, for the facade when the scene has one.
  engine().Broadcast("ShowStartButtonPressAddNonStatic");
}

// The scene name is taken by value because the sequence outlives the call that started it; a
// reference could dangle after the first wait.
Sequence ZUL_SimpleMenu::CompleteDemoLoading(std::string scene) {
  co_await Seconds(kLoadingStartDelay);
  if (ZUL_UIFade* screen = LoadingScreen.get()) {
    if (CanvasGroup* group = screen->gameObject().GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    screen->FadeIn();
  }
  // Find sees only active objects, so the lookup is made here, after DemoSceneLoadAsync has
  // activated the loading screen.
  LoadingScaleImage = engine().Find("LoadingScale");
  co_await Seconds(kLoadingShowDelay);
  load_ = engine().LoadSceneAsync(scene);
  load_->allowActivation = true;
  for (;;) {
    // Completion is tested before the progress, so a load that ends with an error reaches the
    // recovery instead of the bar.
    if (load_->done) {
      if (!load_->error.empty()) RecoverFromFailedLoad();
      co_return;
    }
    // The added 0.1 makes the bar full when the progress reaches 0.9, the point where polling
    // stops below; a progress of 0.5 fills it to 0.6.
    if (GameObject* bar = LoadingScaleImage.get())
      if (Image* image = bar->GetComponent<Image>()) image->SetFillAmount(load_->progress + 0.1f);
    if (load_->progress >= 0.9f) {
      fadeInLoadingSound = false;
      co_return;
    }
    co_await NextFrame();
  }
}

void ZUL_SimpleMenu::RecoverFromFailedLoad() {
  // The scene could not be read (the engine has logged why): the menu comes back rather than
  // leaving the player on a loading screen that never ends.
  loading_ = false;
  // The flags are swapped back, so Update raises the menu music and lowers the loading track over
  // the next second.
  fadeInMusic = true;
  fadeInLoadingSound = false;
  if (ZUL_UIFade* screen = LoadingScreen.get()) {
    screen->FadeOut();
    screen->gameObject().SetActive(false);
  }
  if (ZUL_UIFade* black = BlackGui.get()) black->FadeOut();
}

}  // namespace gh
