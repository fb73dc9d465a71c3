// The scene pass of the GL renderer. In order: the scene shaders and the helpers that build
// programs (variants) and vertex arrays; GL resources and quality settings (multisampling,
// render scale, lights per object, texture limit, anisotropy); textures and meshes loaded on
// first use; the frame (Render), the scene walk (Collect), and each camera's view culling,
// lights, depth pass and instanced draws, then the line renderers.

#include "src/platform/backends/sdl_gl/gl_renderer.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "src/platform/backends/sdl_gl/gl_math.h"
#include "src/platform/mesh.h"
#include "src/platform/scene.h"

namespace gh::gl {

namespace {

// GL_EXT_texture_filter_anisotropic (core only from GL 4.6; an extension on GL 3.3 and GLES 3).
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxAnisotropy = 0x84FF;

// ---------------------------------------------------------------------------------------------
// Shaders

constexpr const char* kVertex = GH_GLSL_PREAMBLE R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: the model matrix, the normal matrix (inverse transpose) and the material.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmission;
// The lights that reach this instance, as indexes into the camera's lights; -1 ends the list.
layout(location = 12) in vec4 iLights0;
layout(location = 13) in vec4 iLights1;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec4 vLights0;
flat out vec4 vLights1;
// The depth pass and the colour pass must reach the same depth for the same vertex.
invariant gl_Position;
void main() {
  vec4 world = iModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = iNormal * aNormal;
  vUv = aUv;
  vColor = iColor;
  vEmission = iEmission;
  vLights0 = iLights0;
  vLights1 = iLights1;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kFragment = GH_GLSL_PREAMBLE R"(
const int kObjectLights = 8;
const int kCameraLights = 16;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec4 vLights0;
flat in vec4 vLights1;
uniform vec3 uAmbient;
uniform vec4 uLightPos[kCameraLights];    // xyz, type (0 spot, 1 directional, 2 point)
uniform vec4 uLightDir[kCameraLights];    // xyz forward, w = cos of the spot's half angle
uniform vec4 uLightColor[kCameraLights];  // rgb * intensity, w = range
uniform vec3 uCameraPos;
uniform vec2 uFog;                        // start, end
uniform vec3 uFogColor;
uniform sampler2D uTexture;
out vec4 fragColor;
// Variants (TEXTURED, UNLIT, FOG) instead of branches on uniforms: a software rasteriser runs
// both sides of a branch, and a phone's GPU pays for the unused side too.
void main() {
  vec4 base = vColor;
#if TEXTURED
  base *= texture(uTexture, vUv);
#endif
  vec3 lit = base.rgb;
#if !UNLIT
  {
    // Faces are drawn from both sides, so they are lit from the side that is seen.
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    vec3 light = uAmbient;
    // The instance's list is shifted along so that only constant vector indexes are used.
    vec4 next = vLights0, after = vLights1;
    for (int k = 0; k < kObjectLights; ++k) {
      if (next.x < 0.0) break;
      int i = int(next.x);
      next = vec4(next.yzw, after.x);
      after = vec4(after.yzw, -1.0);
      int type = int(uLightPos[i].w);
      vec3 toLight;
      float atten = 1.0;
      if (type == 1) {
        toLight = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        toLight = d / max(dist, 1e-4);
        float range = uLightColor[i].w;
        atten = clamp(1.0 - dist / range, 0.0, 1.0);
        atten *= atten;
        if (type == 0) {
          float c = dot(-toLight, uLightDir[i].xyz);
          float outer = uLightDir[i].w;
          atten *= smoothstep(outer, mix(outer, 1.0, 0.25), c);
        }
      }
      light += uLightColor[i].rgb * atten * max(dot(n, toLight), 0.0);
    }
    lit = base.rgb * light;
  }
#endif
  lit += vEmission;
#if FOG
  float dist = length(vWorld - uCameraPos);
  float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  lit = mix(uFogColor, lit, f);
#endif
  fragColor = vec4(lit, base.a);
}
)";

// The depth pass: the colour pass's vertex shader, no colour.
constexpr const char* kDepthFragment = GH_GLSL_PREAMBLE R"(
void main() {}
)";

// `defines` go after the source's #version line.
GLuint Compile(GLenum kind, const char* source, const char* defines, std::string* error) {
  GLuint s = glCreateShader(kind);
  const char* body = std::strchr(source, '\n');
  body = body ? body + 1 : source;
  const char* parts[] = {source, defines, body};
  const GLint lengths[] = {static_cast<GLint>(body - source), -1, -1};
  glShaderSource(s, 3, parts, lengths);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string("shader: ") + log;
  }
  return s;
}

