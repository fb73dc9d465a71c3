// The image effects pass (tint, tone, grain, vignette, glitch, tilt-shift blur) drawn from the
// scene's offscreen target into the window, scaling it up to the window when the scene is drawn
// smaller, and screen capture at a whole size factor.

#include "src/platform/backends/sdl_gl/gl_renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

#include "src/platform/scene.h"

namespace gh::gl {

// The whole frame drawn once more through the image effects.
const char* const kPostVertex = GH_GLSL_PREAMBLE R"(
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The order matters: glitch and blur choose where the frame is read, then come brightness,
// contrast around 0.5, saturation, tint, grain and the vignette. The blur averages 18 samples,
// nine across and nine down, over a radius that grows from the middle row: with uTilt (2, 8), a
// pixel at v 0.75 is 0.5 away, which gives the full 8 pixels. The vignette measures from vUv, not
// the shifted uv, so a glitch does not move it. Alpha is written as 1, so blending leaves the
// result unchanged.
const char* const kPostFragment = GH_GLSL_PREAMBLE R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uResolution;
uniform float uTime;
uniform vec4 uTint;
uniform vec4 uTone;      // brightness, contrast, saturation, grain
uniform float uVignette;
uniform float uGlitch;   // 0: off
uniform vec2 uTilt;      // blur area, max blur size in pixels; x = 0: off
out vec4 fragColor;
// Variants (GRAIN, GLITCH, TILT) instead of branches on uniforms: a software rasteriser runs
// every branch for every pixel, and the unused effects cost the most.
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec3 sampleFrame(vec2 uv) {
#if !TILT
  return texture(uFrame, uv).rgb;
#else
  float away = abs(uv.y - 0.5) * 2.0;
  float radius = clamp(away * uTilt.x, 0.0, 1.0) * uTilt.y;
  vec3 sum = vec3(0.0);
  for (int i = -4; i <= 4; ++i) {
    vec2 o = vec2(float(i) * radius / 4.0) / uResolution;
    sum += texture(uFrame, uv + vec2(o.x, 0.0)).rgb + texture(uFrame, uv + vec2(0.0, o.y)).rgb;
  }
  return sum / 18.0;
#endif
}
void main() {
  vec2 uv = vUv;
  vec3 c;
#if GLITCH
  {
    float band = floor(uv.y * 40.0 + floor(uTime * 12.0) * 7.0);
    float tear = (hash(vec2(band, floor(uTime * 12.0))) - 0.5) * 0.08 * uGlitch;
    if (hash(vec2(band * 1.7, uTime)) > 0.8) uv.x += tear;
    float split = 0.006 * uGlitch;
    c = vec3(sampleFrame(uv + vec2(split, 0.0)).r, sampleFrame(uv).g, sampleFrame(uv - vec2(split, 0.0)).b);
  }
#else
  c = sampleFrame(uv);
#endif
  c *= uTone.x;
  c = (c - 0.5) * uTone.y + 0.5;
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(luma), c, uTone.z) * uTint.rgb;
#if GRAIN
  c += (hash(uv * uResolution + uTime) - 0.5) * uTone.w;
#endif
  float d = distance(vUv, vec2(0.5));
  c *= 1.0 - uVignette * smoothstep(0.3, 0.75, d);
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Loads a profile on first use and answers from the cache afterwards. A reference without a name
// gives null, which DrawEffects treats as neutral settings; a failed load still gives a usable
// entry.
const PostProcessProfile* GlRenderer::Profile(const ResourceRef& ref) {
  if (!ref) return nullptr;
  auto it = profiles_.find(ref.name);
  if (it == profiles_.end()) {
    PostProcessProfile p;
    bool found = false;
    std::string error;
    if (!LoadSettingsAsset(engine_.contentDir(), ref.name, p, &found, &error))
      engine_.LogError(error);
    else if (!found)
      engine_.LogWarning("No post-processing profile '" + ref.name + "'");
    it = profiles_.emplace(ref.name, p).first;  // a bad or missing profile is reported once
  }
  return &it->second;
}

void GlRenderer::ReleaseTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Clears the handles and the size, so a second release does nothing and EnsureTarget sees that
  // there is no target.
  t = {};
}

