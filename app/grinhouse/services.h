#pragma once
// Every service the game reaches through its engine, made in one place for the game's run
// loop and for scenario scripts. They are made after the engine and go before it.

#include <filesystem>
#include <memory>
#include <string>

#include "src/platform/engine.h"
#include "src/platform/replay.h"

namespace gh {

class Physics;
class Navigation;
class Audio;
class AnimationSystem;
class Localization;
class Application;
class Advertising;
class FileAnalytics;
class InputDevices;
class Interface;
class ImmediateInterface;

// Every component class the game knows. Returns what a recording's state hash covers: the
// player and the clown whole, and the components of the kit's classes wherever they are.
HashScope RegisterGameClasses(ClassRegistry& registry);

struct ServiceOptions {
  std::filesystem::path dataDir;
  bool sound = true;         // false: the null audio backend (headless runs)
  bool openLinks = true;     // false: links are checked and logged but never opened (scripts)
  bool interface = true;     // false when the caller brings its own retained interface
};

class GameServices {
 public:
  GameServices(Engine& engine, const ServiceOptions& options);
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Content that the game cannot start without and that failed to load; empty when all is well.
  const std::string& errors() const { return errors_; }
  InputDevices& devices() { return *devices_; }
  Application& application() { return *application_; }

 private:
  Engine& engine_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<Localization> localization_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<Advertising> advertising_;
  std::unique_ptr<FileAnalytics> analytics_;
  std::unique_ptr<InputDevices> devices_;
  std::unique_ptr<Interface> ui_;
  std::unique_ptr<ImmediateInterface> immediate_;
  std::unique_ptr<EngineService> modes_;
  std::string errors_;
};

}  // namespace gh
