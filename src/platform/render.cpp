#include "src/platform/render.h"

namespace gh {

const EnumInfo& EnumTraits<LightType>::Info() {
  static const EnumInfo info{"LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}}};
  return info;
}

const EnumInfo& EnumTraits<CameraClearFlags>::Info() {
  static const EnumInfo info{"CameraClearFlags", {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}}};
  return info;
}

void SceneRenderSettings::Awake() {
  if (Renderer* r = engine().services().renderer) r->settings = settings;
}

void RegisterRenderComponents(ClassRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<Light>("Light");
  registry.Register<Camera>("Camera");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace gh
