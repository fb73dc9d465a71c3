#pragma once
// A window on the desktop (or a phone's screen) with a drawing surface. The backend pumps the
// system's events: quitting, focus and pause reach the engine, device input reaches the rig.

#include <functional>
#include <memory>
#include <string>

namespace gh {

class DevConsole;
class Engine;
class InputDevices;

struct WindowConfig {
  std::string title = "Grinhouse";
  int width = 1280;
  int height = 720;
  int vSyncCount = 1;  // 0: no vertical sync
};

class Window {
 public:
  virtual ~Window() = default;
  // Handles pending events; false once the player closed the window.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Shows what was drawn this frame.
  virtual void Present() = 0;
  // Where keyboard, mouse, gamepad and touch events go (none: they are dropped).
  virtual void SetInput(InputDevices* devices) = 0;
  // The developer console its key opens (none: that key is the game's like any other).
  virtual void SetConsole(DevConsole* console) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Focus gained or lost (focus) and minimised or restored (!focus). They reach the engine
  // (ApplicationFocus, ApplicationPause) unless a handler takes them: a recording notes them
  // and passes them on, a replay drops the live ones and plays the recorded ones.
  using AppEventHandler = std::function<void(Engine&, bool focus, bool on)>;
  void SetAppEventHandler(AppEventHandler handler) { appEvents_ = std::move(handler); }

 protected:
  const AppEventHandler& appEvents() const { return appEvents_; }

 private:
  AppEventHandler appEvents_;
};

}  // namespace gh
