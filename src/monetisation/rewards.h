#pragma once
// The player's balances and what adds to them: the random gift card after a completed level
// (a tier chosen by the level's place in the level list, then coins, diamonds or an item),
// the counters that show "TotalCoins" and "TotalDiamonds", and the rewarded-video buttons,
// which grant nothing while no video can be shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Text;

// The unlockable items a gift can grant, by id.
struct GiftItem {
  int id;
  std::string_view name;   // in the log line
  std::string_view label;  // the term the result label shows
};
inline constexpr GiftItem kGiftItems[] = {
    {1, "Rusty Lantern", "RUSTY LANTERN"}, {2, "Clown Nose", "CLOWN NOSE"}, {3, "Music Box", "MUSIC BOX"}};
const GiftItem* FindGiftItem(int id);

// One tier of gifts; every list holds at least one positive entry.
// What one draw gave: the kind, and the amount or the item's id.
struct GiftDrawn {
  enum class Kind { Item, Coins, Diamonds } kind = Kind::Item;
  int value = 0;
};

// The result label's text in the player's language. The log line keeps its fixed English
// form (which names diamonds as coins); the label says what was really given.
std::string GiftLabel(Engine& engine, const GiftDrawn& drawn);

struct RandomCardTier {
  static constexpr std::string_view kTypeName = "RandomCardTier";
  std::vector<int> ProductIds;
  std::vector<int> Diamonds;
  std::vector<int> Coins;
  int TierId = 0;

  // Draws coins, diamonds or an item, adds it to the stored balance or grants the item, logs
  // and returns the message; what was drawn goes to `drawn` when given.
  std::string GiveRandomGift(Engine& engine, GiftDrawn* drawn = nullptr) const;
  void Init() {}
  static void Reflect(StructBuilder<RandomCardTier>& s);
};

class RandomCardGiftGenerator : public Component {
 public:
  Ref<Text> CardResultShowText;
  std::vector<Ref<GameObject>> Buttons;
  bool HideButtonsOnGiftGive = true;
  std::vector<RandomCardTier> Tiers;
  Ref<GameObject> ObjectToRecieveMessageAfterGiftRecieve;
  std::string Message;
  Ref<GameObject> DoneButton;

  static const RandomCardTier kDefaultTier;

  void GiveRandomGiftWithSelectedLevel();
  void GiveRandomGiftFromTier(int t);
  void GiftMessage();
  int GetTotalTiersCount() const { return static_cast<int>(Tiers.size()); }
  // The tier that a level draws from: its place in the level list scaled to the tier count.
  static int TierForLevel(int level, int total, int tiers);

  void Start() override;
  static void Reflect(ClassBuilder<RandomCardGiftGenerator>& c);

 private:
  bool given_ = false;  // one gift per level played
};

// Writes both balances into their labels, each only when it changed.
class CoinsDiamondsDisplayCount : public Component {
 public:
  Ref<Text> CoinsCountDisplay;
  Ref<Text> DiamondsCountDisplay;

  void Update() override;
  static void Reflect(ClassBuilder<CoinsDiamondsDisplayCount>& c);

 private:
  int shownCoins_ = -1, shownDiamonds_ = -1;
  std::uint64_t shownWrites_ = 0;  // the store's write count when the balances were read
  bool shown_ = false;
};

class WatchVideoGetCoins : public Component {
 public:
  void WatchVideoAndGetCoins();
  static void Reflect(ClassBuilder<WatchVideoGetCoins>& c);
};

// A rewarded video for `rewardQty` coins; the coins come only for a video that this button
// asked for and that was watched, once per show. An empty `zoneId` means no zone.
class RewardedAdButton : public Component {
 public:
  std::string zoneId;
  int rewardQty = 250;

  void ShowRewardedAd();
  // The network's close report; one without a show of this button's grants nothing.
  void OnRewardedAdClosed(bool watched);
  static void Reflect(ClassBuilder<RewardedAdButton>& c);

 private:
  bool awaitingClose_ = false;  // a show was asked for and has not closed yet
};

}  // namespace gh
