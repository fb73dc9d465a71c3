#pragma once
// Application services: quitting, opening a link in the browser, the data folder, keeping the
// screen awake, pointer lock, and the product's name, identifier and version (from the
// settings asset content/resources/Application.json).
//
// Links: only http and https addresses are opened, of printable ASCII without spaces, with a
// host. The opener is started without a shell and gets the address as one argument, so no
// address can run a command.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/reflection.h"

namespace gh {

class Engine;

struct ApplicationSettings {
  static constexpr std::string_view kTypeName = "ApplicationSettings";
  std::string productName = "Grinhouse";
  std::string identifier = "com.grinhouse.game";
  std::string version = "1.0";
  static void Reflect(StructBuilder<ApplicationSettings>& s) {
    s.field<&ApplicationSettings::productName>("productName")
        .field<&ApplicationSettings::identifier>("identifier")
        .field<&ApplicationSettings::version>("version");
  }
};

// Why `url` may not be opened; empty when it may.
std::string CheckLink(std::string_view url);
// `text` with control characters, quotes, backslashes and non-ASCII bytes escaped, for a log line.
std::string EscapeForLog(std::string_view text);

// Starts something that opens `url`; false with *error when it could not be started.
using LinkLauncher = std::function<bool(const std::string& url, std::string* error)>;
// For headless runs and scripts: accepts every checked link and opens nothing (the log still
// says which link would have opened).
LinkLauncher OpenNothing();

class Application {
 public:
  // Reads the settings asset (a bad one is logged and the defaults stay) and becomes the
  // engine's application service. Without a launcher links go to xdg-open.
  Application(Engine& engine, std::filesystem::path dataDir, LinkLauncher launcher = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The main loop ends after the frame in which this was asked.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opens an http or https link; anything else is refused with a log line. True when the
  // opener started.
  bool OpenURL(std::string_view url);

  const std::filesystem::path& persistentDataPath() const { return dataDir_; }

  // Read by the window backend: the screen never dims while set; the pointer is hidden and
  // held at the window's centre while locked.
  void SetKeepAwake(bool on) { keepAwake_ = on; }
  bool keepAwake() const { return keepAwake_; }
  void SetPointerLocked(bool on) { pointerLocked_ = on; }
  bool pointerLocked() const { return pointerLocked_; }

  const std::string& productName() const { return settings_.productName; }
  const std::string& identifier() const { return settings_.identifier; }
  const std::string& version() const { return settings_.version; }
  const ApplicationSettings& settings() const { return settings_; }

 private:
  bool Spawn(const std::string& url, std::string* error);
  void ReapChildren();

  Engine& engine_;
  std::filesystem::path dataDir_;
  LinkLauncher launcher_;
  ApplicationSettings settings_;
  std::vector<int> children_;  // openers started and not yet reaped
  bool quitRequested_ = false;
  bool keepAwake_ = false;
  bool pointerLocked_ = false;
};

}  // namespace gh
