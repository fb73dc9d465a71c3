// Ad networks: callbacks wait for a later frame and come in order on the main thread, the
// simulated network's fills follow the seed, listeners tied to removed components are never
// called, the network table's bad entries are named. Analytics: one JSON line per call in the
// data folder, strings escaped, timed events in real seconds, an unwritable folder tolerated.

#include <nlohmann/json.hpp>
#include <thread>

#include "src/platform/advertising.h"
#include "src/platform/analytics.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using json = nlohmann::json;

// Records every callback of a network as "<frame> <format> <event>".
struct Heard {
  Lines lines;
  // The returned closure refers to this recorder and the engine, so both must still exist whenever
  // the network delivers to it.
  AdNetwork::Listener To(Engine& engine) {
    return [this, &engine](const AdEvent& e) {
      // The frame number is read when the callback arrives, not when the request was made, so each
      // recorded line shows how long the answer waited.
      std::string line = std::to_string(engine.time().frameCount) + " " + std::string(AdFormatName(e.format)) + " " +
                         std::string(AdEventName(e.kind));
      if (!e.error.empty()) line += " (" + e.error + ")";
      lines.push_back(line);
    };
  }
  // Hands over the lines and leaves the list empty, so each check sees just what came since the
  // last one.
  Lines Take() { return std::exchange(lines, {}); }
};

class AdsTest : public EngineTest {
 protected:
  // One simulated network "Sim" with these settings, the shipped table not involved.
  void Networks(const std::string& table) { Write("resources/AdNetworks.json", table); }
  // Writes the table before building Advertising, which reads it while being constructed. The
  // defaults fill each interstitial and answer at the next frame. `network` points into the
  // returned object, so a test has to hold on to the result for as long as it uses `network`.
  std::unique_ptr<Advertising> Start(float fill = 1, float latency = 0, float open = 0) {
    Networks(R"({"networks": [{"name": "Sim", "fillRate": )" + std::to_string(fill) + R"(, "latency": )" +
             std::to_string(latency) + R"(, "openSeconds": )" + std::to_string(open) + "}]}");
    auto ads = std::make_unique<Advertising>(*engine);
    network = ads->Find("Sim");
    EXPECT_NE(network, nullptr);
    // Attached before the test makes its first request, so even the "initialized" callback is
    // recorded.
    network->Listen(heard.To(*engine));
    return ads;
  }
  AdNetwork* network = nullptr;
  Heard heard;
};

TEST_F(AdsTest, CallbacksWaitForTheNextFrameAndComeInOrder) {
  auto ads = Start();
  EXPECT_EQ(engine->services().advertising, ads.get());
  network->Initialize("app-1");
  network->LoadInterstitial();
  EXPECT_EQ(heard.Take(), Lines{}) << "never from inside the request";
  EXPECT_FALSE(network->InterstitialReady()) << "ready only once the load is reported";
  Frames(1);
  EXPECT_EQ(heard.Take(), (Lines{"1 none initialized", "1 interstitial loaded"}));
  EXPECT_TRUE(network->InterstitialReady());

  // A request made during a frame's updates is answered in the next frame, even with no latency.
  auto& game = Make("Game").AddComponent<Actor>();
  game.onUpdate = [&](Actor& self) {
    EXPECT_TRUE(network->ShowInterstitial());
    network->LoadRewarded();
    // Runs once: if it stayed set, the next frame would make the same requests again and spoil the
    // expected lines.
    self.onUpdate = nullptr;
  };
  // Frame 2 runs the update that makes the requests; their answers are due in frame 3.
  Frames(1);
  EXPECT_EQ(heard.Take(), Lines{});
  Frames(1);
  // With openSeconds 0, "opened" and "closed" fall in the same frame, and the rewarded load
  // follows because it was asked for after the show.
  EXPECT_EQ(heard.Take(), (Lines{"3 interstitial opened", "3 interstitial closed", "3 rewarded loaded"}));
  EXPECT_FALSE(network->InterstitialReady()) << "a shown ad is spent";
  EXPECT_FALSE(network->ShowInterstitial()) << "nothing to show: false, and no callback";

  ASSERT_TRUE(network->ShowRewarded());
  Frames(1);
  EXPECT_EQ(heard.Take(), (Lines{"4 rewarded opened", "4 rewarded rewarded", "4 rewarded closed"}));
}

