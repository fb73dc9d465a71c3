/*
 * Gives out rewards and shows the balances they change. A card draw maps the finished level to a
 * tier, picks coins, diamonds or an item from it, writes the result to the store and puts a
 * translated line on the card. Start mends the tiers first, because drawing needs lists that are
 * not empty. The display component notices the store's write counter move and refreshes its
 * labels, so no reward has to notify it. Rewarded videos add coins through the same capped
 * addition once the ad reports that it was watched.
 */
#include "src/monetisation/rewards.h"

#include <climits>

#include "src/frontend/gameplay_settings.h"
#include "src/frontend/scene_flow.h"
#include "src/frontend/term_cache.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"

namespace gh {

namespace {

constexpr std::string_view kMessageStart = "Congratulations You Have Recieved ";

// Adds without wrapping past the largest balance a store can hold.
void AddToBalance(Engine& engine, const prefs::IntKey& key, int amount) {
  // The amount must not be negative, or the subtraction below would overflow; the tier checks and
  // the rewardQty test see to that. With 2147483600 held and 100 added, the balance stops at
  // 2147483647.
  if (!engine.hasStore()) return;
  const int had = key.Read(engine.store());
  key.Write(engine.store(), had > INT_MAX - amount ? INT_MAX : had + amount);
}

// The list must not be empty. The size is passed as an upper end that is not itself drawn, so the
// result is a valid index.
template <class T>
const T& Pick(Engine& engine, const std::vector<T>& list) {
  return list[static_cast<std::size_t>(engine.random().Range(0, static_cast<int>(list.size())))];
}

// Why a tier's list cannot be drawn from, or empty when it can.
std::string ListProblem(const std::vector<int>& list, bool items) {
  // Reports only the first problem found, since one is enough for Start to replace the whole list.
  if (list.empty()) return "is empty";
  for (int v : list) {
    if (v <= 0) return "holds " + std::to_string(v) + ", not a positive amount";
    if (items && !FindGiftItem(v)) return "holds " + std::to_string(v) + ", no known item";
  }
  return {};
}

}  // namespace

// Returns a pointer into the fixed table, or null for an unknown id, which callers must check.
const GiftItem* FindGiftItem(int id) {
  for (const GiftItem& item : kGiftItems)
    if (item.id == id) return &item;
  return nullptr;
}

// Each list needs at least one entry, because Start quotes the first one in its error line and
// Pick draws from the list.
const RandomCardTier RandomCardGiftGenerator::kDefaultTier{{1}, {5}, {100}, 0};

void RandomCardTier::Reflect(StructBuilder<RandomCardTier>& s) {
  s.field<&RandomCardTier::ProductIds>("ProductIds")
      .field<&RandomCardTier::Diamonds>("Diamonds")
      .field<&RandomCardTier::Coins>("Coins")
      .field<&RandomCardTier::TierId>("TierId");
}

// Draws the kind first and then a value from that kind's list, so a long list does not make its
// kind more likely. Lists must be mended by Start beforehand. Without a store the gift is still
// drawn and reported, but nothing is saved.
std::string RandomCardTier::GiveRandomGift(Engine& engine, GiftDrawn* drawn) const {
  std::string message(kMessageStart);
  GiftDrawn got;
  const int k = engine.random().Range(0, 3);
  if (k == 1) {
    got = {GiftDrawn::Kind::Coins, Pick(engine, Coins)};
    AddToBalance(engine, prefs::TotalCoins, got.value);
    message += std::to_string(got.value) + " Coins";
  } else if (k == 2) {
    got = {GiftDrawn::Kind::Diamonds, Pick(engine, Diamonds)};
    AddToBalance(engine, prefs::TotalDiamonds, got.value);
    message += std::to_string(got.value) + " Coins";
  } else {
    got = {GiftDrawn::Kind::Item, Pick(engine, ProductIds)};
    const GiftItem* item = FindGiftItem(got.value);
    // Ownership is a flag and not a count, so drawing an item the player already has changes
    // nothing.
    if (engine.hasStore()) prefs::GiftItemOwned(got.value).Write(engine.store(), 1);
    message += item ? std::string(item->name) : "item " + std::to_string(got.value);
  }
  engine.Log(message);
  if (drawn) *drawn = got;
  return message;
}

// The whole line is looked up with its placeholder, so a translation can put the number where its
// grammar needs it. Five coins choose the plural line, and {0} then becomes 5. An item's name is
// looked up separately, and an unknown item shows its number.
std::string GiftLabel(Engine& engine, const GiftDrawn& drawn) {
  const bool one = drawn.value == 1;
  std::string_view line = "YOU RECEIVED {0}";
  std::string what = std::to_string(drawn.value);
  switch (drawn.kind) {
    case GiftDrawn::Kind::Coins: line = one ? "YOU RECEIVED {0} COIN" : "YOU RECEIVED {0} COINS"; break;
    case GiftDrawn::Kind::Diamonds: line = one ? "YOU RECEIVED {0} DIAMOND" : "YOU RECEIVED {0} DIAMONDS"; break;
    case GiftDrawn::Kind::Item: {
      const GiftItem* item = FindGiftItem(drawn.value);
      what = item ? TermOrText(engine, item->label) : what;
      break;
    }
  }
  std::string text = TermOrText(engine, line);
  // A translation without the placeholder is shown as it stands.
  if (const std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, what);
  return text;
}

void RandomCardGiftGenerator::Reflect(ClassBuilder<RandomCardGiftGenerator>& c) {
  c.field<&RandomCardGiftGenerator::CardResultShowText>("CardResultShowText")
      .field<&RandomCardGiftGenerator::Buttons>("Buttons")
      .field<&RandomCardGiftGenerator::HideButtonsOnGiftGive>("HideButtonsOnGiftGive")
      .field<&RandomCardGiftGenerator::Tiers>("Tiers")
      .field<&RandomCardGiftGenerator::ObjectToRecieveMessageAfterGiftRecieve>("ObjectToRecieveMessageAfterGiftRecieve")
      .field<&RandomCardGiftGenerator::Message>("Message")
      .field<&RandomCardGiftGenerator::DoneButton>("DoneButton")
      .privateField<&RandomCardGiftGenerator::given_>("given")
      .method<&RandomCardGiftGenerator::GiveRandomGiftWithSelectedLevel>("GiveRandomGiftWithSelectedLevel")
      .method<&RandomCardGiftGenerator::GiveRandomGiftFromTier>("GiveRandomGiftFromTier")
      .method<&RandomCardGiftGenerator::GiftMessage>("GiftMessage")
      .method<&RandomCardGiftGenerator::GetTotalTiersCount>("GetTotalTiersCount");
}

void RandomCardGiftGenerator::Start() {
  if (DoneButton) DoneButton->SetActive(false);
  // An object of this name that carries a Text takes precedence over the label set on the
  // component.
  if (GameObject* result = engine().Find("RandomCardResult"))
    if (Text* label = result->GetComponent<Text>()) CardResultShowText = label;
  // A tier that cannot be drawn from would end the game at the gift: its faulty lists take
  // the default tier's, each reported once as the scene's error.
  const std::string where = "RandomCardGiftGenerator on '" + gameObject().name() + "': ";
  if (Tiers.empty()) {
    engine().LogError(where + "Tiers is empty: one default tier is used");
    Tiers.push_back(kDefaultTier);
  }
  for (std::size_t i = 0; i < Tiers.size(); ++i) {
    RandomCardTier& tier = Tiers[i];
    struct List {
      const char* name;
      std::vector<int>* list;
      const std::vector<int>* fallback;
      bool items;
    } lists[] = {{"ProductIds", &tier.ProductIds, &kDefaultTier.ProductIds, true},
                 {"Diamonds", &tier.Diamonds, &kDefaultTier.Diamonds, false},
                 {"Coins", &tier.Coins, &kDefaultTier.Coins, false}};
    for (const List& l : lists) {
      // One bad entry replaces the whole list: Coins holding 50 and 0 is reported for the 0 and
      // becomes just 100. The table holds pointers into the tier, so the repair is made in place.
      const std::string problem = ListProblem(*l.list, l.items);
      if (problem.empty()) continue;
      engine().LogError(where + "Tiers[" + std::to_string(i) + "]." + l.name + " " + problem +
                        ": the default " + std::to_string(l.fallback->front()) + " is used");
      *l.list = *l.fallback;
    }
  }
}

// Splits the levels evenly over the tiers, counting levels from 0. Level 7 of 20 with 3 tiers
// gives 1.05 and so tier 1; level 19 gives 2.85 and so tier 2.
int RandomCardGiftGenerator::TierForLevel(int level, int total, int tiers) {
  if (tiers <= 0) return 0;
  if (total <= 0) return 0;
  const int t = static_cast<int>(static_cast<float>(level) / static_cast<float>(total) * static_cast<float>(tiers));
  // Level 20 of 20 would give 3, one past the last tier, so the result is held within the range.
  return t < 0 ? 0 : (t >= tiers ? tiers - 1 : t);
}

// Both figures come from the store and are read with bounds, since they feed the tier calculation.
// The last level index is one below the level count.
void RandomCardGiftGenerator::GiveRandomGiftWithSelectedLevel() {
  Engine& e = engine();
  constexpr int kMax = NOLTGameplaySettings::kMaxLevels;
  const int level = ReadStoredInt(e, prefs::SelectedLevel, 0, kMax - 1);
  const int total = ReadStoredInt(e, prefs::TotalLevels, 0, kMax);
  e.Log("Selected Tier is " + std::to_string(level) + "  Tier " + std::to_string(total));
  GiveRandomGiftFromTier(TierForLevel(level, total, GetTotalTiersCount()));
}

void RandomCardGiftGenerator::GiveRandomGiftFromTier(int t) {
  Engine& e = engine();
  e.Log("Tier " + std::to_string(t));
  // Tested before the gift is marked as given, so a call with a wrong tier does not use up the
  // player's one draw.
  if (t < 0 || t >= GetTotalTiersCount()) {
    e.LogError("RandomCardGiftGenerator on '" + gameObject().name() + "': no tier " + std::to_string(t));
    return;
  }
  // The card's buttons may stay up; the balances still grow once per level.
  if (given_) return;
  // Set before the draw, so the gift is given at most once by this component even if several cards
  // are pressed.
  given_ = true;
  GiftDrawn drawn;
  Tiers[static_cast<std::size_t>(t)].GiveRandomGift(e, &drawn);
  if (Text* label = CardResultShowText.get()) label->text = GiftLabel(e, drawn);
  if (HideButtonsOnGiftGive)
    for (Ref<GameObject>& b : Buttons)
      if (b) b->SetActive(false);
  e.Log("Gift Message 1");
  if (DoneButton) DoneButton->SetActive(true);
}

void RandomCardGiftGenerator::GiftMessage() {
  engine().Log("Gift Message 2");
  if (GameObject* target = ObjectToRecieveMessageAfterGiftRecieve.get())
    engine().SendMessage(*target, Message, nullptr, MessageScope::Object, false);
}

void CoinsDiamondsDisplayCount::Reflect(ClassBuilder<CoinsDiamondsDisplayCount>& c) {
  c.field<&CoinsDiamondsDisplayCount::CoinsCountDisplay>("CoinsCountDisplay")
      .field<&CoinsDiamondsDisplayCount::DiamondsCountDisplay>("DiamondsCountDisplay");
}

// Two checks keep this cheap: the write counter skips frames without a store write, and the value
// comparison skips writes that touched other keys. Until the first fill, shown_ is false and both
// labels are set whatever their value.
void CoinsDiamondsDisplayCount::Update() {
  Engine& e = engine();
  if (!e.hasStore()) return;
  // The balances are read again only after the store has been written.
  if (shown_ && e.store().writes() == shownWrites_) return;
  shownWrites_ = e.store().writes();
  const int coins = prefs::TotalCoins.Read(e.store());
  const int diamonds = prefs::TotalDiamonds.Read(e.store());
  // Formatting only on a change keeps the steady frames free of allocation.
  if (!shown_ || coins != shownCoins_)
    if (Text* label = CoinsCountDisplay.get()) label->text = std::to_string(coins);
  if (!shown_ || diamonds != shownDiamonds_)
    if (Text* label = DiamondsCountDisplay.get()) label->text = std::to_string(diamonds);
  shownCoins_ = coins;
  shownDiamonds_ = diamonds;
  shown_ = true;
}

void WatchVideoGetCoins::Reflect(ClassBuilder<WatchVideoGetCoins>& c) {
  c.method<&WatchVideoGetCoins::WatchVideoAndGetCoins>("WatchVideoAndGetCoins");
}

// No amount or callback is passed, unlike in RewardedAdButton, so the reward is not handled here.
void WatchVideoGetCoins::WatchVideoAndGetCoins() { AdInitializer::ShowEngineAdIncentivizedGetCoins(engine()); }

void RewardedAdButton::Reflect(ClassBuilder<RewardedAdButton>& c) {
  c.field<&RewardedAdButton::zoneId>("zoneId")
      .field<&RewardedAdButton::rewardQty>("rewardQty")
      .method<&RewardedAdButton::ShowRewardedAd>("ShowRewardedAd")
      .method<&RewardedAdButton::OnRewardedAdClosed>("OnRewardedAdClosed")
      .privateField<&RewardedAdButton::awaitingClose_>("awaitingClose");
}

void RewardedAdButton::ShowRewardedAd() {
  // Set before the ad is requested, so that a callback arriving during the call is already
  // expected.
  awaitingClose_ = true;
  Ref<RewardedAdButton> self = this;
  // The callback holds a reference that can be checked and not a bare pointer, because the button
  // may be gone by the time the ad closes.
  AdInitializer::ShowEngineAdIncentivized(engine(), [self](bool watched) {
    if (RewardedAdButton* button = self.get()) button->OnRewardedAdClosed(watched);
  });
}

// Can also be called by name, so a close without a preceding ShowRewardedAd pays nothing.
void RewardedAdButton::OnRewardedAdClosed(bool watched) {
  if (!awaitingClose_) {
    engine().Log("Rewarded Video Was Not Shown: No Reward");
    return;
  }
  // Cleared before the outcome is looked at, so one request is settled once, watched or not, and a
  // repeated close adds no coins.
  awaitingClose_ = false;
  if (!watched) {
    engine().Log("Rewarded Video Not Watched: No Reward");
    return;
  }
  if (rewardQty > 0) AddToBalance(engine(), prefs::TotalCoins, rewardQty);
}

}  // namespace gh
