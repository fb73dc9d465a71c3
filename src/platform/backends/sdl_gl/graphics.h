#pragma once
// SDL2 window with an OpenGL 3.3 core context (GLES 3 subset) and our forward renderer.
// Implemented: window, events (quit, focus, minimise as pause), vsync, primitive meshes with
// materials and textures, ambient/directional/point/spot lights, linear fog, cameras by depth
// with culling masks, line renderers, screen capture to PNG at a whole size factor.

#include <memory>
#include <string>

#include "src/platform/application.h"
#include "src/platform/render.h"
#include "src/platform/window.h"

namespace gh {

struct Graphics {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  EngineService* service = nullptr;  // the renderer's frame hook; owned by `renderer`
  std::string error;                 // why there is no window (no display, no GL 3.3)
};

// Opens the window and the renderer; on failure `window` is null and `error` says why.
Graphics OpenGraphics(Engine& engine, const WindowConfig& config);

// Links handed to SDL_OpenURL: in the browser build, a new tab of the page's browser.
LinkLauncher OpenLinksWithSdl();

}  // namespace gh