TEST_F(AdsTest, LatencyAndOpenTimeCountRealSeconds) {
  auto ads = Start(1, 0.5f, 2.0f);
  network->Initialize("app-1");
  // Half a second is 30 frames of real time. Counted in scaled time it would take 3000 frames, so
  // the answers at frame 30 prove that the scale is ignored.
  engine->time().timeScale = 0.01f;  // the game sits paused behind its exit dialogue
  network->LoadInterstitial();
  Frames(29);
  EXPECT_EQ(heard.Take(), Lines{});
  Frames(2);  // half a second of frames has passed
  // Initialising has the same latency as a load. Both were asked for before frame 1, so both are
  // reported in frame 30, in the order of the requests.
  EXPECT_EQ(heard.Take(), (Lines{"30 none initialized", "30 interstitial loaded"}));
  network->ShowInterstitial();
  Frames(1);
  EXPECT_EQ(heard.Take(), Lines{"32 interstitial opened"});
  Frames(121);  // two seconds after it opened
  // The show was called after frame 31, and 31 + 120 = 151: the two seconds run from that call,
  // not from frame 32, where "opened" was heard.
  EXPECT_EQ(heard.Take(), Lines{"151 interstitial closed"});
}

TEST_F(AdsTest, RequestsBeforeInitialisationFailAndOneLoadAtATime) {
  auto ads = Start(1, 0.1f);
  network->LoadInterstitial();
  network->ShowBanner(BannerPosition::Bottom);
  Frames(1);
  // Refusals also come through the callback, but they skip the latency: 0.1 seconds would have
  // been frame 6, and these arrive in frame 1.
  EXPECT_EQ(heard.Take(), (Lines{"1 interstitial failed to load (not initialised)", "1 banner failed to load (not initialised)"}));
  network->Initialize("");
  EXPECT_FALSE(network->initialized());
  EXPECT_EQ(Errors(), Lines{"Sim: cannot initialise without an app id"});

  network->Initialize("app-1");
  Frames(10);
  heard.Take();
  network->LoadInterstitial();
  network->LoadInterstitial();  // already loading: no second answer
  Frames(10);
  // Both calls were made after frame 11, and 0.1 seconds is 6 frames, hence 17. A second answer
  // would show up here as a further line.
  EXPECT_EQ(heard.Take(), Lines{"17 interstitial loaded"});
  network->LoadInterstitial();  // already loaded: stays loaded, no new answer
  Frames(10);
  EXPECT_EQ(heard.Take(), Lines{});
  EXPECT_TRUE(network->InterstitialReady());
}

TEST_F(AdsTest, BannerShowsOnceLoadedAndHides) {
  auto ads = Start(1, 0.1f);
  network->Initialize("app-1");
  network->ShowBanner(BannerPosition::Top);
  EXPECT_FALSE(network->bannerVisible());
  Frames(10);
  EXPECT_EQ(heard.Take(), (Lines{"6 none initialized", "6 banner loaded"}));
  EXPECT_TRUE(network->bannerVisible());
  // Hiding does not unload the banner. That is why the next ShowBanner takes effect without a
  // frame in between and without another "loaded" callback.
  network->HideBanner();
  EXPECT_FALSE(network->bannerVisible());
  network->ShowBanner(BannerPosition::BottomLeft);
  EXPECT_TRUE(network->bannerVisible()) << "a loaded banner shows again at once";
  EXPECT_EQ(static_cast<SimulatedAdNetwork*>(network)->bannerPosition(), BannerPosition::BottomLeft);
  Frames(10);
  EXPECT_EQ(heard.Take(), Lines{});

  // The rewritten table matters only to an Advertising built after it, so `other` gets its own
  // settings. Banners have a separate fill rate, and 0 refuses each of them.
  Networks(R"({"networks": [{"name": "Sim", "bannerFillRate": 0, "latency": 0}]})");
  Advertising other(*engine);
  Heard empty;
  other.Find("Sim")->Listen(empty.To(*engine));
  other.Find("Sim")->Initialize("app-1");
  other.Find("Sim")->ShowBanner(BannerPosition::Top);
  Frames(1);
  EXPECT_EQ(empty.Take(), (Lines{"21 none initialized", "21 banner failed to load (no fill)"}));
  EXPECT_FALSE(other.Find("Sim")->bannerVisible());
}