// (radius / distance) squared under which a round primitive takes its coarse mesh.
constexpr float kSmallOnScreen = 0.04f * 0.04f;

constexpr GLuint kInstanceAttrib = 3;  // locations 3..13
constexpr GLuint kInstanceAttribs = 11;

// Points the instance attributes of the bound vertex array at `first` in the bound buffer.
void PointInstances(std::size_t first) {
  auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(first * sizeof(Instance) + offset); };
  constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 16));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(kInstanceAttrib + 4 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 12));
  glVertexAttribPointer(kInstanceAttrib + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(kInstanceAttrib + 8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
  for (GLuint c = 0; c < 2; ++c)
    glVertexAttribPointer(kInstanceAttrib + 9 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, lights) + c * 16));
}

GpuMesh Upload(const MeshData& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + kInstanceAttribs; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  g.count = static_cast<GLsizei>(m.indices.size());
  // The box's centre and the farthest vertex from it: a sphere that holds the mesh.
  if (!m.vertices.empty()) {
    Vector3 lo = m.vertices[0].position, hi = lo;
    for (const Vertex& v : m.vertices) {
      lo = Vector3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z));
      hi = Vector3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z));
    }
    g.center = (lo + hi) * 0.5f;
    for (const Vertex& v : m.vertices) g.radius = std::max(g.radius, (v.position - g.center).magnitude());
  }
  glBindVertexArray(0);
  return g;
}

}  // namespace

// Builds a program; `defines` (may be empty) pick the fragment shader's variant.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* defines, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, "", error);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok && error->empty()) *error = "shader program does not link";
  return program;
}

GLuint LinkVariant(const char* vertex, const char* fragment, const std::array<const char*, 3>& flags, int variant,
                   std::string* error) {
  char defines[128];
  std::snprintf(defines, sizeof defines, "#define %s %d\n#define %s %d\n#define %s %d\n", flags[0], variant & 1,
                flags[1], (variant >> 1) & 1, flags[2], (variant >> 2) & 1);
  return LinkProgram(vertex, fragment, defines, error);
}

GlRenderer::~GlRenderer() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
  ReleaseMsaa();
  for (const SceneProgram& p : scenePrograms_)
    if (p.id) glDeleteProgram(p.id);
  for (const PostProgram& p : postPrograms_)
    if (p.id) glDeleteProgram(p.id);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (postVao_) glDeleteVertexArrays(1, &postVao_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  ReleaseTarget(frame_);
}

std::string GlRenderer::Init() {
  std::string error;
  depthProgram_ = LinkProgram(kVertex, kDepthFragment, "", &error);
  dViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
  // The common variants now, so a shader that does not build is reported at start; the rest
  // are built when first drawn.
  UseScene(0);
  UseScene(kFog);
  Post(0);
  if (!programError_.empty()) return programError_;
  if (!error.empty()) return error;
  glGenVertexArrays(1, &postVao_);
  glGenBuffers(1, &instanceVbo_);
  for (const char* name : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "SphereLow", "CapsuleLow"})
    meshes_.emplace(name, Upload(MakePrimitive(name)));
  sphere_ = &meshes_.at("Sphere");
  sphereLow_ = &meshes_.at("SphereLow");
  capsule_ = &meshes_.at("Capsule");
  capsuleLow_ = &meshes_.at("CapsuleLow");
  // The line strip buffer grows as needed and is refilled in place.
  MeshData empty;
  lines_ = Upload(empty);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
      SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
    glGetFloatv(kMaxAnisotropy, &maxAnisotropy_);
  return {};
}

// Texture limit: the top mipmap levels are skipped (1 half, 2 quarter resolution), never
// past the smallest. Anisotropic filtering: 0 off, 1 the textures' own level (4x), 2 the
// driver's maximum.
void GlRenderer::ApplyTextureQuality(const GpuTexture& t) const {
  if (!t.id) return;
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::clamp(textureLimit_, 0, t.levels - 1));
  if (maxAnisotropy_ > 0) {
    float level = anisotropic_ <= 0 ? 1.0f : anisotropic_ == 1 ? std::min(4.0f, maxAnisotropy_) : maxAnisotropy_;
    glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, level);
  }
}

