// The SDL window and its GL context: events turned into the input devices' events and the
// interface's pointer, focus and minimise as pause, pointer lock and keep-awake from the
// application's flags, buffer swaps; OpenGraphics opens it with the renderer on its context.

#include "src/platform/backends/sdl_gl/graphics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "src/platform/application.h"
#include "src/platform/dev_console.h"
#include "src/platform/backends/sdl_gl/gl_renderer.h"
#include "src/platform/input_bindings.h"
#include "src/platform/ui.h"

namespace gh {

namespace {

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* w, SDL_GLContext gl) : window_(w), gl_(gl) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  ~SdlWindow() override {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void SetInput(InputDevices* devices) override { devices_ = devices; }
  void SetConsole(DevConsole* console) override { console_ = console; }

  bool PumpEvents(Engine& engine) override {
    ApplyApplicationFlags(engine);
    Interface* ui = engine.services().ui;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (ui) ui->SetScreenSize(w, h);
    // The interface counts pixels from the bottom left.
    auto pixel = [&](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(h - y)); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: open_ = false; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppEvent(engine, true, true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Feed(DeviceEvent::FocusLost());  // nothing stays held while the game cannot hear it
            AppEvent(engine, true, false);
          }
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) AppEvent(engine, false, true);
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) AppEvent(engine, false, false);
          break;
        case SDL_TEXTINPUT:
          // The console's own key types a backquote too; the console never wants one.
          if (console_ && console_->isOpen() && std::string_view(e.text.text) != "`") console_->Type(e.text.text);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (ConsoleKeyEvent(e)) break;
          if (!e.key.repeat) {
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            Feed(e.type == SDL_KEYDOWN ? DeviceEvent::KeyDown(name) : DeviceEvent::KeyUp(name));
          }
          break;
        case SDL_MOUSEMOTION:
          // The mouse turns the view only while the pointer is locked; a free pointer serves
          // the interface (menus, the inventory, notes) and must not turn the view behind it.
          if (SDL_GetRelativeMouseMode())
            Feed(DeviceEvent::MouseMove(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)));
          else if (ui)
            ui->PointerMove(pixel(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          static constexpr const char* kButtons[] = {"", "left", "middle", "right", "x1", "x2"};
          bool down = e.type == SDL_MOUSEBUTTONDOWN;
          if (e.button.button < std::size(kButtons) && e.button.button > 0)
            Feed(down ? DeviceEvent::MouseDown(kButtons[e.button.button]) : DeviceEvent::MouseUp(kButtons[e.button.button]));
          if (ui && e.button.button == SDL_BUTTON_LEFT && !SDL_GetRelativeMouseMode()) {
            if (down) ui->PointerDown(pixel(e.button.x, e.button.y));
            else ui->PointerUp(pixel(e.button.x, e.button.y));
          }
          break;
        }
        case SDL_MOUSEWHEEL:
          Feed(DeviceEvent::Wheel(static_cast<float>(e.wheel.y), static_cast<float>(e.wheel.x)));
          break;
        case SDL_CONTROLLERDEVICEADDED:
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
          const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
          if (name) Feed(e.type == SDL_CONTROLLERBUTTONDOWN ? DeviceEvent::PadDown(name) : DeviceEvent::PadUp(name));
          break;
        }
        case SDL_CONTROLLERAXISMOTION: {
          const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
          const char* name = SDL_GameControllerGetStringForAxis(axis);
          float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
          // Sticks report y down; the rig's axes have y up.
          if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
          if (name) Feed(DeviceEvent::PadAxis(name, v));
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                      : TouchPhase::Moved;
          // Touch positions are fractions of the screen from the bottom left.
          Feed(DeviceEvent::Touch(static_cast<int>(e.tfinger.fingerId % 1000), phase, e.tfinger.x, 1 - e.tfinger.y));
          break;
        }
        default: break;
      }
    }
    return open_;
  }
  void Present() override { SDL_GL_SwapWindow(window_); }
  int width() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
  }

 private:
  void Feed(const DeviceEvent& e) {
    if (devices_) devices_->Feed(e);
  }
  // The console's key (backquote or F1) opens and closes it; while it is open every key is
  // the console's and the game hears none. True when the console took the event.
  bool ConsoleKeyEvent(const SDL_Event& e) {
    if (!console_) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool down = e.type == SDL_KEYDOWN;
    if (down && !e.key.repeat && (key == SDLK_BACKQUOTE || key == SDLK_F1)) {
      console_->SetOpen(!console_->isOpen());
      if (console_->isOpen()) Feed(DeviceEvent::FocusLost());  // nothing stays held behind it
      return true;
    }
    if (!console_->isOpen()) return false;
    static constexpr std::pair<SDL_Keycode, ConsoleKey> kKeys[] = {
        {SDLK_RETURN, ConsoleKey::Enter}, {SDLK_KP_ENTER, ConsoleKey::Enter}, {SDLK_BACKSPACE, ConsoleKey::Backspace},
        {SDLK_DELETE, ConsoleKey::Delete}, {SDLK_LEFT, ConsoleKey::Left},       {SDLK_RIGHT, ConsoleKey::Right},
        {SDLK_HOME, ConsoleKey::Home},     {SDLK_END, ConsoleKey::End},         {SDLK_UP, ConsoleKey::Up},
        {SDLK_DOWN, ConsoleKey::Down},     {SDLK_TAB, ConsoleKey::Tab},         {SDLK_ESCAPE, ConsoleKey::Escape},
    };
    if (down)
      for (const auto& [sdl, console] : kKeys)
        if (sdl == key) console_->Press(console);
    return true;
  }
  void AppEvent(Engine& engine, bool focus, bool on) {
    if (appEvents()) appEvents()(engine, focus, on);
    else if (focus) engine.ApplicationFocus(on);
    else engine.ApplicationPause(on);
  }
  // Pointer lock (mouse look) and keep-awake follow the application's flags.
  void ApplyApplicationFlags(Engine& engine) {
    Application* app = engine.services().application;
    if (!app) return;
    bool lock = app->pointerLocked();
    if (lock != pointerLocked_) {
      SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
      pointerLocked_ = lock;
    }
    bool awake = app->keepAwake();
    if (awake != keepAwake_) {
      if (awake) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
      keepAwake_ = awake;
    }
  }

  SDL_Window* window_;
  SDL_GLContext gl_;
  InputDevices* devices_ = nullptr;
  DevConsole* console_ = nullptr;
  std::vector<SDL_GameController*> pads_;
  bool open_ = true;
  bool pointerLocked_ = false;
  bool keepAwake_ = false;
};

}  // namespace

LinkLauncher OpenLinksWithSdl() {
  return [](const std::string& url, std::string* error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    *error = SDL_GetError();
    return false;
  };
}

Graphics OpenGraphics(Engine& engine, const WindowConfig& config) {
  Graphics g;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g.error = std::string("no display: ") + SDL_GetError();
    return g;
  }
  // Without a display SDL falls back to drivers that show nothing; unless one was asked for
  // by name (SDL_VIDEODRIVER), that is no display.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!SDL_getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g.error = "no display";
    return g;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kContextVersion.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kContextVersion.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gl::kContextVersion.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  // The scene draws into its own target with depth; the window only takes the finished image.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    g.error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return g;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) {
    g.error = std::string("no OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return g;
  }
  SDL_GL_SetSwapInterval(config.vSyncCount > 0 ? 1 : 0);
  auto renderer = std::make_unique<gl::GlRenderer>(engine, w);
  if (std::string err = renderer->Init(); !err.empty()) {
    g.error = err;
    renderer.reset();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return g;
  }
  g.service = renderer.get();
  g.renderer = std::move(renderer);
  g.window = std::make_unique<SdlWindow>(w, gl);
  return g;
}

}  // namespace gh