// Fills of `loads` interstitial requests, one per frame, under a seed.
std::string Fills(std::uint64_t seed, float fillRate, int loads) {
  // Each call builds its own folder, engine and networks, so two runs differ only in the arguments
  // given.
  TempDir content;
  std::filesystem::create_directories(content.path() / "resources");
  std::ofstream(content.path() / "resources" / "AdNetworks.json")
      << R"({"networks": [{"name": "A", "fillRate": )" << fillRate << R"(, "latency": 0, "openSeconds": 0},
                         {"name": "B", "fillRate": 0.5, "latency": 0, "openSeconds": 0}]})";
  ClassRegistry registry;
  MemoryLog log;
  auto store = MakeMemoryStore();
  // The engine gets plain pointers to the store and the log, so they are declared first and
  // destroyed after it.
  Engine engine(registry, {seed, content.path(), store.get(), &log});
  Advertising ads(engine);
  AdNetwork& a = *ads.Find("A");
  std::string out;
  a.Listen([&](const AdEvent& e) {
    // Only load answers add a digit; "initialized", "opened" and "closed" are passed over, which
    // leaves one digit per request.
    if (e.kind == AdEventKind::Loaded) out += '1';
    if (e.kind == AdEventKind::FailedToLoad) out += '0';
  });
  a.Initialize("app");
  ads.Find("B")->Initialize("app");
  for (int i = 0; i < loads; ++i) {
    a.LoadInterstitial();
    ads.Find("B")->LoadInterstitial();  // another network's draws do not disturb A's
    engine.Frame(kFrame);
    // Spends the ad if there was one. An ad still loaded would leave the next request without an
    // answer, and the string would come out short. After a refused load this returns false and
    // changes nothing.
    a.ShowInterstitial();
    engine.Frame(kFrame);
  }
  return out;
}

TEST(SimulatedFill, FollowsTheSeedAndTheRate) {
  const std::string first = Fills(7, 0.5f, 64);
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(Fills(7, 0.5f, 64), first) << "the same seed fills the same requests";
  EXPECT_NE(Fills(8, 0.5f, 64), first) << "another seed, other fills";
  EXPECT_EQ(Fills(7, 1, 20), std::string(20, '1'));
  EXPECT_EQ(Fills(7, 0, 20), std::string(20, '0'));
  const std::string many = Fills(3, 0.3f, 1000);
  auto filled = std::count(many.begin(), many.end(), '1');
  // 1000 draws at 0.3 should give about 300 fills with a standard deviation near 14.5, so the
  // bounds allow roughly four deviations either way. The seed is fixed, so the result does not
  // vary between runs.
  EXPECT_GT(filled, 240);
  EXPECT_LT(filled, 360);
}

