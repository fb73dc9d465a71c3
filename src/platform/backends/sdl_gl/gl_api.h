#pragma once
// The GL the renderer draws with: desktop OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL2) in the
// browser build. This is the one place the two differ: the header, the context asked for, and
// the first lines of every shader (GH_GLSL_PREAMBLE "...source...").

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES shaders name their precision; high everywhere, as desktop GL computes.
#define GH_GLSL_VERSION "#version 300 es"
#define GH_GLSL_PREAMBLE GH_GLSL_VERSION "\nprecision highp float;\nprecision highp int;\n"
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define GH_GLSL_VERSION "#version 330 core"
#define GH_GLSL_PREAMBLE GH_GLSL_VERSION "\n"
#endif

namespace gh::gl {

struct ContextVersion {
  int major, minor;
  bool es;
};
#ifdef __EMSCRIPTEN__
inline constexpr ContextVersion kContextVersion{3, 0, true};
#else
inline constexpr ContextVersion kContextVersion{3, 3, false};
#endif

}  // namespace gh::gl