// Picks up quality values changed since the last frame (a level switch or a single value).
void GlRenderer::ApplyQuality() {
  const QualityLevel& q = quality.active;
  if (q.vSyncCount != swapInterval_) {
    swapInterval_ = q.vSyncCount;
    SDL_GL_SetSwapInterval(swapInterval_ > 0 ? 1 : 0);
  }
  // Samples the driver cannot give are lowered to what it can; 1 sample is no anti-aliasing.
  int samples = std::min(q.antiAliasing, maxSamples_);
  samples_ = samples > 1 ? samples : 0;
  if (!samples_) ReleaseMsaa();  // a level without anti-aliasing gives its memory back
  renderScale_ = std::isfinite(q.renderScale) ? std::clamp(q.renderScale, 0.25f, 1.0f) : 1.0f;
  objectLights_ = std::clamp(q.pixelLights, 1, kObjectLights);
  if (q.masterTextureLimit != textureLimit_ || q.anisotropicFiltering != anisotropic_) {
    textureLimit_ = q.masterTextureLimit;
    anisotropic_ = q.anisotropicFiltering;
    for (const auto& [name, t] : textures_) ApplyTextureQuality(t);
  }
}

void GlRenderer::ReleaseMsaa() {
  if (msaa_.fbo) glDeleteFramebuffers(1, &msaa_.fbo);
  if (msaa_.color) glDeleteRenderbuffers(1, &msaa_.color);
  if (msaa_.depth) glDeleteRenderbuffers(1, &msaa_.depth);
  msaa_ = {};
}

void GlRenderer::EnsureMsaa(int width, int height, int samples) {
  if (msaa_.fbo && msaa_.width == width && msaa_.height == height && msaa_.samples == samples) return;
  ReleaseMsaa();
  msaa_.width = width;
  msaa_.height = height;
  msaa_.samples = samples;
  glGenFramebuffers(1, &msaa_.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  glGenRenderbuffers(1, &msaa_.color);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.color);
  glGenRenderbuffers(1, &msaa_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_.depth);
}

GLuint GlRenderer::Texture(const ResourceRef& ref) {
  if (!ref) return 0;
  if (auto it = textures_.find(ref.name); it != textures_.end()) return it->second.id;
  GpuTexture tex;
  for (const char* ext : {".png", ".jpg", ".tga"}) {
    std::string file = (engine_.contentDir() / "resources" / (ref.name + ext)).string();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) continue;
    glGenTextures(1, &tex.id);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    stbi_image_free(pixels);
    tex.levels = static_cast<int>(std::floor(std::log2(std::max(w, h)))) + 1;
    ApplyTextureQuality(tex);
    break;
  }
  if (!tex.id) engine_.LogWarning("No image for texture '" + ref.name + "'");
  textures_.emplace(ref.name, tex);  // a missing image is looked for once
  return tex.id;
}

const GpuMesh* GlRenderer::MeshOf(const MeshRenderer& r) {
  MeshRenderer::DrawCache& cache = r.drawCache;
  if (cache.owner == instance_ && cache.mesh && cache.name == r.mesh) return static_cast<const GpuMesh*>(cache.mesh);
  const GpuMesh* mesh = Mesh(r.mesh);  // the map keeps its entries in place: the pointer stays good
  cache.owner = instance_;
  cache.mesh = mesh;
  cache.name = r.mesh;
  return mesh;
}

