#include "app/grinhouse/services.h"

#include "src/clown/components.h"
#include "src/devtools/components.h"
#include "src/frontend/components.h"
#include "src/gameplay/components.h"
#include "src/kit/components.h"
#include "src/monetisation/components.h"
#include "src/movement/components.h"
#include "src/platform/advertising.h"
#include "src/platform/analytics.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/platform/audio.h"
#include "src/platform/backends/bullet/bullet_physics.h"
#include "src/platform/backends/detour/detour_navigation.h"
#include "src/platform/backends/openal/openal_audio.h"
#include "src/platform/backends/sdl_gl/graphics.h"
#include "src/platform/immediate.h"
#include "src/platform/input_bindings.h"
#include "src/platform/localization.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "src/platform/probes.h"
#include "src/platform/render.h"
#include "src/platform/ui.h"
#include "src/shared/components.h"
#include "src/shared/game_modes.h"

namespace gh {

namespace {
// Every scene starts with the game's static modes cleared: nothing paused, examined or open.
class GameModesReset final : public EngineService {
 public:
  explicit GameModesReset(Engine& engine) : engine_(engine) { engine_.AddService(*this); }
  ~GameModesReset() override { engine_.RemoveService(*this); }
  void SceneCleared(Engine&) override { modes::Reset(); }

 private:
  Engine& engine_;
};
}  // namespace

HashScope RegisterGameClasses(ClassRegistry& registry) {
  RegisterProbeComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterNavigationComponents(registry);
  RegisterAudioComponents(registry);
  RegisterAnimationComponents(registry);
  RegisterRenderComponents(registry);
  RegisterInterfaceComponents(registry);
  // The game's folders, top to bottom.
  RegisterDevtoolsComponents(registry);
  RegisterGameplayComponents(registry);
  RegisterClownComponents(registry);
  const std::size_t kitFrom = registry.classes().size();
  RegisterKitComponents(registry);
  HashScope scope{{"Player", "ClownEnemy"}, {}};
  for (std::size_t i = kitFrom; i < registry.classes().size(); ++i) scope.classes.push_back(registry.classes()[i].get());
  RegisterMovementComponents(registry);
  RegisterMonetisationComponents(registry);
  RegisterFrontendComponents(registry);
  RegisterSharedComponents(registry);
  return scope;
}

namespace {

// Links go to xdg-open on the desktop; a browser page opens them in a new tab itself.
LinkLauncher GameLinks(bool open) {
  if (!open) return OpenNothing();
#ifdef __EMSCRIPTEN__
  return OpenLinksWithSdl();
#else
  return {};
#endif
}

}  // namespace

GameServices::GameServices(Engine& engine, const ServiceOptions& options)
    : engine_(engine),
      physics_(MakeBulletPhysics(engine)),
      navigation_(MakeDetourNavigation(engine)),
      audio_(options.sound ? MakeOpenALAudio(engine) : MakeNullAudio(engine)),
      animation_(std::make_unique<AnimationSystem>(engine)),
      localization_(std::make_unique<Localization>(engine)),
      application_(std::make_unique<Application>(engine, options.dataDir, GameLinks(options.openLinks))),
      // Made before any scene loads: each network seeds its own generator from the engine's.
      advertising_(std::make_unique<Advertising>(engine)),
      analytics_(std::make_unique<FileAnalytics>(engine, options.dataDir)),
      devices_(std::make_unique<InputDevices>(LoadBindings(engine, options.dataDir))) {
  devices_->Attach(engine.input());
  engine.services().devices = devices_.get();
  // Rendered sounds and built navigation meshes are kept in the data folder between runs.
  if (!options.dataDir.empty()) {
    const FileCache cache(options.dataDir / "cache");
    audio_->SetCache(cache);
    navigation_->SetCache(cache);
  }
  modes_ = std::make_unique<GameModesReset>(engine);
  if (options.interface) {
    ui_ = std::make_unique<Interface>(engine);
    immediate_ = std::make_unique<HeadlessImmediate>(engine);
  }
  // Clips and state machines are checked up front: the game does not start on broken ones.
  RegisterKitStateBehaviours(animation_->behaviours());
  errors_ = animation_->LoadAll();
}

GameServices::~GameServices() {
  if (engine_.services().devices == devices_.get()) engine_.services().devices = nullptr;
}

}  // namespace gh
