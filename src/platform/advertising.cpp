/*
 * Runs ad requests as delayed events, with simulated networks standing behind them. A network
 * posts an event with a delay; Advertising queues it, and Animate later hands what is due to the
 * network's Deliver, which updates the network's own state first and then calls its listeners.
 * Whether a simulated request succeeds is drawn at the moment it is made, from a generator seeded
 * per network, and only the news of it is delayed. Events from other threads wait in a locked
 * inbox until Animate moves them to the queue.
 */
#include "src/platform/advertising.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "src/platform/object.h"
#include "src/platform/scene.h"

namespace gh {

std::string_view AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::None: return "none";
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

std::string_view AdEventName(AdEventKind k) {
  switch (k) {
    case AdEventKind::Initialized: return "initialized";
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::FailedToLoad: return "failed to load";
    case AdEventKind::Opened: return "opened";
    case AdEventKind::Closed: return "closed";
    case AdEventKind::Rewarded: return "rewarded";
  }
  return "?";
}

// --- AdNetwork ---------------------------------------------------------------------------------

int AdNetwork::Listen(Listener listener, Component* owner) {
  Entry e;
  e.id = nextId_++;
  e.listener = std::move(listener);
  e.owner = Ref<Component>(owner);
  // Kept apart from the reference because a null reference alone cannot tell a listener that never
  // had an owner from one whose owner is gone; only the latter is dropped by Deliver.
  e.owned = owner != nullptr;
  listeners_.push_back(std::move(e));
  return listeners_.back().id;
}

// Only marks the entry, since a listener may call this while Deliver is walking the list by index.
// The entry is erased at the end of a delivery; an unknown id changes nothing.
void AdNetwork::Unlisten(int id) {
  for (Entry& e : listeners_)
    if (e.id == id) e.removed = true;
}

void AdNetwork::Post(AdFormat format, AdEventKind kind, double delay, std::string error) {
  ads_.Post(*this, AdEvent{name_, format, kind, std::move(error)}, delay);
}

void AdNetwork::Deliver(const AdEvent& event) {
  // State changes before the listeners run, so in a simulated network a listener told of Loaded
  // already finds IsReady true, and one told of Closed can call Load at once.
  Delivering(event);
  // Only the listeners present when delivery began hear this one.
  const std::size_t n = listeners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = listeners_[i];
    if (e.removed) continue;
    if (e.owned && !e.owner) {
      e.removed = true;
      continue;
    }
    if (e.listener) e.listener(event);
  }
  std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
}

// --- Settings ----------------------------------------------------------------------------------

AdNetworksSettings DefaultAdNetworks() {
  AdNetworksSettings s;
  for (const char* name : {"Admob", "Chartboost", "EngineAd", "AppLovin", "AdColony", "Vungle"}) {
    AdNetworkSettings n;
    n.name = name;
    s.networks.push_back(n);
  }
  return s;
}

// Collects every problem instead of stopping at the first, each prefixed with its place, such as
// "file: networks[1] (name)". An empty result means the table is usable.
std::vector<std::string> CheckAdNetworks(const AdNetworksSettings& settings, std::string_view file) {
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < settings.networks.size(); ++i) {
    const AdNetworkSettings& n = settings.networks[i];
    std::string where = fmt::format("{}: networks[{}]{}", file, i, n.name.empty() ? "" : " (" + n.name + ")");
    if (n.name.empty()) errors.push_back(where + ": name: empty");
    // Compares with earlier entries only, so a pair is reported once, at the later entry; a third
    // use of the same name gives two messages.
    for (std::size_t j = 0; j < i; ++j)
      if (!n.name.empty() && settings.networks[j].name == n.name) errors.push_back(where + ": name: used twice");
    auto share = [&](const char* field, float v) {
      // Written as a negated range test so that NaN, which fails both comparisons, is reported
      // too.
      if (!(v >= 0 && v <= 1)) errors.push_back(fmt::format("{}: {}: {} is not within 0..1", where, field, v));
    };
    auto seconds = [&](const char* field, float v) {
      if (!(v >= 0 && std::isfinite(v)))
        errors.push_back(fmt::format("{}: {}: {} is not a number of seconds", where, field, v));
    };
    share("fillRate", n.fillRate);
    share("bannerFillRate", n.bannerFillRate);
    seconds("latency", n.latency);
    seconds("openSeconds", n.openSeconds);
  }
  return errors;
}