// A primitive by name, else a mesh file below content/, flat shaded; a missing or bad file is
// reported once and draws nothing.
const GpuMesh* GlRenderer::Mesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
  TriangleMesh loaded;
  std::string error;
  MeshData data;
  if (LoadTriangleMesh(engine_.contentDir(), name, loaded, &error)) {
    for (std::size_t t = 0; t + 2 < loaded.indices.size(); t += 3) {
      Vector3 a = loaded.vertices[static_cast<std::size_t>(loaded.indices[t])];
      Vector3 b = loaded.vertices[static_cast<std::size_t>(loaded.indices[t + 1])];
      Vector3 c = loaded.vertices[static_cast<std::size_t>(loaded.indices[t + 2])];
      Vector3 n = Vector3::Cross(b - a, c - a).normalized();
      for (Vector3 p : {a, b, c}) {
        data.indices.push_back(static_cast<std::uint32_t>(data.vertices.size()));
        data.vertices.push_back({p, n, {p.x, p.z}});
      }
    }
  } else {
    engine_.LogError(error);
  }
  return &meshes_.emplace(name, data.indices.empty() ? GpuMesh{} : Upload(data)).first->second;
}

void GlRenderer::Render(Engine& engine) {
  if (!drawFrames && capturePath_.empty()) return;
  ApplyQuality();
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  drawCalls_ = 0;
  Collect(engine);
  // By depth, ties in creation order; std::sort, as a stable sort would allocate every frame.
  std::sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->id() < b->id();
  });
  // The scene is drawn offscreen at the quality level's fraction of the window: into the
  // multisampled target when anti-aliasing is on, resolved into the offscreen target; one pass
  // then scales it up to the window through the image effects. The window itself has no depth
  // buffer, which saves its memory.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
  EnsureTarget(frame_, sceneWidth, sceneHeight, !samples_);
  if (samples_) {
    EnsureMsaa(sceneWidth, sceneHeight, samples_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
    DrawScene(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    DrawScene(sceneWidth, sceneHeight);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  DrawEffects(width, height);
  if (overlay_) {
    overlay_->Draw(engine, width, height);
    // The overlay may leave its own state: put back what the scene pass expects.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
  }
  if (!capturePath_.empty()) Capture();
}

// One walk of the scene per frame gathers everything drawn, by class table, not by cast.
void GlRenderer::Collect(Engine& engine) {
  cameras_.clear();
  renderers_.clear();
  lights_.clear();
  lineRenderers_.clear();
  const PostProcessVolume* volume = nullptr;
  glitch_ = nullptr;
  tilt_ = nullptr;
  const ClassRegistry& registry = engine.registry();
  if (!classes_.camera) {
    classes_ = {registry.Find(typeid(Camera)), registry.Find(typeid(MeshRenderer)), registry.Find(typeid(Light)),
                registry.Find(typeid(LineRenderer)), registry.Find(typeid(PostProcessVolume)),
                registry.Find(typeid(GlitchEffect)), registry.Find(typeid(TiltShift))};
  }
  auto is = [](const ClassInfo& cls, const ClassInfo* kind) { return kind && cls.IsA(*kind); };
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      const ClassInfo& cls = c->classInfo();
      if (is(cls, classes_.meshRenderer)) renderers_.push_back(static_cast<MeshRenderer*>(c.get()));
      else if (is(cls, classes_.light)) lights_.push_back(static_cast<Light*>(c.get()));
      else if (is(cls, classes_.camera)) cameras_.push_back(static_cast<Camera*>(c.get()));
      else if (is(cls, classes_.lineRenderer)) lineRenderers_.push_back(static_cast<LineRenderer*>(c.get()));
      else if (!volume && is(cls, classes_.volume)) volume = static_cast<PostProcessVolume*>(c.get());
      else if (!glitch_ && is(cls, classes_.glitch)) glitch_ = static_cast<GlitchEffect*>(c.get());
      else if (!tilt_ && is(cls, classes_.tilt)) tilt_ = static_cast<TiltShift*>(c.get());
    }
    return true;
  });
  profile_ = volume ? Profile(volume->profile) : nullptr;
}

