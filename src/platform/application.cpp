/*
 * Checks an address, hands it to a launcher and logs the outcome, and fills in the product
 * settings at construction. OpenURL runs in a fixed order: collect finished openers, CheckLink,
 * then the launcher, which is Spawn unless the caller supplied one. Spawn records the process ids
 * that ReapChildren later collects. Settings are loaded into a local copy, repaired field by field
 * and then moved into place, so a failed load leaves the defaults untouched.
 */
#include "src/platform/application.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "src/common/format.h"
#include "src/platform/engine.h"
#include "src/platform/scene.h"

// POSIX leaves this declaration to the program; Spawn passes it on so the opener inherits this
// process's environment.
extern char** environ;

namespace gh {

namespace {

constexpr std::size_t kMaxLinkLength = 4096;

// Folds only `a`, and only ASCII letters, so `b` must already be lower case: ("HTTP", "http")
// matches, ("http", "HTTP") does not.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Needs at least one dot, with text on both sides of each: "a.b" passes, while "a", ".a", "a." and
// "a..b" fail.
bool ValidIdentifier(std::string_view id) {
  if (id.empty() || id.front() == '.' || id.back() == '.' || id.find("..") != std::string_view::npos ||
      id.find('.') == std::string_view::npos)
    return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

}  // namespace

std::string CheckLink(std::string_view url) {
  if (url.empty()) return "empty address";
  if (url.size() > kMaxLinkLength) return "address too long";
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return "address holds a space, a control character or a non-ASCII byte";
    if (c == '\\') return "address holds a backslash";
  }
  // The scheme is everything before the first ':'; it must be http or https, then "//" and a host.
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return "address has no scheme";
  std::string_view scheme = url.substr(0, colon);
  if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https"))
    return "scheme '" + EscapeForLog(scheme) + "' is not http or https";
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return "address has no host";
  // Without a path, query or fragment the search gives npos; npos - 2 is still far past the end,
  // so substr takes the whole remainder.
  std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  // User information ends at the last '@'. What follows must not start with the port's colon:
  // "u@:80" leaves ":80", which has no host.
  std::size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host.front() == ':') return "address has no host";
  return {};
}

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // As a plain char, a byte from 0x80 up can be negative; the unsigned value makes byte 0xe9
    // come out as the four characters \xe9.
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += ch;
    }
  }
  return out;
}

LinkLauncher OpenNothing() {
  return [](const std::string&, std::string*) { return true; };
}

Application::Application(Engine& engine, std::filesystem::path dataDir, LinkLauncher launcher)
    : engine_(engine), dataDir_(std::move(dataDir)), launcher_(std::move(launcher)) {
  // The default launcher captures `this`, so it relies on the object staying at one address;
  // copying is deleted in the class.
  if (!launcher_) launcher_ = [this](const std::string& url, std::string* error) { return Spawn(url, error); };

  bool found = false;
  std::string error;
  ApplicationSettings loaded;
  if (!LoadSettingsAsset(engine.contentDir(), "Application", loaded, &found, &error)) {
    engine.LogError(error);
  } else {
    // A bad field falls back alone and the other loaded fields are kept. settings_ still holds the
    // defaults here, which is why it is overwritten last.
    if (loaded.productName.empty()) {
      engine.LogError(SettingsFieldError(engine.contentDir(), "Application", "productName", "empty",
                                         "\"" + settings_.productName + "\""));
      loaded.productName = settings_.productName;
    }
    if (!ValidIdentifier(loaded.identifier)) {
      engine.LogError(SettingsFieldError(engine.contentDir(), "Application", "identifier",
                                         "\"" + EscapeForLog(CutForLog(loaded.identifier)) +
                                             "\" is not a dotted name of letters, digits, '_' and '-'",
                                         "\"" + settings_.identifier + "\""));
      loaded.identifier = settings_.identifier;
    }
    settings_ = std::move(loaded);
  }
  engine_.services().application = this;
}

Application::~Application() {
  // Another Application may have registered since; its entry must stay.
  if (engine_.services().application == this) engine_.services().application = nullptr;
  ReapChildren();
}

// True means the launcher reported success, not that a page was shown. Reaping on each call keeps
// children_ from growing with openers that have already exited.
bool Application::OpenURL(std::string_view url) {
  ReapChildren();
  if (std::string why = CheckLink(url); !why.empty()) {
    engine_.LogWarning("OpenURL refused \"" + EscapeForLog(url) + "\": " + why);
    return false;
  }
  std::string error;
  if (!launcher_(std::string(url), &error)) {
    engine_.LogWarning("OpenURL could not open \"" + std::string(url) + "\": " + error);
    return false;
  }
  engine_.Log("OpenURL " + std::string(url));
  return true;
}

bool Application::Spawn(const std::string& url, std::string* error) {
#ifdef __EMSCRIPTEN__
  // A page starts no programs: the browser build hands links to the browser instead.
  (void)url;
  *error = "no programs can be started in a browser";
  return false;
#else
  // No shell: the opener gets the address as its one argument.
  char program[] = "xdg-open";
  // argv takes pointers to writable characters, so the const address is copied; the copy lives
  // until the spawn call has returned.
  std::string arg = url;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno, hence strerror(rc) below.
  int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    *error = std::string("cannot start xdg-open: ") + std::strerror(rc);
    return false;
  }
  // An exited child stays a zombie until it is waited for, so its id must be kept.
  children_.push_back(static_cast<int>(pid));
  return true;
#endif
}

void Application::ReapChildren() {
  // Openers exit soon after handing the link on; collect those that have, never waiting.
  std::erase_if(children_, [](int pid) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, and that entry stays for a later call.
    pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    return r != 0;  // exited, or not ours any more
  });
}

}  // namespace gh
