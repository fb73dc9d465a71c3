// The gift card: the tier a level draws from, the balances it raises once, the card's result
// and done button, bad tiers, the counters, and the rewarded videos that grant nothing.
#include "src/monetisation/rewards.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Builds a scene with one gift generator, two cards and a done button; each test supplies the
// tiers.
class GiftCard : public GameTest {
 protected:
  // The argument is pasted into the scene as it stands, so it must be a complete JSON array,
  // brackets included.
  void World(std::string_view tiers) {
    std::string text = R"({ "objects": [
      { "name": "Screens", "id": "screens", "components": [ { "type": "Recorder" } ] },
      { "name": "Card", "components": [ { "type": "RandomCardGiftGenerator", "fields": {
          "Buttons": [ { "ref": "b0" }, { "ref": "b1" } ], "DoneButton": { "ref": "done" },
          "ObjectToRecieveMessageAfterGiftRecieve": { "ref": "screens" }, "Message": "GiftDidGivenNonStatic",
          "Tiers": )";
    text += tiers;
    text += R"( } } ], "children": [
        { "name": "Card0", "id": "b0" }, { "name": "Card1", "id": "b1" }, { "name": "Done", "id": "done" },
        { "name": "RandomCardResult", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] }
    ] })";
    BuildScene(text);
    Frames(1);
    // Drops the lines recorded while the scene started, so a test's own Take begins with the gift.
    // Errors from the start can still be read through Errors, which the bad tier tests rely on.
    Take();
  }
  RandomCardGiftGenerator& Gen() { return Get<RandomCardGiftGenerator>("Card"); }
  // Each tier has one value of each kind and shares none with the others, so the amount given
  // tells which tier was drawn.
  static constexpr std::string_view kThree = R"([
      { "ProductIds": [1], "Diamonds": [1], "Coins": [10], "TierId": 0 },
      { "ProductIds": [2], "Diamonds": [2], "Coins": [20], "TierId": 1 },
      { "ProductIds": [3], "Diamonds": [3], "Coins": [30], "TierId": 2 } ])";
};