void GlRenderer::DrawScene(int width, int height) {
  glViewport(0, 0, width, height);
  if (cameras_.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  for (const Camera* cam : cameras_) DrawCamera(*cam, width, height);
}

void GlRenderer::DrawCamera(const Camera& cam, int width, int height) {
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  const Transform& ct = cam.transform();
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  Mat4 viewProj = Mat4::Perspective(cam.fieldOfView, aspect, cam.nearClipPlane, cam.farClipPlane) *
                  Mat4::View(ct.position(), ct.rotation());
  // The camera's values, set on each scene variant when it is first used for this camera.
  CameraValues& cv = camera_;
  ++cv.pass;
  std::copy(std::begin(viewProj.m), std::end(viewProj.m), cv.viewProj);
  Vector3 cp = ct.position();
  const RenderSettings& rs = settings;
  cv.cameraPos[0] = cp.x; cv.cameraPos[1] = cp.y; cv.cameraPos[2] = cp.z;
  cv.ambient[0] = rs.ambientLight.r; cv.ambient[1] = rs.ambientLight.g; cv.ambient[2] = rs.ambientLight.b;
  // Fog never reaches past the far plane: the view distance setting moves both.
  cv.fogOn = rs.fog;
  cv.fog[0] = rs.fogStartDistance; cv.fog[1] = rs.fogEndDistance;
  cv.fogColor[0] = rs.fogColor.r; cv.fogColor[1] = rs.fogColor.g; cv.fogColor[2] = rs.fogColor.b;

  // The camera hands its draws up to 16 lights: directional ones first, then the nearest to
  // the camera, so a house full of lamps never drops the flashlight in the player's hand. The
  // culling mask selects what a camera draws, not what lights it: the hand-held items' camera
  // draws only their layer, lit by the lamps and the flashlight of the world.
  litBy_.clear();
  for (const Light* l : lights_) {
    float d = l->type == LightType::Directional ? -1.0f : (l->transform().position() - ct.position()).sqrMagnitude();
    litBy_.push_back({l, d});
  }
  auto nearer = [](const LightPick& a, const LightPick& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.light->id() < b.light->id();
  };
  if (litBy_.size() > kCameraLights) {
    std::nth_element(litBy_.begin(), litBy_.begin() + kCameraLights, litBy_.end(), nearer);
    litBy_.resize(kCameraLights);
  }
  auto& pos = cv.lightPos;
  auto& dir = cv.lightDir;
  auto& col = cv.lightColor;
  int n = 0;
  for (LightPick& pick : litBy_) {
    const Light* l = pick.light;
    const Transform& lt = l->transform();
    Vector3 p = lt.position(), f = lt.forward();
    pos[n][0] = p.x; pos[n][1] = p.y; pos[n][2] = p.z; pos[n][3] = static_cast<float>(static_cast<int>(l->type));
    dir[n][0] = f.x; dir[n][1] = f.y; dir[n][2] = f.z;
    dir[n][3] = std::cos(l->spotAngle * 0.5f * mathf::kDeg2Rad);
    col[n][0] = l->color.r * l->intensity; col[n][1] = l->color.g * l->intensity; col[n][2] = l->color.b * l->intensity;
    col[n][3] = std::max(l->range, 1e-3f);
    ++n;
  }
  cv.lights = n;

  // What the camera sees of each renderer: its bounding sphere in the world, culled outside
  // the view (the far plane moves with the view distance setting). Culled objects cost no
  // vertex work, which a software rasteriser does on one thread.
  const Frustum frustum(viewProj);
  draws_.clear();
  const bool coarse = quality.active.coarseShapes;
  for (const MeshRenderer* r : renderers_) {
    if (!(cam.cullingMask & (1 << r->gameObject().layer()))) continue;
    const GpuMesh* mesh = MeshOf(*r);
    if (!mesh->count) continue;
    const Transform& t = r->transform();
    Vector3 scale = t.lossyScale();
    float radius = mesh->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    Vector3 center = t.TransformPoint(mesh->center);
    float distance = (center - cp).sqrMagnitude();
    if (!frustum.SphereVisible(center, radius)) continue;
    // A round shape small on screen (under about a twentieth of the view across) looks the
    // same with the coarse mesh; at coarse levels every one takes it.
    if ((mesh == sphere_ || mesh == capsule_) && (coarse || radius * radius < kSmallOnScreen * distance))
      mesh = mesh == sphere_ ? sphereLow_ : capsuleLow_;
    draws_.push_back({mesh, r, Texture(r->material.texture), r->material.color.a < 1, distance, center, radius});
  }
  // By mesh and texture so state changes happen once per group; in a group the opaque ones
  // front to back (fewer hidden pixels shaded), then the translucent ones back to front.
  std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
    if (a.mesh != b.mesh) return a.mesh->vao < b.mesh->vao;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.translucent != b.translucent) return b.translucent;
    if (a.distance != b.distance) return a.translucent ? a.distance > b.distance : a.distance < b.distance;
    return a.renderer->id() < b.renderer->id();
  });
  instances_.clear();
  for (const Draw& d : draws_) {
    const Transform& t = d.renderer->transform();
    Mat4 model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
    Instance& in = instances_.emplace_back();
    std::copy(std::begin(model.m), std::end(model.m), in.model);
    model.NormalMatrix(in.normal);
    const Material& mat = d.renderer->material;
    in.color[0] = mat.color.r; in.color[1] = mat.color.g; in.color[2] = mat.color.b; in.color[3] = mat.color.a;
    in.emission[0] = mat.emission.r; in.emission[1] = mat.emission.g; in.emission[2] = mat.emission.b;
    PickLights(d, in.lights);
  }
  UploadInstances();
  // The opaque draws' depth first, without colour: the lit pass then shades each pixel once, as
  // only the nearest surface passes its depth test.
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(dViewProj_, 1, GL_FALSE, viewProj.m);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  ForEachGroup([&](const Draw& d, std::size_t first, std::size_t opaque, std::size_t) {
    if (!opaque) return;
    glBindVertexArray(d.mesh->vao);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(opaque));
    ++drawCalls_;
  });
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The opaque draws, then the translucent ones over them. Both in the same GL state, so the
  // rasteriser builds one variant of each program (each variant costs memory).
  auto lit = [&](const Draw& d, std::size_t first, std::size_t count) {
    if (!count) return;
    UseScene((d.texture ? kTextured : 0) | (cv.fogOn ? kFog : 0));
    glBindVertexArray(d.mesh->vao);
    PointInstances(first);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glDrawElementsInstanced(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++drawCalls_;
  };
  glDepthFunc(GL_LEQUAL);
  ForEachGroup([&](const Draw& d, std::size_t first, std::size_t opaque, std::size_t) { lit(d, first, opaque); });
  ForEachGroup([&](const Draw& d, std::size_t first, std::size_t opaque, std::size_t count) {
    lit(d, first + opaque, count - opaque);
  });
  glDepthFunc(GL_LESS);
  DrawLines(cp);
  glBindVertexArray(0);
}