// --- Simulated network -------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork(Advertising& ads, AdNetworkSettings settings, std::uint64_t seed)
    : AdNetwork(ads, settings.name), settings_(std::move(settings)), random_(seed) {}

void SimulatedAdNetwork::Initialize(std::string_view appId) {
  if (appId.empty()) {
    ads_.engine().LogError(name() + ": cannot initialise without an app id");
    return;
  }
  if (initialized_) return;
  // Set before the event is delivered, so requests are accepted from here on, and a repeated call
  // posts no second Initialized.
  initialized_ = true;
  Post(AdFormat::None, AdEventKind::Initialized, settings_.latency);
}

bool SimulatedAdNetwork::Fills(float rate) {
  // One draw per request, filled or not, so the sequence depends only on the requests made.
  std::uint32_t draw = random_.NextU32();
  // Full rate must return here: 1 times 2^32 does not fit the 32-bit threshold below. NaN falls to
  // the next test and never fills.
  if (rate >= 1) return true;
  if (!(rate > 0)) return false;
  // Scales the rate to the range of the draw: 0.25 gives a threshold of 1073741824, which a
  // quarter of all 32-bit values lie below.
  return draw < static_cast<std::uint32_t>(static_cast<double>(rate) * 4294967296.0);
}

const SimulatedAdNetwork::State* SimulatedAdNetwork::StateOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return &banner_;
    case AdFormat::Interstitial: return &interstitial_;
    case AdFormat::Rewarded: return &rewarded_;
    case AdFormat::None: break;
  }
  return nullptr;
}

void SimulatedAdNetwork::ShowBanner(BannerPosition position) {
  bannerWanted_ = true;
  // The wish and the position are recorded even when no new request follows.
  bannerPosition_ = position;
  if (banner_ != State::Empty) return;  // loading or loaded already
  if (!initialized_) {
    Post(AdFormat::Banner, AdEventKind::FailedToLoad, 0, "not initialised");
    return;
  }
  banner_ = State::Loading;
  bool fills = Fills(settings_.bannerFillRate);
  Post(AdFormat::Banner, fills ? AdEventKind::Loaded : AdEventKind::FailedToLoad, settings_.latency,
       fills ? "" : "no fill");
}

void SimulatedAdNetwork::Load(AdFormat format) {
  // Banners are refused here because ShowBanner makes their requests itself.
  State* state = format == AdFormat::Banner ? nullptr : StateOf(format);
  if (!state) return;
  // Covers Showing as well: the next ad can be requested only once Closed has been delivered.
  if (*state != State::Empty) return;  // one request at a time; a loaded ad stays loaded
  if (!initialized_) {
    Post(format, AdEventKind::FailedToLoad, 0, "not initialised");
    return;
  }
  *state = State::Loading;
  bool fills = Fills(settings_.fillRate);
  Post(format, fills ? AdEventKind::Loaded : AdEventKind::FailedToLoad, settings_.latency, fills ? "" : "no fill");
}

bool SimulatedAdNetwork::IsReady(AdFormat format) const {
  const State* state = format == AdFormat::Banner ? nullptr : StateOf(format);
  return state && *state == State::Ready;
}

bool SimulatedAdNetwork::Show(AdFormat format) {
  State* state = format == AdFormat::Banner ? nullptr : StateOf(format);
  if (!state || *state != State::Ready) return false;
  *state = State::Showing;
  Post(format, AdEventKind::Opened, 0);
  // Posted before Closed with the same delay; the queue breaks ties by posting order, so the
  // reward arrives first.
  if (format == AdFormat::Rewarded) Post(format, AdEventKind::Rewarded, settings_.openSeconds);
  Post(format, AdEventKind::Closed, settings_.openSeconds);
  return true;
}

// Moves the state machine: Loading becomes Ready or, on failure, Empty, and Showing becomes Empty
// on Closed. Initialized carries the format None, which has no state, and leaves early.
void SimulatedAdNetwork::Delivering(const AdEvent& event) {
  State* state = StateOf(event.format);
  if (!state) return;
  switch (event.kind) {
    case AdEventKind::Loaded: *state = State::Ready; break;
    case AdEventKind::FailedToLoad:
    case AdEventKind::Closed: *state = State::Empty; break;
    default: break;
  }
}

// --- Advertising -------------------------------------------------------------------------------