TEST(GiftTier, LevelsSpreadOverTheTiersInOrder) {
  struct Case { int level, total, tiers, tier; };
  // The results match level * tiers / total, rounded down: level 3 gives 9 / 10 = 0, level 4 gives
  // 12 / 10 = 1 and level 7 gives 21 / 10 = 2. A level past the end stays in the last tier, a
  // negative one in the first, and a total of 0 gives tier 0 instead of dividing by it.
  const Case cases[] = {{0, 10, 3, 0}, {3, 10, 3, 0}, {4, 10, 3, 1}, {6, 10, 3, 1}, {7, 10, 3, 2},
                        {9, 10, 3, 2}, {0, 1, 3, 0}, {5, 0, 3, 0}, {12, 10, 3, 2}, {-1, 10, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(RandomCardGiftGenerator::TierForLevel(c.level, c.total, c.tiers), c.tier)
        << "level " << c.level << " of " << c.total;
}

TEST_F(GiftCard, TheLevelsTierGivesOnceAndTheCardShowsIt) {
  World(kThree);
  EXPECT_FALSE(Obj("Card/Done").activeSelf()) << "done waits for the gift";
  // Level 9 of 10 over three tiers is 27 / 10, so the gift comes from tier 2. Both values must be
  // stored before the gift is asked for.
  prefs::SelectedLevel.Write(*store, 9);
  prefs::TotalLevels.Write(*store, 10);
  Gen().GiveRandomGiftWithSelectedLevel();
  const std::vector<std::string> lines = Take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Selected Tier is 9  Tier 10");
  EXPECT_EQ(lines[1], "Tier 2");
  const std::string& message = lines[2];
  // The kind is drawn at random, so the balances, which started at nothing, tell which one came
  // up. An item raises neither.
  const int coins = prefs::TotalCoins.Read(*store), diamonds = prefs::TotalDiamonds.Read(*store);
  // Only the last tier's values come out of the last level.
  if (coins) EXPECT_EQ(message, "Congratulations You Have Recieved 30 Coins");
  else if (diamonds) EXPECT_EQ(message, "Congratulations You Have Recieved 3 Coins");
  else {
    EXPECT_EQ(message, "Congratulations You Have Recieved Music Box");
    // An item is recorded as owned under its product id instead of raising a balance.
    EXPECT_EQ(prefs::GiftItemOwned(3).Read(*store), 1);
  }
  EXPECT_TRUE(coins == 30 || diamonds == 3 || (coins == 0 && diamonds == 0));
  // The label says what was given, diamonds as diamonds.
  const char* label = coins ? "YOU RECEIVED 30 COINS" : diamonds ? "YOU RECEIVED 3 DIAMONDS" : "YOU RECEIVED MUSIC BOX";
  EXPECT_EQ(Get<Text>("Card/RandomCardResult").text, label);
  EXPECT_FALSE(Obj("Card/Card0").activeSelf());
  EXPECT_FALSE(Obj("Card/Card1").activeSelf());
  EXPECT_TRUE(Obj("Card/Done").activeSelf());
  // A second card pressed in the same frame, or the same one again, adds nothing.
  Gen().GiveRandomGiftFromTier(0);
  // A second draw from tier 0 would show as 10 more coins or 1 more diamond.
  EXPECT_EQ(prefs::TotalCoins.Read(*store), coins);
  EXPECT_EQ(prefs::TotalDiamonds.Read(*store), diamonds);
  Gen().GiftMessage();
  EXPECT_TRUE(Logged("Gift Message 2"));
  EXPECT_TRUE(Errors().empty());
}

// No scene is needed, as the label depends on the engine and the draw alone. Item 77 has no name
// to show, so its number is printed.
TEST_F(GiftCard, TheLabelNamesTheKindInTheSingularForOne) {
  struct Case {
    GiftDrawn drawn;
    const char* label;
  } cases[] = {{{GiftDrawn::Kind::Coins, 1}, "YOU RECEIVED 1 COIN"},
               {{GiftDrawn::Kind::Coins, 250}, "YOU RECEIVED 250 COINS"},
               {{GiftDrawn::Kind::Diamonds, 1}, "YOU RECEIVED 1 DIAMOND"},
               {{GiftDrawn::Kind::Diamonds, 8}, "YOU RECEIVED 8 DIAMONDS"},
               {{GiftDrawn::Kind::Item, 2}, "YOU RECEIVED CLOWN NOSE"},
               {{GiftDrawn::Kind::Item, 77}, "YOU RECEIVED 77"}};
  for (const Case& c : cases) EXPECT_EQ(GiftLabel(*engine, c.drawn), c.label);
}

TEST_F(GiftCard, EveryKindComesUpAndEachAddsItsAmount) {
  World(R"([ { "ProductIds": [2], "Diamonds": [5], "Coins": [40, 60] } ])");
  int coinGifts = 0, diamondGifts = 0, items = 0;
  for (int i = 0; i < 60; ++i) {
    const int c0 = prefs::TotalCoins.Read(*store), d0 = prefs::TotalDiamonds.Read(*store);
    // Drawing from the tier directly goes round the generator's rule of one gift per card, which
    // would stop the loop after its first gift.
    const std::string message = Gen().Tiers[0].GiveRandomGift(*engine);
    // Balances carry over from draw to draw, so each gift is measured as the difference it made.
    const int dc = prefs::TotalCoins.Read(*store) - c0, dd = prefs::TotalDiamonds.Read(*store) - d0;
    if (dc) {
      ++coinGifts;
      EXPECT_TRUE(dc == 40 || dc == 60);
      EXPECT_EQ(message, "Congratulations You Have Recieved " + std::to_string(dc) + " Coins");
    } else if (dd) {
      ++diamondGifts;
      EXPECT_EQ(dd, 5);
      EXPECT_EQ(message, "Congratulations You Have Recieved 5 Coins");
    } else {
      ++items;
      EXPECT_EQ(message, "Congratulations You Have Recieved Clown Nose");
    }
  }
  // An even draw would give about 20 of each kind in 60, so asking for more than 5 leaves wide
  // room for chance.
  EXPECT_GT(coinGifts, 5);
  EXPECT_GT(diamondGifts, 5);
  EXPECT_GT(items, 5);
}

TEST_F(GiftCard, BadTiersAreReportedOnceAndTakeTheDefaults) {
  World(R"([ { "ProductIds": [1], "Diamonds": [], "Coins": [10] },
             { "ProductIds": [99], "Diamonds": [2], "Coins": [0, 5] } ])");
  const std::vector<std::string> errors = Errors();
  // Three lists are bad: an empty one, one with an unknown product and one holding a 0 amount. The
  // count has to hold before the entries are indexed.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("'Card'"), std::string::npos);
  EXPECT_NE(errors[0].find("Tiers[0].Diamonds is empty"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Tiers[1].ProductIds"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("Tiers[1].Coins holds 0"), std::string::npos) << errors[2];
  // Lists are judged one by one: a bad list takes the default's values while the sound lists of
  // the same tier are kept.
  EXPECT_EQ(Gen().Tiers[0].Diamonds, RandomCardGiftGenerator::kDefaultTier.Diamonds);
  EXPECT_EQ(Gen().Tiers[1].Coins, RandomCardGiftGenerator::kDefaultTier.Coins);
  EXPECT_EQ(Gen().Tiers[1].Diamonds, std::vector<int>{2}) << "a sound list stays";
  // Play goes on: the gift is still given from a drawable tier.
  Gen().GiveRandomGiftFromTier(1);
  EXPECT_TRUE(Obj("Card/Done").activeSelf());
}

TEST_F(GiftCard, NoTiersAtAllStillGivesTheDefault) {
  World("[]");
  EXPECT_EQ(Errors().size(), 1u);
  // An empty array is reported once and replaced by a single default tier, so 0 is the one valid
  // index and 5 is refused below.
  EXPECT_EQ(Gen().GetTotalTiersCount(), 1);
  Gen().GiveRandomGiftFromTier(5);
  // Errors keeps what it has already returned, so the refusal brings the total to 2.
  EXPECT_EQ(Errors().size(), 2u) << "a tier out of range is refused";
  EXPECT_FALSE(Obj("Card/Done").activeSelf());
}

TEST_F(GiftCard, CountersShowTheBalancesAndRewardedVideosGrantNothing) {
  // The coin label is left unset on purpose, to show that the two counters work independently.
  BuildScene(R"({ "objects": [
    { "name": "Counters", "components": [ { "type": "CoinsDiamondsDisplayCount", "fields": {
        "DiamondsCountDisplay": { "ref": "d", "component": "Text" } } }, { "type": "WatchVideoGetCoins" },
        { "type": "RewardedAdButton" } ] },
    { "name": "Diamonds", "id": "d", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] })");
  prefs::TotalDiamonds.Write(*store, 7);
  Frames(1);
  EXPECT_EQ(Get<Text>("Diamonds").text, "7") << "no coin label, the diamonds still show";
  // Nothing tells the display about the change; it picks up the stored balance in the next frame.
  prefs::TotalDiamonds.Write(*store, 12);
  Frames(1);
  EXPECT_EQ(Get<Text>("Diamonds").text, "12");
  Get<WatchVideoGetCoins>("Counters").WatchVideoAndGetCoins();
  Get<RewardedAdButton>("Counters").ShowRewardedAd();
  EXPECT_TRUE(Logged("Rewarded Video Not Watched: No Reward"));
  EXPECT_EQ(prefs::TotalCoins.Read(*store), 0);
  // Stricter than reading 0: the balance was not written at all.
  EXPECT_FALSE(prefs::TotalCoins.Present(*store));
  // A close report for a video the button never showed (or one already closed) pays nothing.
  Get<RewardedAdButton>("Counters").OnRewardedAdClosed(true);
  EXPECT_TRUE(Logged("Rewarded Video Was Not Shown: No Reward"));
  EXPECT_FALSE(prefs::TotalCoins.Present(*store));
}

}  // namespace
}  // namespace gh::test
