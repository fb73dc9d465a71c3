#pragma once
// What the game draws: mesh renderers with materials, lights, cameras, line renderers, and the
// scene's fog and ambient light. The components hold plain data; a renderer backend (a window
// with OpenGL, or none when headless) reads them at the render point of the frame.

#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

struct Material {
  static constexpr std::string_view kTypeName = "Material";
  Color color = Color::white();
  Color emission = Color::black();
  ResourceRef texture;  // an image under content/resources/, optional
  static void Reflect(StructBuilder<Material>& s) {
    s.field<&Material::color>("color").field<&Material::emission>("emission").field<&Material::texture>("texture");
  }
};

// Draws a primitive mesh ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; "SphereLow"
// and "CapsuleLow" are coarser, for small parts) with a
// material. Swapping the material at run time is writing the field.
class MeshRenderer : public Component {
 public:
  std::string mesh = "Cube";
  Material material;
  bool castShadows = true;
  // The drawing backend's own handle for `mesh`, with the backend and the name it was found
  // for: a frame looks the mesh up by name only after the name changed.
  struct DrawCache {
    std::uint64_t owner = 0;  // the backend instance's number (never reused)
    const void* mesh = nullptr;
    std::string name;
  };
  mutable DrawCache drawCache;
  static void Reflect(ClassBuilder<MeshRenderer>& c) {
    c.field<&MeshRenderer::mesh>("mesh").field<&MeshRenderer::material>("material").field<&MeshRenderer::castShadows>("castShadows");
  }
};

enum class LightType { Spot, Directional, Point };
template <>
struct EnumTraits<LightType> {
  static const EnumInfo& Info();
};

// A light: directional lights shine along the object's forward, spot lights from the object
// along its forward within spotAngle degrees, point lights all around up to range.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  static void Reflect(ClassBuilder<Light>& c) {
    c.field<&Light::type>("type").field<&Light::color>("color").field<&Light::intensity>("intensity")
        .field<&Light::range>("range").field<&Light::spotAngle>("spotAngle");
  }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <>
struct EnumTraits<CameraClearFlags> {
  static const EnumInfo& Info();
};

// A view into the scene. Cameras draw in depth order, so a higher depth draws over a lower one
// (the hand-held items' camera over the world camera). cullingMask selects layers.
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color(0.02f, 0.02f, 0.03f, 1);
  int cullingMask = -1;
  static void Reflect(ClassBuilder<Camera>& c) {
    c.field<&Camera::fieldOfView>("fieldOfView").field<&Camera::nearClipPlane>("nearClipPlane")
        .field<&Camera::farClipPlane>("farClipPlane").field<&Camera::depth>("depth")
        .field<&Camera::clearFlags>("clearFlags").field<&Camera::backgroundColor>("backgroundColor")
        .field<&Camera::cullingMask>("cullingMask");
  }
};

// A strip of segments through points, flat-shaded in one colour.
class LineRenderer : public Component {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.05f;
  float endWidth = 0.05f;
  Color color = Color::white();
  bool useWorldSpace = true;
  static void Reflect(ClassBuilder<LineRenderer>& c) {
    c.field<&LineRenderer::positions>("positions").field<&LineRenderer::startWidth>("startWidth")
        .field<&LineRenderer::endWidth>("endWidth").field<&LineRenderer::color>("color")
        .field<&LineRenderer::useWorldSpace>("useWorldSpace");
  }
};

// The scene's ambient light and linear fog; one per scene, applied when it wakes.
struct RenderSettings {
  static constexpr std::string_view kTypeName = "RenderSettings";
  Color ambientLight = Color(0.2f, 0.2f, 0.22f, 1);
  bool fog = false;
  Color fogColor = Color(0.05f, 0.05f, 0.06f, 1);
  float fogStartDistance = 5;
  float fogEndDistance = 40;
  static void Reflect(StructBuilder<RenderSettings>& s) {
    s.field<&RenderSettings::ambientLight>("ambientLight").field<&RenderSettings::fog>("fog")
        .field<&RenderSettings::fogColor>("fogColor").field<&RenderSettings::fogStartDistance>("fogStartDistance")
        .field<&RenderSettings::fogEndDistance>("fogEndDistance");
  }
};

// Image settings of a post-processing profile: a settings asset in content/resources/.
struct PostProcessProfile {
  static constexpr std::string_view kTypeName = "PostProcessProfile";
  Color tint = Color::white();
  float brightness = 1;
  float contrast = 1;
  float saturation = 1;
  float grain = 0;     // film grain strength, 0..1
  float vignette = 0;  // darkening toward the corners, 0..1
  static void Reflect(StructBuilder<PostProcessProfile>& s) {
    s.field<&PostProcessProfile::tint>("tint").field<&PostProcessProfile::brightness>("brightness")
        .field<&PostProcessProfile::contrast>("contrast").field<&PostProcessProfile::saturation>("saturation")
        .field<&PostProcessProfile::grain>("grain").field<&PostProcessProfile::vignette>("vignette");
  }
};

