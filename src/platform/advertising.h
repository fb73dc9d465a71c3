#pragma once
// Ad networks behind one interface per network: initialise with an app id, a banner shown and
// hidden at a position, interstitials and rewarded videos loaded, tested and shown. What a
// network reports (loaded, failed to load, opened, closed, rewarded) is never called back from
// inside a request: it waits in the Advertising service's queue and is delivered on the main
// thread at the frame's animation point, in a later frame than the request, in due order.
//
// The simulated network stands in for a real SDK: its fill rates, latency and the time an ad
// stays open are settings (content/resources/AdNetworks.json), and its fills are drawn from a
// generator seeded from the engine's, so a run under one seed fills the same requests.
// Latency and open time count real (unscaled) seconds: a paused game still receives its ads.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/common/random.h"
#include "src/platform/engine.h"
#include "src/platform/ref.h"

namespace gh {

class Advertising;

enum class AdFormat : std::uint8_t { None, Banner, Interstitial, Rewarded };
enum class AdEventKind : std::uint8_t { Initialized, Loaded, FailedToLoad, Opened, Closed, Rewarded };
enum class BannerPosition : std::uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

std::string_view AdFormatName(AdFormat f);
std::string_view AdEventName(AdEventKind k);

struct AdEvent {
  std::string network;
  AdFormat format = AdFormat::None;
  AdEventKind kind = AdEventKind::Loaded;
  std::string error;  // FailedToLoad: why
};

class AdNetwork {
 public:
  using Listener = std::function<void(const AdEvent&)>;
  virtual ~AdNetwork() = default;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  const std::string& name() const { return name_; }

  virtual void Initialize(std::string_view appId) = 0;
  virtual bool initialized() const = 0;
  virtual void ShowBanner(BannerPosition position) = 0;  // requests one when none is loaded
  virtual void HideBanner() = 0;
  virtual bool bannerVisible() const = 0;
  // Interstitials and rewarded videos.
  virtual void Load(AdFormat format) = 0;
  virtual bool IsReady(AdFormat format) const = 0;
  virtual bool Show(AdFormat format) = 0;  // false (and no callback) when none is ready

  void LoadInterstitial() { Load(AdFormat::Interstitial); }
  bool InterstitialReady() const { return IsReady(AdFormat::Interstitial); }
  bool ShowInterstitial() { return Show(AdFormat::Interstitial); }
  void LoadRewarded() { Load(AdFormat::Rewarded); }
  bool RewardedReady() const { return IsReady(AdFormat::Rewarded); }
  bool ShowRewarded() { return Show(AdFormat::Rewarded); }

  // Listeners hear every callback in the order they were added. One tied to an owner is
  // dropped when the owner goes away, so a removed component is never called.
  int Listen(Listener listener, Component* owner = nullptr);
  void Unlisten(int id);

 protected:
  AdNetwork(Advertising& ads, std::string name) : ads_(ads), name_(std::move(name)) {}
  // Queues a callback due `delay` real seconds from now (never before the next frame).
  void Post(AdFormat format, AdEventKind kind, double delay, std::string error = {});
  // Runs just before the listeners hear a callback: the network's state follows what it reported.
  virtual void Delivering(const AdEvent&) {}

  Advertising& ads_;

 private:
  friend class Advertising;
  void Deliver(const AdEvent& event);