// The scene's offscreen target; without `depth` (a resolved multisampled scene) only colour.
void GlRenderer::EnsureTarget(Target& t, int width, int height, bool depth) {
  // Switching anti-aliasing changes `depth` and so rebuilds the target even at the same size. This
  // early return binds nothing, while a rebuild leaves the new framebuffer bound, so callers bind
  // the one they need themselves.
  if (t.fbo && t.width == width && t.height == height && (t.depth != 0) == depth) return;
  ReleaseTarget(t);
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Blur and glitch read beyond the frame's border; clamping repeats the edge pixel there instead
  // of bringing in the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (!depth) return;
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

// Builds a variant the first time it is asked for. Bit 0 of `variant` switches GRAIN, bit 1 GLITCH
// and bit 2 TILT, so the names below must stay in the order of the flag constants DrawEffects
// combines.
const GlRenderer::PostProgram& GlRenderer::Post(int variant) {
  PostProgram& p = postPrograms_[variant];
  if (p.id) return p;
  p.id = LinkVariant(kPostVertex, kPostFragment, {"GRAIN", "GLITCH", "TILT"}, variant, &programError_);
  // A uniform that a variant compiles out gets location -1, which GL ignores when it is set;
  // DrawEffects can therefore set them all for any variant.
  auto u = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  p.resolution = u("uResolution"); p.time = u("uTime"); p.tint = u("uTint"); p.tone = u("uTone");
  p.vignette = u("uVignette"); p.glitch = u("uGlitch"); p.tilt = u("uTilt");
  return p;
}

// From the scene's offscreen target (the scene's size) into the window (its own size).
void GlRenderer::DrawEffects(int width, int height) {
  static const PostProcessProfile kNeutral;
  const PostProcessProfile& p = profile_ ? *profile_ : kNeutral;
  // A missing effect and a negative strength both count as off and select the variant without that
  // code.
  const float glitch = glitch_ ? std::max(glitch_->intensity, 0.0f) : 0.0f;
  const float tiltArea = tilt_ ? std::max(tilt_->blurArea, 0.0f) : 0.0f;
  const PostProgram& post = Post((p.grain != 0 ? kGrain : 0) | (glitch > 0 ? kGlitch : 0) | (tiltArea > 0 ? kTilt : 0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // The triangle has to cover every pixel, so no depth test may reject it; it is turned on again
  // at the end for the scene pass.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(post.id);
  glBindTexture(GL_TEXTURE_2D, frame_.color);
  glUniform2f(post.resolution, static_cast<float>(width), static_cast<float>(height));
  glUniform1f(post.time, static_cast<float>(engine_.time().unscaledTime));
  glUniform4f(post.tint, p.tint.r, p.tint.g, p.tint.b, p.tint.a);
  glUniform4f(post.tone, p.brightness, p.contrast, p.saturation, p.grain);
  glUniform1f(post.vignette, p.vignette);
  glUniform1f(post.glitch, glitch);
  glUniform2f(post.tilt, tiltArea, tilt_ ? tilt_->maxBlurSize : 0.0f);
  glBindVertexArray(postVao_);
  // No vertex buffer is needed: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one
  // triangle that covers the whole window.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

// Returns an empty string on success, else the reason. A path in capturePath_ makes Render draw
// even while drawFrames is off and call Capture at its end, which fills captureError_.
std::string GlRenderer::CaptureScreenshot(const std::string& path, int superSize) {
  if (superSize < 1 || superSize > 8) return "the size factor must be a whole number from 1 to 8";
  capturePath_ = path;
  captureSize_ = superSize;
  captureError_.clear();
  // Draw now so the picture is of the current frame, not the next.
  Render(engine_);
  return captureError_;
}

// Runs at the end of Render, with the window's framebuffer bound and cameras_ gathered and sorted.
// At factor 1 it reads back the window as drawn.
void GlRenderer::Capture() {
  std::string path = std::move(capturePath_);
  // Render captures whenever the path is not empty, so it is cleared here to take one picture per
  // request.
  capturePath_.clear();
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  int w = width * captureSize_, h = height * captureSize_;
  GLuint fbo = 0, color = 0, depth = 0;
  if (captureSize_ > 1) {
    // Draw again into a larger offscreen target.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Left as it is afterwards, since DrawScene sets its own viewport for the next frame.
    glViewport(0, 0, w, h);
    for (const Camera* cam : cameras_) DrawCamera(*cam, w, h);
  }
  // Widened before multiplying, so the byte count is not worked out in int: 1280 by 720 at factor
  // 2 takes 2560 * 1440 * 4 = 14,745,600 bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
  }
  // Blending also changes the stored alpha: a draw of alpha 0.5 over an opaque pixel leaves 0.5 *
  // 0.5 + 1 * 0.5 = 0.75, which would make the picture partly see-through.
  for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = 255;
  // GL returns the bottom row first, while a PNG starts at the top.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) captureError_ = "cannot write " + path;
}

}  // namespace gh::gl
