#pragma once
// A game world for the facade and the prompts: the run's statics back to a new run's values
// before and after each test, helpers to make the facade and to set every network's fill.

#include "src/monetisation/ad_initializer.h"
#include "src/monetisation/prompts.h"
#include "src/platform/advertising.h"
#include "tests/game_fixture.h"

namespace gh::test {

class MonetisationWorld : public GameTest {
 public:
  explicit MonetisationWorld(std::filesystem::path contentDir = GH_CONTENT_DIR) : GameTest(std::move(contentDir)) {
    AdInitializer::ResetRunState();
    RatingSystem::NowOverride.clear();
  }
  ~MonetisationWorld() override {
    AdInitializer::ResetRunState();
    RatingSystem::NowOverride.clear();
  }

  // Every network fills this share of its interstitial and banner requests, answering in
  // `latency` real seconds.
  void SetFill(float rate, float latency = 0.5f) {
    for (const auto& n : engine->services().advertising->networks()) {
      auto* sim = dynamic_cast<SimulatedAdNetwork*>(n.get());
      ASSERT_NE(sim, nullptr);
      AdNetworkSettings s = sim->settings();
      s.fillRate = rate;
      s.bannerFillRate = rate;
      s.latency = latency;
      sim->SetSettings(s);
    }
  }
  // The facade on its own object, started and its networks' first answers delivered.
  AdInitializer& MakeFacade() {
    auto& f = Make("AdInitializer").AddComponent<AdInitializer>();
    Frames(1);
    Run(2);
    return f;
  }
  // Ads opened since the last call, on every network.
  int Opened() {
    int n = opened_;
    opened_ = 0;
    return n;
  }
  void CountOpened() {
    for (const auto& n : engine->services().advertising->networks())
      n->Listen([this](const AdEvent& e) {
        if (e.kind == AdEventKind::Opened) ++opened_;
      });
  }

 private:
  int opened_ = 0;
};

}  // namespace gh::test