  struct Entry {
    int id = 0;
    Listener listener;
    Ref<Component> owner;
    bool owned = false;
    bool removed = false;
  };
  std::string name_;
  std::deque<Entry> listeners_;  // a deque: a listener may add listeners while it runs
  int nextId_ = 1;
};

struct AdNetworkSettings {
  static constexpr std::string_view kTypeName = "AdNetworkSettings";
  std::string name;
  float fillRate = 0.8f;        // share of interstitial and rewarded requests that fill
  float bannerFillRate = 1.0f;  // share of banner requests that fill
  float latency = 1.0f;         // real seconds from a request to its answer
  float openSeconds = 3.0f;     // real seconds a shown ad stays open before it closes
  static void Reflect(StructBuilder<AdNetworkSettings>& s) {
    s.field<&AdNetworkSettings::name>("name")
        .field<&AdNetworkSettings::fillRate>("fillRate")
        .field<&AdNetworkSettings::bannerFillRate>("bannerFillRate")
        .field<&AdNetworkSettings::latency>("latency")
        .field<&AdNetworkSettings::openSeconds>("openSeconds");
  }
};

struct AdNetworksSettings {
  static constexpr std::string_view kTypeName = "AdNetworksSettings";
  std::vector<AdNetworkSettings> networks;
  static void Reflect(StructBuilder<AdNetworksSettings>& s) { s.field<&AdNetworksSettings::networks>("networks"); }
};

// The networks the game ships with, as in the content file; used when that file is bad.
AdNetworksSettings DefaultAdNetworks();
// Problems with a network table, one line per entry, each naming `file` and the entry.
std::vector<std::string> CheckAdNetworks(const AdNetworksSettings& settings, std::string_view file);

class SimulatedAdNetwork final : public AdNetwork {
 public:
  SimulatedAdNetwork(Advertising& ads, AdNetworkSettings settings, std::uint64_t seed);

  void Initialize(std::string_view appId) override;
  bool initialized() const override { return initialized_; }
  void ShowBanner(BannerPosition position) override;
  void HideBanner() override { bannerWanted_ = false; }
  bool bannerVisible() const override { return bannerWanted_ && banner_ == State::Ready; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  void Load(AdFormat format) override;
  bool IsReady(AdFormat format) const override;
  bool Show(AdFormat format) override;

  const AdNetworkSettings& settings() const { return settings_; }
  void SetSettings(const AdNetworkSettings& settings) { settings_ = settings; }

 private:
  enum class State : std::uint8_t { Empty, Loading, Ready, Showing };
  const State* StateOf(AdFormat format) const;
  State* StateOf(AdFormat format) { return const_cast<State*>(std::as_const(*this).StateOf(format)); }
  bool Fills(float rate);
  void Delivering(const AdEvent& event) override;

  AdNetworkSettings settings_;
  Random random_;
  bool initialized_ = false;
  State banner_ = State::Empty;
  bool bannerWanted_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  State interstitial_ = State::Empty;
  State rewarded_ = State::Empty;
};

// The engine service that owns the networks and delivers their callbacks.
class Advertising final : public EngineService {
 public:
  // Reads AdNetworks.json (a bad file is logged and the built-in table used), makes one
  // simulated network per entry, and becomes the engine's advertising service.
  explicit Advertising(Engine& engine);
  ~Advertising() override;
  Advertising(const Advertising&) = delete;
  Advertising& operator=(const Advertising&) = delete;

  AdNetwork* Find(std::string_view name) const;
  std::span<const std::unique_ptr<AdNetwork>> networks() const { return networks_; }
  // Adds a network (a real SDK's), replacing one of the same name and its waiting callbacks.
  AdNetwork& Add(std::unique_ptr<AdNetwork> network);
  // The seed for a network's own generator: the same for a name under one engine seed.
  std::uint64_t SeedFor(std::string_view network) const;

  // For SDKs that call back on their own threads: queued under a lock, delivered at the next
  // delivery point.
  void PostFromAnyThread(AdEvent event);
  std::size_t pending() const { return queue_.size(); }

  Engine& engine() const { return engine_; }
  void Animate(Engine& engine) override;

 private:
  friend class AdNetwork;
  struct Pending {
    double due = 0;
    std::int64_t frame = 0;  // posted during this frame: delivered in a later one
    std::uint64_t order = 0;
    AdNetwork* network = nullptr;
    AdEvent event;
  };
  void Post(AdNetwork& network, AdEvent event, double delay);

  Engine& engine_;
  std::uint64_t seed_ = 0;
  std::vector<std::unique_ptr<AdNetwork>> networks_;
  std::vector<Pending> queue_;
  std::vector<Pending> due_;  // scratch of one delivery pass
  std::uint64_t nextOrder_ = 1;
  std::mutex inboxLock_;
  std::vector<AdEvent> inbox_;
};

}  // namespace gh