// Binds a scene variant, building it on first use, with the current camera's values.
void GlRenderer::UseScene(int variant) {
  SceneProgram& p = scenePrograms_[variant];
  if (!p.id) {
    p.id = LinkVariant(kVertex, kFragment, {"TEXTURED", "UNLIT", "FOG"}, variant, &programError_);
    auto u = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = u("uViewProj"); p.ambient = u("uAmbient"); p.lightPos = u("uLightPos"); p.lightDir = u("uLightDir");
    p.lightColor = u("uLightColor"); p.cameraPos = u("uCameraPos"); p.fog = u("uFog"); p.fogColor = u("uFogColor");
  }
  glUseProgram(p.id);
  if (p.cameraPass == camera_.pass) return;
  p.cameraPass = camera_.pass;
  const CameraValues& cv = camera_;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, cv.viewProj);
  glUniform3fv(p.cameraPos, 1, cv.cameraPos);
  glUniform3fv(p.ambient, 1, cv.ambient);
  glUniform2fv(p.fog, 1, cv.fog);
  glUniform3fv(p.fogColor, 1, cv.fogColor);
  if (cv.lights) {
    glUniform4fv(p.lightPos, cv.lights, &cv.lightPos[0][0]);
    glUniform4fv(p.lightDir, cv.lights, &cv.lightDir[0][0]);
    glUniform4fv(p.lightColor, cv.lights, &cv.lightColor[0][0]);
  }
}

// Calls `draw(first draw, index of the first, opaque count, count)` for each run of draws with
// the same mesh and texture: one instanced draw each.
template <class DrawGroup>
void GlRenderer::ForEachGroup(const DrawGroup& draw) const {
  for (std::size_t first = 0; first < draws_.size();) {
    const Draw& d = draws_[first];
    std::size_t end = first + 1, opaque = d.translucent ? 0 : 1;
    for (; end < draws_.size() && draws_[end].mesh == d.mesh && draws_[end].texture == d.texture; ++end)
      if (!draws_[end].translucent) ++opaque;
    draw(d, first, opaque, end - first);
    first = end;
  }
}