TEST_F(AdsTest, ListenersOfRemovedComponentsAreNeverCalled) {
  auto ads = Start();
  network->Initialize("app");
  GameObject& facade = Make("Facade");
  auto& owner = facade.AddComponent<Actor>();
  int calls = 0;
  // The second argument ties this listener to the component. The fixture's own listener has no
  // owner and goes on hearing events after the object is gone.
  network->Listen([&](const AdEvent&) { ++calls; }, &owner);
  Frames(1);
  EXPECT_EQ(calls, 1);
  network->LoadInterstitial();
  engine->Destroy(facade);  // removed before its answer comes
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard.Take(), (Lines{"1 none initialized", "2 interstitial loaded"}));

  // Listeners added or removed by a callback change only later deliveries.
  int late = 0, removedCalls = 0;
  int removable = network->Listen([&](const AdEvent&) { ++removedCalls; });
  // "Opened" and "closed" come in one frame. During "opened" this adds one listener and removes
  // the other; during "closed" it adds a second, which hears nothing, and calls Unlisten again
  // with an id already removed, which has to be harmless.
  network->Listen([&](const AdEvent&) {
    network->Listen([&](const AdEvent&) { ++late; });
    network->Unlisten(removable);
  });
  network->ShowInterstitial();
  Frames(1);
  EXPECT_EQ(late, 1) << "the listener added during 'opened' hears 'closed' only";
  EXPECT_EQ(removedCalls, 1) << "removed during 'opened', so it missed 'closed'";
}

TEST_F(AdsTest, CallbacksFromAnSdkThreadArriveOnTheMainThread) {
  auto ads = Start();
  std::thread::id mainThread = std::this_thread::get_id(), heardOn;
  network->Listen([&](const AdEvent&) { heardOn = std::this_thread::get_id(); });
  std::thread sdk([&] { ads->PostFromAnyThread({"Sim", AdFormat::Interstitial, AdEventKind::Closed, ""}); });
  // Joining first makes sure the event is already posted, so the empty list below shows that it
  // waits for a frame and not for the thread.
  sdk.join();
  EXPECT_EQ(heard.Take(), Lines{});
  Frames(1);
  EXPECT_EQ(heard.Take(), Lines{"1 interstitial closed"});
  EXPECT_EQ(heardOn, mainThread);
  // A posted event names its network by string, so the name may match none of them.
  ads->PostFromAnyThread({"NoSuchNetwork", AdFormat::Interstitial, AdEventKind::Closed, ""});
  Frames(1);  // dropped, no crash
}

TEST_F(AdsTest, AReplacedNetworkTakesItsWaitingCallbacksAlong) {
  auto ads = Start(1, 1);
  network->Initialize("app");
  // The one waiting callback is "initialized", due after a second of latency.
  EXPECT_EQ(ads->pending(), 1u);
  // Does nothing and raises no events, so anything heard afterwards could only come from the
  // network it replaces. Sharing the name "Sim" is what makes Add replace and not append.
  class Quiet final : public AdNetwork {
   public:
    explicit Quiet(Advertising& a) : AdNetwork(a, "Sim") {}
    void Initialize(std::string_view) override {}
    bool initialized() const override { return true; }
    void ShowBanner(BannerPosition) override {}
    void HideBanner() override {}
    bool bannerVisible() const override { return false; }
    void Load(AdFormat) override {}
    bool IsReady(AdFormat) const override { return false; }
    bool Show(AdFormat) override { return false; }
  };
  ads->Add(std::make_unique<Quiet>(*ads));
  EXPECT_EQ(ads->pending(), 0u);
  EXPECT_EQ(ads->networks().size(), 1u);
  // Two seconds, well past frame 60 where the dropped callback was due. `network` still points at
  // the replaced object, so the test no longer uses it.
  Frames(120);
  EXPECT_EQ(heard.Take(), Lines{});
}

