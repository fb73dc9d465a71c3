/*
 * Gives the render components and quality settings the little behaviour they need beyond plain
 * data. Loaded quality levels fill the renderer's list, and switching copies one entry into the
 * active values; a waking scene component likewise overwrites the renderer's scene settings.
 */
#include "src/platform/render.h"

#include <algorithm>

#include "src/platform/scene.h"

namespace gh {

const EnumInfo& EnumTraits<LightType>::Info() {
  static const EnumInfo info{"LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}}};
  return info;
}

const EnumInfo& EnumTraits<CameraClearFlags>::Info() {
  static const EnumInfo info{"CameraClearFlags", {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}}};
  return info;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;  // every change applies at once here; nothing is deferred
  // An empty list would make the upper bound below -1, under the lower bound, which std::clamp
  // does not allow.
  if (levels.empty()) return;
  // With three levels, 7 becomes 2 and -4 becomes 0.
  current = std::clamp(index, 0, static_cast<int>(levels.size()) - 1);
  // A copy, so single values changed in active leave the list intact and are lost at the next
  // switch.
  active = levels[static_cast<std::size_t>(current)];
}

std::string Renderer::LoadQualityLevels(const std::filesystem::path& contentDir) {
  QualitySettings loaded;
  bool found = false;
  std::string error;
  if (!LoadSettingsAsset(contentDir, "QualitySettings", loaded, &found, &error)) return error;
  // Only the list is taken over, so targetFrameRate survives; a failed load has already returned
  // with quality unchanged.
  quality.levels = loaded.levels;
  if (quality.levels.empty()) quality.levels.push_back({.name = "Default"});
  quality.SetQualityLevel(0);
  return {};
}

std::string Renderer::CaptureScreenshot(const std::string&, int) {
  return "no window to capture: run without --headless";
}

void SceneRenderSettings::Awake() {
  // Copies the values, so later edits to this component do not reach the renderer.
  if (Renderer* r = engine().services().renderer) r->settings = settings;
}

void RegisterRenderComponents(ClassRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<Light>("Light");
  registry.Register<Camera>("Camera");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<SceneRenderSettings>("SceneRenderSettings");
  registry.Register<PostProcessVolume>("PostProcessVolume");
  registry.Register<GlitchEffect>("GlitchEffect");
  registry.Register<TiltShift>("TiltShift");
}

}  // namespace gh