// The camera's lights whose range reaches the draw's bounding sphere, directional ones first,
// then the nearest, at most the quality level's count; a light out of range adds nothing to
// any pixel of the object, so leaving it out changes nothing.
void GlRenderer::PickLights(const Draw& d, float* lights) const {
  struct Reach {
    float distance;  // from the sphere's surface; directional lights -1
    int index;       // in the camera's lights
  } reaching[kCameraLights];
  int count = 0;
  for (std::size_t i = 0; i < litBy_.size(); ++i) {
    const Light* l = litBy_[i].light;
    float distance = -1;
    if (l->type != LightType::Directional) {
      distance = Vector3::Distance(l->transform().position(), d.center) - d.radius;
      if (distance >= std::max(l->range, 1e-3f)) continue;
    }
    reaching[count++] = {distance, static_cast<int>(i)};
  }
  // Few lights: an insertion sort by distance, ties in the camera's order.
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && reaching[j].distance < reaching[j - 1].distance; --j) std::swap(reaching[j], reaching[j - 1]);
  const int used = std::min(count, objectLights_);
  for (int k = 0; k < kObjectLights; ++k) lights[k] = k < used ? static_cast<float>(reaching[k].index) : -1.0f;
}

// The frame's instances into the instance buffer, which stays bound to GL_ARRAY_BUFFER for
// the attribute pointers set per draw.
void GlRenderer::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
}

void GlRenderer::DrawLines(Vector3 cameraPos) {
  lineVertices_.clear();
  lineIndices_.clear();
  lineRanges_.clear();
  for (const LineRenderer* lr : lineRenderers_) {
    const auto& pts = lr->positions;
    if (pts.size() < 2) continue;
    const Transform& t = lr->transform();
    std::size_t first = lineIndices_.size();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Vector3 a = lr->useWorldSpace ? pts[i] : t.TransformPoint(pts[i]);
      Vector3 b = lr->useWorldSpace ? pts[i + 1] : t.TransformPoint(pts[i + 1]);
      float fa = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
      float fb = static_cast<float>(i + 1) / static_cast<float>(pts.size() - 1);
      float wa = mathf::Lerp(lr->startWidth, lr->endWidth, fa) * 0.5f;
      float wb = mathf::Lerp(lr->startWidth, lr->endWidth, fb) * 0.5f;
      // A quad around the segment, turned to face the camera.
      Vector3 side = Vector3::Cross(b - a, cameraPos - a).normalized();
      auto base = static_cast<std::uint32_t>(lineVertices_.size());
      lineVertices_.push_back({a - side * wa, Vector3::up(), {0, 0}});
      lineVertices_.push_back({a + side * wa, Vector3::up(), {0, 1}});
      lineVertices_.push_back({b - side * wb, Vector3::up(), {1, 0}});
      lineVertices_.push_back({b + side * wb, Vector3::up(), {1, 1}});
      for (std::uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) lineIndices_.push_back(base + k);
    }
    lineRanges_.push_back({first, lineIndices_.size() - first, lr->color});
  }
  if (lineIndices_.empty()) return;
  glBindVertexArray(lines_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, lines_.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(Vertex)), lineVertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines_.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineIndices_.size() * sizeof(std::uint32_t)), lineIndices_.data(), GL_STREAM_DRAW);
  // Lines are in world space: one identity instance per line, carrying its colour.
  instances_.clear();
  for (const LineRange& r : lineRanges_) {
    Instance& in = instances_.emplace_back();
    Mat4 identity = Mat4::Identity();
    std::copy(std::begin(identity.m), std::end(identity.m), in.model);
    identity.NormalMatrix(in.normal);
    in.color[0] = r.color.r; in.color[1] = r.color.g; in.color[2] = r.color.b; in.color[3] = r.color.a;
    in.emission[0] = in.emission[1] = in.emission[2] = 0;
    std::fill(std::begin(in.lights), std::end(in.lights), -1.0f);
  }
  UploadInstances();
  glBindVertexArray(lines_.vao);
  UseScene(kUnlit | (camera_.fogOn ? kFog : 0));
  for (std::size_t i = 0; i < lineRanges_.size(); ++i) {
    const LineRange& r = lineRanges_[i];
    PointInstances(i);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(r.first * sizeof(std::uint32_t)), 1);
    ++drawCalls_;
  }
}

}  // namespace gh::gl