Advertising::Advertising(Engine& engine) : engine_(engine) {
  // Two draws from the engine's generator at start-up; every network's fills follow from them.
  seed_ = (static_cast<std::uint64_t>(engine.random().NextU32()) << 32) | engine.random().NextU32();

  AdNetworksSettings settings;
  bool found = false;
  std::string error;
  const std::string file = (engine.contentDir() / "resources" / "AdNetworks.json").string();
  std::vector<std::string> errors;
  if (!LoadSettingsAsset(engine.contentDir(), "AdNetworks", settings, &found, &error)) {
    engine.LogError(error);  // says that the defaults, the built-in table, are used
    settings = DefaultAdNetworks();
  } else if (errors = CheckAdNetworks(settings, file); !errors.empty() || !found) {
    for (const std::string& e : errors) engine.LogError(e);
    if (!errors.empty()) engine.LogError(file + ": ad networks not used; the built-in table is");
    // Reached for an absent file as well as a faulty one; a single bad entry discards the whole
    // table, not just that entry.
    settings = DefaultAdNetworks();
  }
  for (const AdNetworkSettings& n : settings.networks)
    networks_.push_back(std::make_unique<SimulatedAdNetwork>(*this, n, SeedFor(n.name)));

  queue_.reserve(64);
  due_.reserve(64);
  engine.AddService(*this);
  engine.services().advertising = this;
}

Advertising::~Advertising() {
  engine_.RemoveService(*this);
  // Cleared only if it still points here, so another instance installed since then stays in place.
  if (engine_.services().advertising == this) engine_.services().advertising = nullptr;
}

std::uint64_t Advertising::SeedFor(std::string_view network) const {
  // FNV-1a of the name, so adding a network leaves the others' fills as they were.
  std::uint64_t h = 1469598103934665603ull;
  for (char c : network) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return seed_ ^ h;
}

AdNetwork* Advertising::Find(std::string_view name) const {
  for (const auto& n : networks_)
    if (n->name() == name) return n.get();
  return nullptr;
}

AdNetwork& Advertising::Add(std::unique_ptr<AdNetwork> network) {
  for (auto& n : networks_)
    if (n->name() == network->name()) {
      // Queued events hold a raw pointer to the network about to be destroyed, so they go first.
      // Pointers obtained earlier from Find dangle after the replacement.
      std::erase_if(queue_, [&](const Pending& p) { return p.network == n.get(); });
      n = std::move(network);
      return *n;
    }
  networks_.push_back(std::move(network));
  return *networks_.back();
}

void Advertising::Post(AdNetwork& network, AdEvent event, double delay) {
  const Time& t = engine_.time();
  // Turns a negative or NaN delay into 0; NaN would never compare as due and would stay queued
  // forever.
  if (!(delay >= 0)) delay = 0;
  queue_.push_back({t.unscaledTime + delay, t.frameCount, nextOrder_++, &network, std::move(event)});
}

// Touches nothing but the inbox, under its lock. The event names its network by string, which
// Animate looks up later; an event for an unknown name is dropped.
void Advertising::PostFromAnyThread(AdEvent event) {
  std::lock_guard lock(inboxLock_);
  inbox_.push_back(std::move(event));
}

void Advertising::Animate(Engine& engine) {
  const Time& t = engine.time();
  {
    std::lock_guard lock(inboxLock_);
    for (AdEvent& e : inbox_)
      if (AdNetwork* n = Find(e.network)) queue_.push_back({t.unscaledTime, -1, nextOrder_++, n, std::move(e)});
    inbox_.clear();
  }
  if (queue_.empty()) return;

  // Take what is due first: callbacks may make new requests, which wait for a later frame.
  due_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    Pending& p = queue_[i];
    // The frame test holds an event with delay 0 back until a later frame than the one it was
    // posted in. Inbox events carry frame -1 and so can go out in this same pass.
    if (p.frame < t.frameCount && p.due <= t.unscaledTime) due_.push_back(std::move(p));
    else if (kept++ != i) queue_[kept - 1] = std::move(p);
  }
  // Entries that stay were shifted down in order: if A is due and B and C are not, B moves to slot
  // 0, C to slot 1, and the tail from slot 2 is cut.
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(kept), queue_.end());
  // Delays differ, so the queue is not in due order. The posting number settles equal times, which
  // std::sort alone would leave in unspecified order.
  std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& p : due_) {
    // A network replaced during this pass takes its callbacks with it.
    bool live = std::any_of(networks_.begin(), networks_.end(), [&](const auto& n) { return n.get() == p.network; });
    if (live) p.network->Deliver(p.event);
  }
  due_.clear();
}

}  // namespace gh
