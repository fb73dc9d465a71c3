#pragma once
// The OpenGL renderer of the SDL/GL backend, shared by its files: gl_renderer.cpp draws the
// scene (programs, meshes, textures, lights, fog, cameras, instanced draws, lines),
// gl_effects.cpp the image effects pass and screen capture, and sdl_window.cpp creates it on
// the window's GL context.

#include <SDL2/SDL.h>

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
};

// One drawn copy of a mesh: what the vertex shader reads per instance.
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
  float emission[3];
};

// The image effects program (gl_effects.cpp), linked by GlRenderer::Init.
extern const char* const kPostVertex;
extern const char* const kPostFragment;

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
  };
  void DrawScene(int width, int height);
  void DrawCamera(const Camera& cam, int width, int height);
  void DrawLines(Vector3 cameraPos);
  GLuint Texture(const ResourceRef& ref);
  const GpuMesh* Mesh(const std::string& name);
  void Capture();

  Engine& engine_;
  SDL_Window* window_;
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  static void ReleaseTarget(Target& t);
  void EnsureTarget(Target& t, int width, int height);
  const PostProcessProfile* Profile(const ResourceRef& ref);
  void Collect(Engine& engine);
  bool EffectsActive() const;
  struct Classes {
    const ClassInfo *camera = nullptr, *meshRenderer = nullptr, *light = nullptr, *lineRenderer = nullptr,
                    *volume = nullptr, *glitch = nullptr, *tilt = nullptr;
  } classes_;
  void DrawEffects(int width, int height);

  GLuint program_ = 0;
  GLuint post_ = 0, postVao_ = 0;
  GLint pResolution_ = -1, pTime_ = -1, pTint_ = -1, pTone_ = -1, pVignette_ = -1, pGlitch_ = -1, pTilt_ = -1;
  Target frame_;
  std::map<std::string, PostProcessProfile, std::less<>> profiles_;
  const PostProcessProfile* profile_ = nullptr;
  const GlitchEffect* glitch_ = nullptr;
  const TiltShift* tilt_ = nullptr;
  GLint uViewProj_ = -1, uAmbient_ = -1, uLightCount_ = -1, uLightPos_ = -1, uLightDir_ = -1, uLightColor_ = -1, uCameraPos_ = -1, uFog_ = -1,
        uFogColor_ = -1, uUnlit_ = -1, uTextured_ = -1;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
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
  int textureLimit_ = 0, anisotropic_ = 1, samples_ = 0;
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