TEST_F(AdsTest, NetworkTableErrorsNameTheFileAndEntry) {
  const std::string file = (dir.path() / "resources" / "AdNetworks.json").string();
  struct Case {
    std::string table;
    Lines errors;
  };
  // The second case has two mistakes in one entry and expects both, so checking must go on after
  // the first one found.
  const std::vector<Case> cases = {
      {R"({"networks": [{"name": "A", "fillRate": 1.5}]})",
       {file + ": networks[0] (A): fillRate: 1.5 is not within 0..1"}},
      {R"({"networks": [{"name": "A"}, {"name": "A", "latency": -1}]})",
       {file + ": networks[1] (A): name: used twice", file + ": networks[1] (A): latency: -1 is not a number of seconds"}},
      {R"({"networks": [{"fillRate": 0.5}]})", {file + ": networks[0]: name: empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ClearLog();
    Networks(c.table);
    Advertising ads(*engine);
    Lines want = c.errors;
    want.push_back(file + ": ad networks not used; the built-in table is");
    EXPECT_EQ(Errors(), want);
    // One bad entry rejects the whole table: in the second case the first "A" is valid, yet it is
    // not used either.
    EXPECT_EQ(ads.networks().size(), DefaultAdNetworks().networks.size());
    EXPECT_NE(ads.Find("Admob"), nullptr) << "the game still has its networks";
  }
  ClearLog();
  // A value of the wrong type takes another path than one out of range: a single line reports both
  // the mistake and the fallback.
  Networks(R"({"networks": [{"name": "A", "fillRate": "high"}]})");
  Advertising ads(*engine);
  ASSERT_EQ(Errors().size(), 1u) << "one line says what was wrong and what is used instead";
  EXPECT_NE(Errors()[0].find("fillRate"), std::string::npos) << Errors()[0];
  EXPECT_NE(Errors()[0].find("the defaults are used"), std::string::npos) << Errors()[0];
}

TEST(AdNetworksContent, ShippedTableIsValidAndTheBuiltInOne) {
  ClassRegistry registry;
  MemoryLog log;
  auto store = MakeMemoryStore();
  Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  Advertising ads(engine);
  // The message is evaluated only when the check fails, and then there is a first line to print.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
  const AdNetworksSettings builtIn = DefaultAdNetworks();
  ASSERT_EQ(ads.networks().size(), builtIn.networks.size());
  // Compared by position and field by field, so a change to the shipped table, even of its order,
  // needs the same change in DefaultAdNetworks.
  for (std::size_t i = 0; i < builtIn.networks.size(); ++i) {
    auto* sim = dynamic_cast<SimulatedAdNetwork*>(ads.networks()[i].get());
    ASSERT_NE(sim, nullptr);
    const AdNetworkSettings& want = builtIn.networks[i];
    EXPECT_EQ(sim->name(), want.name);
    EXPECT_EQ(sim->settings().fillRate, want.fillRate);
    EXPECT_EQ(sim->settings().bannerFillRate, want.bannerFillRate);
    EXPECT_EQ(sim->settings().latency, want.latency);
    EXPECT_EQ(sim->settings().openSeconds, want.openSeconds);
  }
}

// --- Analytics -------------------------------------------------------------------------------

class AnalyticsTest : public EngineTest {
 protected:
  // Called while the analytics object is still alive, so each line must have reached the file by
  // the time its call returns.
  std::vector<json> ReadLines() {
    std::ifstream in(dir.path() / "data" / FileAnalytics::kFileName, std::ios::binary);
    std::vector<json> out;
    for (std::string l; std::getline(in, l);) {
      // Parsing without exceptions gives a discarded value for a bad line. It is still added, so
      // the count matches the lines in the file.
      json j = json::parse(l, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << l;
      out.push_back(j);
    }
    return out;
  }
};

TEST_F(AnalyticsTest, OneJsonLinePerCall) {
  FileAnalytics analytics(*engine, dir.path() / "data");
  EXPECT_EQ(engine->services().analytics, &analytics);
  analytics.StartTracking("KEY-1");
  Frames(30);
  // Quotes, a backslash, a newline and a control character: unescaped, the newline alone would
  // split the record in two.
  AnalyticsParam params[] = {{"level", "3"}, {"note", "say \"hi\"\\ to\nall\x01"}};
  analytics.LogEvent("GameComplete v 1.2", params);
  analytics.BeginTimedEvent("GameplayStart Session");
  Frames(60);
  analytics.EndTimedEvent("GameplayStart Session");
  analytics.EndTimedEvent("GameplayStart Session");  // not running any more: nothing
  analytics.EndTimedEvent("Never Begun");

  std::vector<json> lines = ReadLines();
  ASSERT_EQ(lines.size(), 4u);
  // The key itself is never written, only the word "set" to show that one was given.
  EXPECT_EQ(lines[0], json::parse(R"({"seq":1,"type":"start","key":"set","time":0,"frame":0})"));
  for (const json& line : lines) EXPECT_EQ(line.dump().find("KEY-1"), std::string::npos) << line.dump();
  EXPECT_EQ(lines[1]["type"], "event");
  EXPECT_EQ(lines[1]["name"], "GameComplete v 1.2");
  EXPECT_EQ(lines[1]["frame"], 30);
  EXPECT_NEAR(lines[1]["time"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(lines[1]["params"], json::parse(R"({"level":"3","note":"say \"hi\"\\ to\nall\u0001"})"));
  EXPECT_EQ(lines[2]["type"], "begin");
  EXPECT_EQ(lines[3]["type"], "end");
  EXPECT_EQ(lines[3]["name"], "GameplayStart Session");
  EXPECT_NEAR(lines[3]["duration"].get<double>(), 1.0, 1e-6);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["seq"], i + 1);
}

TEST_F(AnalyticsTest, StringsThatAreNotUtf8StillMakeValidLines) {
  FileAnalytics analytics(*engine, dir.path() / "data");
  // Each byte of a malformed sequence becomes its own U+FFFD: two for the cut and overlong ones,
  // three for the surrogate. The last case gives its length, 17, because a plain literal would end
  // at the NUL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"caf\xc3\xa9", "caf\xc3\xa9"},                  // UTF-8 kept as it is
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},      // a stray byte becomes U+FFFD
      {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},  // a truncated sequence
      {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
      {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {std::string("nul \0 tab \t del \x7f", 17), std::string("nul \0 tab \t del \x7f", 17)},
  };
  for (const auto& [name, want] : cases) analytics.LogEvent(name);
  std::vector<json> lines = ReadLines();
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i]["name"], cases[i].second) << i;
}

TEST_F(AnalyticsTest, SessionsLastRealTimeAndABeginAgainRestartsTheClock) {
  FileAnalytics analytics(*engine, dir.path() / "data");
  analytics.BeginTimedEvent("Session");
  engine->time().timeScale = 0.01f;
  Frames(120);  // two real seconds, paused
  analytics.BeginTimedEvent("Session");
  Frames(60);
  analytics.EndTimedEvent("Session");
  std::vector<json> lines = ReadLines();
  ASSERT_EQ(lines.size(), 3u);
  // Only the 60 frames after the second begin count. Without the restart the duration would be 3
  // seconds, and in scaled time far less than 1. Both begins still write a line, hence three in
  // all.
  EXPECT_NEAR(lines[2]["duration"].get<double>(), 1.0, 1e-6);
}

TEST_F(AnalyticsTest, LinesAppendAcrossRuns) {
  {
    FileAnalytics first(*engine, dir.path() / "data");
    first.LogEvent("one");
  }
  // Leaving the block destroyed the first object, which also withdrew it as the engine's analytics
  // service.
  EXPECT_EQ(engine->services().analytics, nullptr);
  FileAnalytics second(*engine, dir.path() / "data");
  second.LogEvent("two");
  std::vector<json> lines = ReadLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "one");
  EXPECT_EQ(lines[1]["name"], "two");
}

TEST_F(AnalyticsTest, AnUnwritableFolderIsLoggedOnceAndNothingBreaks) {
  // A folder cannot be created beneath a regular file, so this fails whatever permissions the
  // tests run with.
  Write("blocker", "a file where the data folder should be");
  FileAnalytics analytics(*engine, dir.path() / "blocker" / "data");
  analytics.StartTracking("K");
  analytics.LogEvent("a");
  analytics.BeginTimedEvent("b");
  analytics.EndTimedEvent("b");
  // Four calls fail to write, but only one error is logged.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Analytics: cannot write " + (dir.path() / "blocker" / "data" / "analytics.jsonl").string()),
            std::string::npos)
      << Errors()[0];
}

}  // namespace
}  // namespace gh::test
