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

// Draws a primitive mesh ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad") with a
// material. Swapping the material at run time is writing the field.
class MeshRenderer : public Component {
 public:
  std::string mesh = "Cube";
  Material material;
  bool castShadows = true;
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

class Renderer;

class SceneRenderSettings : public Component {
 public:
  RenderSettings settings;
  void Awake() override;
  static void Reflect(ClassBuilder<SceneRenderSettings>& c) { c.field<&SceneRenderSettings::settings>("settings"); }
};

// The renderer service: scene settings and screen capture. A headless run has none.
class Renderer {
 public:
  virtual ~Renderer() = default;
  RenderSettings settings;
  // Writes the next rendered frame to a PNG at `superSize` times the window size.
  // Returns an error text, empty on success.
  virtual std::string CaptureScreenshot(const std::string& path, int superSize) = 0;
  virtual int drawCalls() const = 0;
};

void RegisterRenderComponents(ClassRegistry& registry);

}  // namespace gh
