/*
 * Plays the game's ad moments against the static ad facade and reads the outcome from the log, the
 * analytics file and the count of opened ads. An attempt first passes a throttle on the time since
 * the last one, then goes to a network, and failures are counted up to a limit. LastTime,
 * AD_SHOW_DELAY and CurrentFailureIndex are static, so tests set or reset them as needed, and set
 * the delay after making the facade, which loads its own. The later tests draw ads by weight and
 * feed the settings broken assets.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/common/format.h"
#include "src/monetisation/ad_handlers.h"
#include "src/monetisation/nolt_settings.h"
#include "src/shared/prefs.h"
#include "tests/monetisation/monetisation_world.h"

namespace gh::test {
namespace {

using Facade = MonetisationWorld;

// Expects one record a line with no space after the colon. 8 is the length of the searched text,
// so the name starts right behind it and runs to the next quote. Lines without a name are skipped,
// and a file that does not exist gives an empty list.
std::vector<std::string> AnalyticsNames(const std::filesystem::path& dir) {
  std::ifstream in(dir / "analytics.jsonl");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("\"name\":\"");
    if (at == std::string::npos) continue;
    const auto from = at + 8;
    names.push_back(line.substr(from, line.find('"', from) - from));
  }
  return names;
}

TEST_F(Facade, TheThrottleRefusesAtItsLimitAndPassesJustOverIt) {
  MakeFacade();
  // 240 quarter seconds make 60, so the last case's attempt of a minute ago still lies after the
  // start and cannot be taken for -1, the value that means no attempt yet.
  Frames(240, 0.25f);  // a minute on
  struct Case {
    float sinceLast;  // seconds since the last attempt that passed
    bool passes;
  };
  // The limit itself is refused: at exactly 5 seconds the wait is 0 and the attempt still fails.
  // Only a longer time passes.
  const Case cases[] = {{4.75f, false}, {5.0f, false}, {5.25f, true}, {60.0f, true}};
  for (const Case& c : cases) {
    Frames(4, 0.25f);  // real time on quarter seconds: exact sums
    AdInitializer::AD_SHOW_DELAY = 5;
    const float now = static_cast<float>(engine->time().unscaledTime);
    AdInitializer::LastTime = now - c.sinceLast;
    Take();
    AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::EngineAd);
    const auto lines = Take();
    // Must stop the test when it fails, since the first two lines are read by index below.
    ASSERT_GE(lines.size(), 2u) << c.sinceLast;
    EXPECT_EQ(lines[0], "showing any add");
    if (c.passes) {
      // A passing attempt stores its own time, while a refused one leaves the old time alone, so
      // asking again and again does not lengthen the wait.
      EXPECT_EQ(AdInitializer::LastTime, now) << c.sinceLast;
      EXPECT_EQ(lines[1].rfind("Time Difference Between Last Ad Call is ", 0), 0u) << lines[1];
    } else {
      EXPECT_EQ(AdInitializer::LastTime, now - c.sinceLast) << c.sinceLast;
      EXPECT_EQ(lines[1], "Cannot Show Ad This Time. Please Wait " + FormatFloat(5 - c.sinceLast) + " (s)");
      EXPECT_EQ(lines.size(), 2u) << "a refused attempt tries no network";
    }
  }
}

TEST_F(Facade, TheFirstAttemptCountsFromTheStartAndNoneTouchesNothing) {
  MakeFacade();  // about two seconds of real time
  // With about two seconds gone, some 28 of the 30 are left. The exact rest depends on the frames,
  // so only its first digit, 2, is compared.
  AdInitializer::AD_SHOW_DELAY = 30;
  Take();
  AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::NONE);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(AdInitializer::LastTime, -1);
  AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::Admob);
  EXPECT_EQ(AdInitializer::LastTime, -1) << "refused within the delay of the start";
  EXPECT_EQ(Take().back().rfind("Cannot Show Ad This Time. Please Wait 2", 0), 0u);
}

TEST_F(Facade, TwoInterstitialsTooCloseShowOnlyTheFirst) {
  SetFill(1);
  CountOpened();
  MakeFacade();
  AdInitializer::AD_SHOW_DELAY = 10;
  // With the two seconds of the set-up this makes about 12, more than the delay of 10.
  Run(10);  // past the delay counted from the start
  AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::Admob);
  Run(4);  // it opens and closes
  // Only 4 seconds after the first, so the throttle refuses it, although it names another network.
  AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::AppLovin);
  Run(1);
  EXPECT_EQ(Opened(), 1);
  EXPECT_TRUE(Logged("Inter did closed...."));
  // 4 + 1 + 7 makes 12 seconds since the first attempt, so the throttle no longer holds the next
  // one back.
  Run(7);  // past the delay
  AdInitializer::ShowAdWithAdEvent(*engine, AdvertisementType::AppLovin);
  Run(1);
  EXPECT_EQ(Opened(), 1);
}

TEST_F(Facade, TheTenthFailureOfEveryNetworkReachesTheLimitAndAMomentResetsIt) {
  SetFill(0);
  MakeFacade();
  const AdvertisementType networks[] = {AdvertisementType::Admob,    AdvertisementType::Chartboost,
                                        AdvertisementType::EngineAd, AdvertisementType::AppLovin,
                                        AdvertisementType::AdColony, AdvertisementType::Vungle};
  for (AdvertisementType t : networks) {
    // Without this the second network would start with the ten failures of the first.
    AdInitializer::ShowGamePausedAdd(*engine);  // any moment starts the count again
    EXPECT_EQ(AdInitializer::CurrentFailureIndex, 0);
    Take();
    // The unconditional call goes round the throttle, so attempts can follow each other with no
    // time between. Nine must stay below the limit.
    for (int i = 1; i <= 9; ++i) AdInitializer::ShowAdWithAdEventUnconditionally(*engine, t);
    for (const std::string& line : Take()) EXPECT_NE(line, "Reached Failure Limit, NO AD SHOWN") << NameOf(t);
    // The tenth failure is still counted and logged, and the limit is the last thing reported.
    AdInitializer::ShowAdWithAdEventUnconditionally(*engine, t);
    const auto tenth = Take();
    EXPECT_NE(std::find(tenth.begin(), tenth.end(), "Ads Failed Till Now 10"), tenth.end()) << NameOf(t);
    EXPECT_EQ(tenth.back(), "Reached Failure Limit, NO AD SHOWN") << NameOf(t);
    Run(1);  // a failure is not retried at once: no storm of requests
  }
}

TEST_F(Facade, WithEveryNetworkFailingOrAbsentEveryMomentReachesAnalyticsAndNothingWaits) {
  for (bool absent : {false, true}) {
    SCOPED_TRACE(absent ? "no ad service" : "every network failing");
    // The static state outlives the first round's facade, so the second round has to start from a
    // reset.
    AdInitializer::ResetRunState();
    // Both rounds write to the same analytics file, so each moment is counted as the difference to
    // what was there before.
    const auto before = AnalyticsNames(data.path());
    SetFill(0);
    // Kept so that the service can be put back at the end of the round, after the round without
    // one.
    Advertising* ads = engine->services().advertising;
    if (absent) engine->services().advertising = nullptr;
    auto& facade = MakeFacade();
    // No throttle, so each moment gets as far as the networks allow.
    AdInitializer::AD_SHOW_DELAY = 0;
    using Moment = void (*)(Engine&);
    const Moment moments[] = {&AdInitializer::ShowGameStartedAdd,          &AdInitializer::ShowStartButtonPressAdd,
                              &AdInitializer::ShowSelectionScreenEntredAd, &AdInitializer::ShowGamePlayStartAdd,
                              &AdInitializer::ShowGamePausedAdd,           &AdInitializer::ShowGameCompleteScreenAdd,
                              &AdInitializer::ShowGameFaillScreenAdd,      &AdInitializer::ShowBackToMainMenuScreenAdd,
                              &AdInitializer::ShowMainMenuExitDialogueAdd, &AdInitializer::ShowGameplayExitDialogueAdd};
    for (int round = 0; round < 3; ++round)
      for (Moment m : moments) {
        // The same frame number after the call shows that it returned without running the game on,
        // and the time scale of 1 that it did not pause it.
        const std::int64_t frame = engine->time().frameCount;
        m(*engine);
        EXPECT_EQ(engine->time().frameCount, frame);
        EXPECT_EQ(engine->time().timeScale, 1);
        Frames(1);
      }
    AdInitializer::ShowBannerView(*engine);
    AdInitializer::HideBannerView(*engine);
    Run(3);
    const auto names = AnalyticsNames(data.path());
    // Three rounds through the moments must leave three records of each name, whether or not any
    // ad could be shown.
    for (std::string_view n : {"GameStart v 1.0", "PlayButtonPress v 1.0", "SelectionScene v 1.0", "GameplayStart v 1.0",
                               "GamePause v 1.0", "GameComplete v 1.0", "GameFail v 1.0", "GameplayHome v 1.0",
                               "MainMenuExitDialogue v 1.0", "GameplayExitDialogue v 1.0"})
      EXPECT_EQ(std::count(names.begin(), names.end(), n) - std::count(before.begin(), before.end(), n), 3) << n;
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    // Destroyed, with a frame to complete it, before the next round makes a facade of its own.
    engine->Destroy(facade.gameObject());
    Frames(1);
    engine->services().advertising = ads;
  }
}

TEST_F(Facade, OnlyTheLevelSelectionAndTheCompleteScreenShowAnInterstitial) {
  SetFill(1);
  CountOpened();
  MakeFacade();
  Run(2);
  using Moment = void (*)(Engine&);
  // The moments of play: never an ad, however long since the last.
  const Moment inPlay[] = {&AdInitializer::ShowGamePlayStartAdd, &AdInitializer::ShowGamePausedAdd,
                   &AdInitializer::ShowGameFaillScreenAdd, &AdInitializer::ShowGameplayExitDialogueAdd,
                   &AdInitializer::ShowStartButtonPressAdd, &AdInitializer::ShowGameStartedAdd,
                   &AdInitializer::ShowBackToMainMenuScreenAdd, &AdInitializer::ShowMainMenuExitDialogueAdd};
  for (Moment m : inPlay) {
    // Both are set again for each moment, so that the throttle cannot be the reason why no ad
    // opens.
    AdInitializer::AD_SHOW_DELAY = 0;
    AdInitializer::LastTime = -1;
    m(*engine);
    // Long enough for an ad to open and close, so a late one would still be counted.
    Run(4);
  }
  EXPECT_EQ(Opened(), 0);
  AdInitializer::AD_SHOW_DELAY = 0;
  // The counterpart: with the same networks an ad does open here, so the 0 above is not due to ads
  // failing to open at all.
  AdInitializer::ShowGameCompleteScreenAdd(*engine);
  Run(4);
  EXPECT_EQ(Opened(), 1);
}

TEST_F(Facade, TheSkipCountersSkipThenDrawAndStartAgain) {
  AdvertisementEvent e;
  e.DefinedName = AdvertisementEventType::GameFail;
  e.SkipCount = 2;
  // A single network with the whole weight, so a draw that is not skipped has only one possible
  // result.
  e.Advertisements = {{AdvertisementType::Vungle, "Vungle", 100, 0, 0}};
  e.RefreshAdvertisementRandomRangeLimits();
  const prefs::NamedIntKey key = prefs::SkipCount("GameFail");
  // With a SkipCount of 2, the first two calls store 1 and 2 and show nothing; the third finds 2,
  // draws and stores 0, and the fourth begins again at 1. The count lives in the preferences, not
  // in the event.
  const struct {
    AdvertisementType result;
    int stored;
  } expected[] = {{AdvertisementType::NONE, 1}, {AdvertisementType::NONE, 2}, {AdvertisementType::Vungle, 0},
                  {AdvertisementType::NONE, 1}, {AdvertisementType::NONE, 2}, {AdvertisementType::Vungle, 0}};
  for (const auto& x : expected) {
    EXPECT_EQ(e.GetRandomAdTypeShownThisTime(*engine), x.result);
    EXPECT_EQ(key.Read(*store), x.stored);
  }
  EXPECT_TRUE(Logged("Have To Skip Ad 2 Times"));
  e.SkipCount = 0;
  // Written under its literal key and read back through the named one, which also holds the stored
  // spelling in place. With nothing to skip, the 7 must stay as it is.
  store->SetInt("GameFailSkipCount", 7);
  EXPECT_EQ(e.GetRandomAdTypeShownThisTime(*engine), AdvertisementType::Vungle);
  EXPECT_EQ(key.Read(*store), 7) << "no skipping, no counting";
}

TEST_F(Facade, TheWeightsLieEndToEndAndEveryDrawLandsOnOne) {
  AdvertisementEvent e;
  // 30, 0 and 70 add up to 100. The first takes the range up to 30, the second starts and ends at
  // 30, and the third begins at that same 30.
  e.Advertisements = {{AdvertisementType::Admob, "Admob", 30, 0, 0},
                      {AdvertisementType::Chartboost, "Chartboost", 0, 0, 0},
                      {AdvertisementType::Vungle, "Vungle", 70, 0, 0}};
  e.RefreshAdvertisementRandomRangeLimits();
  EXPECT_EQ(e.MaximumPercentage, 100);
  EXPECT_EQ(e.Advertisements[1].RandomRangeStart, 30);
  EXPECT_EQ(e.Advertisements[1].RandomRangeEnd, 30);
  EXPECT_EQ(e.Advertisements[2].RandomRangeStart, 30);
  // Indexed by the enum's value: one place for NONE and one for each of the six networks.
  int counts[7] = {};
  for (int i = 0; i < 2000; ++i) ++counts[static_cast<int>(e.GetRandomAdTypeShownThisTime(*engine))];
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[2], 0) << "a weight of 0 is never drawn";
  // Over 2000 draws the share of 0.3 has a standard deviation of about 0.01, so the margin of 0.05
  // leaves chance very little room to fail the test.
  EXPECT_NEAR(counts[1] / 2000.0, 0.3, 0.05);
}

TEST_F(Facade, TheMakersPagesOpenThroughTheLinkOpeningAndTheIdsStayOutOfTheLog) {
  MakeFacade();
  const NOLTSettings& s = NOLTSettings::Get(*engine);
  AdInitializer::PrivacyPolicyButtonPress(*engine);
  AdInitializer::RateUsButtonPress(*engine);
  AdInitializer::FBButtonClick(*engine);
  EXPECT_TRUE(Logged("OpenURL " + s.PRIVACY_POLICY_URL));
  EXPECT_TRUE(Logged("OpenURL " + s.STORE_URL));
  EXPECT_TRUE(Logged("OpenURL " + s.FACEBOOK_URL));
  // Each id is searched for inside each line, so one buried in a longer message is found as well.
  for (const auto& l : log.lines)
    for (const std::string* id : {&s.FLURRY_API_ANDROID, &s.AD_UNIT_ID_ANDROID, &s.VUNGLE_APP_ID_ANDROID,
                                  &s.ADCOLONY_APP_ID_ANDROID, &s.ADCOLONY_APP_ZONE_ID_ANDROID, &s.APPLOVIN_SDK_KEY})
      EXPECT_EQ(l.text.find(*id), std::string::npos) << l.text;
}

TEST_F(Facade, TheRelayForwardsEachMomentToTheFacadesObject) {
  auto& obj = Make("Relay");
  obj.AddComponent<AdInitializer>();
  // Put on the same object as the facade; after one frame the static CurrentRelayObject points
  // there. The caller lives on another object and holds no reference to it, so its calls can
  // arrive only through that static.
  obj.AddComponent<AdEventRelay>();
  auto& caller = Make("Caller").AddComponent<AdEventRelayTest>();
  Frames(1);
  EXPECT_EQ(AdEventRelay::CurrentRelayObject.get(), &obj);
  Take();
  caller.ShowGameCompleteScreenAdd();
  caller.ShowGamePausedAdd();
  const auto lines = Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trying to Log Flurry Event GameComplete"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trying to Log Flurry Event GamePause"), lines.end());
}

// --- The settings asset read from a content folder of its own ---

std::filesystem::path ContentWith(std::string_view asset) {
  // The process id keeps test programs that run side by side apart, and the counter does the same
  // for calls within one process.
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() / ("gh_nolt_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
  std::filesystem::create_directories(dir / "resources");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the folder is used.
  std::ofstream(dir / "resources" / "NOLT Ids.json") << asset;
  return dir;
}

// The shipped asset with one field's line left out (value empty) or given another value.
std::string ShippedAssetWith(std::string_view field, std::string_view value = {}) {
  // Works by lines, so the asset must keep each field on a line of its own. The value goes in as
  // raw JSON: -3 gives a number, while a string must bring its own quotes. The replaced line ends
  // in a comma, so the field must not be the last of its object.
  std::ifstream in(std::filesystem::path(GH_CONTENT_DIR) / "resources" / "NOLT Ids.json");
  std::string out, line;
  const std::string quoted = "\"" + std::string(field) + "\"";
  while (std::getline(in, line)) {
    if (line.find(quoted) == std::string::npos) out += line + "\n";
    else if (!value.empty()) out += "  " + quoted + ": " + std::string(value) + ",\n";
  }
  return out;
}

// One broken settings file: a label for failures, the whole text of the asset, and the field that
// the error has to name.
struct BadAsset {
  const char* what;
  std::string text;
  const char* field;
};

class NoltAsset : public MonetisationWorld, public ::testing::WithParamInterface<BadAsset> {
 public:
  // The folder must exist before the base starts an engine on it. GetParam() is static, so it can
  // be called here although its own base class is not constructed yet.
  NoltAsset() : MonetisationWorld(ContentWith(GetParam().text)) {}
  // Runs before the base's destructor, so the engine is still there to tell which folder to
  // delete.
  ~NoltAsset() override { std::filesystem::remove_all(engine->contentDir()); }
};

TEST_P(NoltAsset, OneErrorNamesTheAssetAndFieldTheDefaultIsUsedAndPlayGoesOn) {
  const BadAsset& bad = GetParam();
  // Built without reading an asset, so it holds the default values that a bad field must fall back
  // to.
  const NOLTSettings defaults;
  const NOLTSettings& s = NOLTSettings::Get(*engine);
  EXPECT_EQ(s.AD_SHOW_DELAY, defaults.AD_SHOW_DELAY);
  EXPECT_EQ(s.BUNDLE_VERSION, defaults.BUNDLE_VERSION);
  // The settings were already asked for above and the facade now starts up on them; the single
  // error below shows that the fault is not reported a second time.
  Make("AdInitializer").AddComponent<AdInitializer>();
  Frames(2);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << bad.what;
  EXPECT_NE(errors[0].find("NOLT Ids"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(bad.field), std::string::npos) << errors[0];
  EXPECT_TRUE(Logged("Adinitializer Initialized True"));
  EXPECT_EQ(AdInitializer::AD_SHOW_DELAY, defaults.AD_SHOW_DELAY);
}

// The texts are built when the tests are registered, before any engine exists, which is why the
// shipped asset is read straight from the content folder. The cases cover a value out of range, a
// missing line, a null and a wrong type.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoltAsset,
    ::testing::Values(BadAsset{"negative delay", ShippedAssetWith("AD_SHOW_DELAY", "-3"), "AD_SHOW_DELAY"},
                      BadAsset{"delay without a value", ShippedAssetWith("AD_SHOW_DELAY"), "AD_SHOW_DELAY"},
                      BadAsset{"version without a value", ShippedAssetWith("BUNDLE_VERSION"), "BUNDLE_VERSION"},
                      BadAsset{"a null delay", ShippedAssetWith("AD_SHOW_DELAY", "null"), "AD_SHOW_DELAY"},
                      BadAsset{"a version that is no number", ShippedAssetWith("BUNDLE_VERSION", "\"soon\""), "BUNDLE_VERSION"}));

}  // namespace
}  // namespace gh::test