// The image of the frame goes through the profile named here (normal, night vision ...).
// Switching profiles is writing the field; the first active volume of the scene counts.
class PostProcessVolume : public Component {
 public:
  ResourceRef profile;
  static void Reflect(ClassBuilder<PostProcessVolume>& c) { c.field<&PostProcessVolume::profile>("profile"); }
};

// Line tearing and colour split while enabled (the broken video camera).
class GlitchEffect : public Component {
 public:
  float intensity = 0.6f;
  static void Reflect(ClassBuilder<GlitchEffect>& c) { c.field<&GlitchEffect::intensity>("intensity"); }
};

// Blurs the top and bottom of the image, leaving a sharp band in the middle, while enabled.
class TiltShift : public Component {
 public:
  float blurArea = 1;     // 0 no blur, larger: the sharp band narrows
  float maxBlurSize = 5;  // pixels at the edges
  static void Reflect(ClassBuilder<TiltShift>& c) {
    c.field<&TiltShift::blurArea>("blurArea").field<&TiltShift::maxBlurSize>("maxBlurSize");
  }
};

// One quality level: what the graphics options switch.
struct QualityLevel {
  static constexpr std::string_view kTypeName = "QualityLevel";
  std::string name;
  int antiAliasing = 0;         // samples: 0, 2, 4 or 8
  int masterTextureLimit = 0;   // 0 full resolution, 1 half, 2 quarter
  int anisotropicFiltering = 1; // 0 disabled, 1 per texture, 2 forced on
  int blendWeights = 2;         // bones per vertex: 1, 2 or 4
  int vSyncCount = 1;
  int shadowCascades = 0;       // 0, 2 or 4
  // The 3D scene is drawn at this fraction of the window's size (0.25..1) and scaled up to it;
  // the interface is always drawn at the window's size.
  float renderScale = 1;
  // The most lights that shine on one object (1..8): those whose range reaches it, nearest first.
  int pixelLights = 8;
  // Round primitives (spheres, capsules) drawn with their coarse meshes: a quarter of the
  // triangles, for the lowest level, where vertex work on a software rasteriser shows.
  bool coarseShapes = false;
  static void Reflect(StructBuilder<QualityLevel>& s) {
    s.field<&QualityLevel::name>("name").field<&QualityLevel::antiAliasing>("antiAliasing")
        .field<&QualityLevel::masterTextureLimit>("masterTextureLimit")
        .field<&QualityLevel::anisotropicFiltering>("anisotropicFiltering")
        .field<&QualityLevel::blendWeights>("blendWeights").field<&QualityLevel::vSyncCount>("vSyncCount")
        .field<&QualityLevel::shadowCascades>("shadowCascades").field<&QualityLevel::renderScale>("renderScale")
        .field<&QualityLevel::pixelLights>("pixelLights").field<&QualityLevel::coarseShapes>("coarseShapes");
  }
};

// The quality levels (a settings asset, "QualitySettings") and the values in force. Switching
// a level copies its values; each value can also be changed on its own afterwards.
struct QualitySettings {
  static constexpr std::string_view kTypeName = "QualitySettings";
  std::vector<QualityLevel> levels;
  int current = 0;
  QualityLevel active;
  int targetFrameRate = -1;  // -1: the platform's default

  // Out-of-range indexes are clamped to the list, as the platform does.
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  int GetQualityLevel() const { return current; }
  static void Reflect(StructBuilder<QualitySettings>& s) { s.field<&QualitySettings::levels>("levels"); }
};

class Renderer;

class SceneRenderSettings : public Component {
 public:
  RenderSettings settings;
  void Awake() override;
  static void Reflect(ClassBuilder<SceneRenderSettings>& c) { c.field<&SceneRenderSettings::settings>("settings"); }
};

// What a renderer draws over the finished frame: the interface and the immediate pass.
class Overlay {
 public:
  virtual ~Overlay() = default;
  // Draws into the bound framebuffer of `width` x `height` pixels.
  virtual void Draw(Engine& engine, int width, int height) = 0;
};

// The renderer service: the scene's settings, the quality settings and screen capture. This
// base draws nothing: it serves headless runs, which keep the same settings.
class Renderer {
 public:
  virtual ~Renderer() = default;
  RenderSettings settings;
  QualitySettings quality;
  // Whether the engine's frames are drawn; a screenshot draws its own frame either way (runs
  // that only take pictures skip the frames between them).
  bool drawFrames = true;
  // Reads the quality levels from content/resources/QualitySettings.json (one "Default" level
  // when the file is missing) and switches to level 0. Returns an error text for a bad file.
  std::string LoadQualityLevels(const std::filesystem::path& contentDir);
  // Writes the current frame to a PNG at `superSize` times the window size.
  // Returns an error text, empty on success.
  virtual std::string CaptureScreenshot(const std::string& path, int superSize);
  virtual int drawCalls() const { return 0; }
  // The overlay drawn last in each frame (not owned; none by default).
  void SetOverlay(Overlay* overlay) { overlay_ = overlay; }

 protected:
  Overlay* overlay_ = nullptr;
};

void RegisterRenderComponents(ClassRegistry& registry);

}  // namespace gh
