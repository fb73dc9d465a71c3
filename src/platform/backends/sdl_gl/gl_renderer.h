#pragma once
// The OpenGL renderer of the SDL/GL backend, shared by its files: gl_renderer.cpp draws the
// scene (programs, meshes, textures, lights, fog, cameras, instanced draws, lines),
// gl_effects.cpp the image effects pass and screen capture, and sdl_window.cpp creates it on
// the window's GL context.

#include <SDL2/SDL.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "src/platform/backends/sdl_gl/gl_api.h"
#include "src/platform/backends/sdl_gl/primitives.h"
#include "src/platform/render.h"

namespace gh::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  Vector3 center;   // bounding sphere in the mesh's own space
  float radius = 0;
};

// The most lights one object is lit by, and the most lights a camera hands to its draws.
constexpr int kObjectLights = 8;
constexpr int kCameraLights = 16;

// One drawn copy of a mesh: what the vertex shader reads per instance.
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
  float emission[3];
  float lights[kObjectLights];  // indexes into the camera's lights, nearest first; -1 ends the list
};

// The image effects program (gl_effects.cpp).
extern const char* const kPostVertex;
extern const char* const kPostFragment;

// Builds a program; `defines` (may be empty) pick the fragment shader's variant. A failure is
// written to `error` when it is still empty.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* defines, std::string* error);
// The variant of a fragment shader with three on/off flags: bit i of `variant` sets flags[i].
GLuint LinkVariant(const char* vertex, const char* fragment, const std::array<const char*, 3>& flags, int variant,
                   std::string* error);

class GlRenderer final : public Renderer, public EngineService {
 public:
  GlRenderer(Engine& engine, SDL_Window* window) : engine_(engine), window_(window) {}
  ~GlRenderer() override;
  std::string Init();

  void Render(Engine& engine) override;
  std::string CaptureScreenshot(const std::string& path, int superSize) override;
  int drawCalls() const override { return drawCalls_; }

 private:
  struct Draw {
    const GpuMesh* mesh;
    const MeshRenderer* renderer;
    GLuint texture;
    bool translucent;
    float distance;  // of the bounding sphere's centre from the camera, squared
    Vector3 center;  // the bounding sphere in the world
    float radius;
  };
  void DrawScene(int width, int height);
  void DrawCamera(const Camera& cam, int width, int height);
  void DrawLines(Vector3 cameraPos);
  GLuint Texture(const ResourceRef& ref);
  const GpuMesh* Mesh(const std::string& name);
  // The renderer's mesh, by the handle it keeps, looked up by name when the name changed.
  const GpuMesh* MeshOf(const MeshRenderer& r);
  void Capture();

  Engine& engine_;
  SDL_Window* window_;
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  static void ReleaseTarget(Target& t);
  void EnsureTarget(Target& t, int width, int height, bool depth);
  const PostProcessProfile* Profile(const ResourceRef& ref);
  void Collect(Engine& engine);
  struct Classes {
    const ClassInfo *camera = nullptr, *meshRenderer = nullptr, *light = nullptr, *lineRenderer = nullptr,
                    *volume = nullptr, *glitch = nullptr, *tilt = nullptr;
  } classes_;
  void DrawEffects(int width, int height);
  void PickLights(const Draw& d, float* lights) const;
  template <class DrawGroup>
  void ForEachGroup(const DrawGroup& draw) const;

  // The scene programs, one per variant (textured, unlit, fog), linked on first use. A
  // variant's camera values are set once per camera drawn.
  enum SceneVariant { kTextured = 1, kUnlit = 2, kFog = 4, kSceneVariants = 8 };
  struct SceneProgram {
    GLuint id = 0;
    GLint viewProj = -1, ambient = -1, lightPos = -1, lightDir = -1, lightColor = -1, cameraPos = -1, fog = -1,
          fogColor = -1;
    int cameraPass = -1;
  };
  SceneProgram scenePrograms_[kSceneVariants];
  struct CameraValues {
    float viewProj[16];
    float cameraPos[3], ambient[3], fog[2], fogColor[3];
    float lightPos[kCameraLights][4], lightDir[kCameraLights][4], lightColor[kCameraLights][4];
    int lights = 0;
    int pass = 0;
    bool fogOn = false;
  } camera_;
  void UseScene(int variant);
  GLuint depthProgram_ = 0;
  GLint dViewProj_ = -1;
  // The image effects, one variant per set of effects in use (grain, glitch, tilt-shift).
  enum PostVariant { kGrain = 1, kGlitch = 2, kTilt = 4, kPostVariants = 8 };
  struct PostProgram {
    GLuint id = 0;
    GLint resolution = -1, time = -1, tint = -1, tone = -1, vignette = -1, glitch = -1, tilt = -1;
  };
  PostProgram postPrograms_[kPostVariants];
  const PostProgram& Post(int variant);
  GLuint postVao_ = 0;
  std::string programError_;  // the first program that failed to build
  Target frame_;
  std::map<std::string, PostProcessProfile, std::less<>> profiles_;
  const PostProcessProfile* profile_ = nullptr;
  const GlitchEffect* glitch_ = nullptr;
  const TiltShift* tilt_ = nullptr;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
  // This renderer's number, for the handles renderers keep of its meshes.
  std::uint64_t instance_ = NextInstance();
  static std::uint64_t NextInstance() {
    static std::uint64_t next = 0;
    return ++next;
  }
  // The round primitives and their coarse stand-ins, for quality levels with coarse shapes.
  const GpuMesh* sphere_ = nullptr;
  const GpuMesh* sphereLow_ = nullptr;
  const GpuMesh* capsule_ = nullptr;
  const GpuMesh* capsuleLow_ = nullptr;
  struct GpuTexture {
    GLuint id = 0;
    int levels = 1;  // mipmap levels
  };
  std::map<std::string, GpuTexture, std::less<>> textures_;
  // Quality values in force in GL state; applied again when the quality level changes them.
  void ApplyQuality();
  void ApplyTextureQuality(const GpuTexture& t) const;
  int maxSamples_ = 0;
  float maxAnisotropy_ = 0;  // 0: the driver has no anisotropic filtering
  int textureLimit_ = 0, anisotropic_ = 1, samples_ = 0, objectLights_ = kObjectLights;
  float renderScale_ = 1;
  struct MsaaTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  } msaa_;
  void EnsureMsaa(int width, int height, int samples);
  void ReleaseMsaa();
  GpuMesh lines_;
  std::vector<Vertex> lineVertices_;
  std::vector<std::uint32_t> lineIndices_;
  struct LineRange {
    std::size_t first, count;
    Color color;
  };
  std::vector<LineRange> lineRanges_;
  // Scratch lists reused every frame.
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<LineRenderer*> lineRenderers_;
  std::vector<Draw> draws_;
  struct LightPick {
    const Light* light;
    float distance;  // squared; directional lights -1
  };
  std::vector<LightPick> litBy_;
  std::vector<Instance> instances_;
  GLuint instanceVbo_ = 0;
  void UploadInstances();
  int drawCalls_ = 0;
  int swapInterval_ = -1;
  std::string capturePath_;
  int captureSize_ = 1;
  std::string captureError_;
};

}  // namespace gh::gl
