#pragma once
// Every key the game keeps in the persistent store, with its type and the value a read yields
// when the key is absent. Code reads and writes stored keys only through these, e.g.
//   int d = prefs::DifficultyLevel.Read(engine.store());
//   prefs::TotalCoins.Write(engine.store(), coins + 10);
// Two groups of keys are built at run time: the per-moment skip counters (the moment's name
// followed by "SkipCount") and the rating event counters (the event's own name).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "src/platform/store.h"

namespace gh::prefs {

struct IntKey {
  std::string_view key;
  std::int32_t fallback = 0;
  std::int32_t Read(const KeyValueStore& store) const { return store.GetInt(key, fallback); }
  // The stored value when it is an int within [lo, hi]; else the fallback, and *problem says
  // what was stored instead (an absent key is no problem).
  std::int32_t ReadWithin(const KeyValueStore& store, std::int32_t lo, std::int32_t hi, std::string* problem) const;
  void Write(KeyValueStore& store, std::int32_t value) const { store.SetInt(key, value); }
  bool Present(const KeyValueStore& store) const { return store.HasKey(key); }
};

struct FloatKey {
  std::string_view key;
  float fallback = 0;
  float Read(const KeyValueStore& store) const { return store.GetFloat(key, fallback); }
  void Write(KeyValueStore& store, float value) const { store.SetFloat(key, value); }
  bool Present(const KeyValueStore& store) const { return store.HasKey(key); }
};

struct StringKey {
  std::string_view key;
  std::string_view fallback;
  std::string Read(const KeyValueStore& store) const { return store.GetString(key, fallback); }
  // The stored text when it is a string; else the fallback, and *problem says what was stored.
  std::string ReadChecked(const KeyValueStore& store, std::string* problem) const;
  void Write(KeyValueStore& store, std::string_view value) const { store.SetString(key, value); }
  bool Present(const KeyValueStore& store) const { return store.HasKey(key); }
};

// An int key whose name is made at run time (it owns its text).
struct NamedIntKey {
  std::string key;
  std::int32_t fallback = 0;
  std::int32_t Read(const KeyValueStore& store) const { return store.GetInt(key, fallback); }
  void Write(KeyValueStore& store, std::int32_t value) const { store.SetInt(key, value); }
  bool Present(const KeyValueStore& store) const { return store.HasKey(key); }
};

// --- Settings ----------------------------------------------------------------------------------
// A DifficultyLevel value: Ghost 0, Easy 1, Medium 2, Hard 3.
inline constexpr IntKey DifficultyLevel{"DifficultyLevel", 0};
inline constexpr IntKey QualityLevel{"QualityLevel", 0};
inline constexpr FloatKey MouseSensitivity{"MouseSensitivity", 0.0f};
// View distance step 0..3; every reader treats an absent key as 2.
inline constexpr IntKey FarSettings{"FarSettings", 2};
// Captions of the sounds to react to: 0 off, 1 on. Their size: 0 small, 1 medium, 2 large.
inline constexpr IntKey Captions{"Captions", 0};
inline constexpr IntKey CaptionSize{"CaptionSize", 1};
// The journal's hint after a while without progress: 0 off, 1 on.
inline constexpr IntKey JournalHints{"JournalHints", 1};
// The indicator of whether the clown wanders, searches or hunts: 0 off, 1 on.
inline constexpr IntKey AwarenessIndicator{"AwarenessIndicator", 0};

// What the first settings control to start stores on a fresh install.
namespace first_run {
inline constexpr std::int32_t DifficultyLevel = 2;
inline constexpr std::int32_t QualityLevel = 1;
inline constexpr float MouseSensitivity = 0.25f;
// Level selection stores this on its first visit.
inline constexpr std::int32_t UnlockedLevelsCount = 1;
}  // namespace first_run

// --- Tutorial and levels -------------------------------------------------------------------------
inline constexpr IntKey HelpToShow{"HelpToShow", 0};
inline constexpr IntKey SelectedLevel{"SelectedLevel", 0};
inline constexpr IntKey TotalLevels{"TotalLevels", 0};
inline constexpr IntKey UnlockedLevelsCount{"UnlockedLevelsCount", 0};
inline constexpr StringKey NOLTSceneToLoadName{"NOLTSceneToLoadName", ""};

// --- Balances --------------------------------------------------------------------------------------
inline constexpr IntKey TotalCoins{"TotalCoins", 0};
inline constexpr IntKey TotalDiamonds{"TotalDiamonds", 0};

// --- Update and rating prompts -----------------------------------------------------------------------
inline constexpr IntKey UpdateDialogueSkip{"UpdateDialogueSkip", 0};
inline constexpr StringKey LastLaunchTime{"LastLaunchTime", ""};
inline constexpr StringKey DayBasedRatingTimeStart{"DayBasedRatingTimeStart", ""};
inline constexpr IntKey LaunchedCount{"LaunchedCount", 0};
inline constexpr IntKey DayBasedRatingRemindMeLatterStarted{"DayBasedRatingRemindMeLatterStarted", 0};
inline constexpr IntKey LaunchCountRemindMeLatterStarted{"LaunchCountRemindMeLatterStarted", 0};
inline constexpr IntKey RatingSystemDisabled{"RatingSystemDisabled", 0};

// Rating event counters: occurrences since that event's last prompt.
namespace rating {
inline constexpr IntKey StartButtonPress{"StartButtonPress", 0};
inline constexpr IntKey GameStart{"GameStart", 0};
inline constexpr IntKey GameComplete{"GameComplete", 0};
inline constexpr IntKey GameFail{"GameFail", 0};
inline constexpr IntKey MainMenuExit{"MainMenuExit", 0};
inline constexpr IntKey GameplayExit{"GameplayExit", 0};
}  // namespace rating

// --- Developer tools ---------------------------------------------------------------------------------
inline constexpr IntKey ImageName{"ImageName", 0};

// --- Keys built at run time --------------------------------------------------------------------------
inline constexpr std::string_view kSkipCountSuffix = "SkipCount";
// --- Checked reads ----------------------------------------------------------------------------------
inline std::int32_t IntKey::ReadWithin(const KeyValueStore& store, std::int32_t lo, std::int32_t hi,
                                       std::string* problem) const {
  const std::optional<StoredValue> v = store.Find(key);
  if (!v) return fallback;
  const std::string name(key);
  if (const auto* i = std::get_if<std::int32_t>(&*v)) {
    if (*i >= lo && *i <= hi) return *i;
    *problem = "the stored \"" + name + "\" is " + std::to_string(*i) + ", outside " + std::to_string(lo) + " to " +
               std::to_string(hi) + ": " + std::to_string(fallback) + " is used";
  } else {
    *problem = "the stored \"" + name + "\" is not a whole number: " + std::to_string(fallback) + " is used";
  }
  return fallback;
}

inline std::string StringKey::ReadChecked(const KeyValueStore& store, std::string* problem) const {
  const std::optional<StoredValue> v = store.Find(key);
  if (!v) return std::string(fallback);
  if (const auto* s = std::get_if<std::string>(&*v)) return *s;
  *problem = "the stored \"" + std::string(key) + "\" is not a text: \"" + std::string(fallback) + "\" is used";
  return std::string(fallback);
}

// The skip counter of an ad moment, by the moment's enumeration name ("GameFail" ->
// "GameFailSkipCount"; the complete moment uses "GameComplete").
inline NamedIntKey SkipCount(std::string_view momentName) {
  std::string key(momentName);
  key += kSkipCountSuffix;
  return {std::move(key), 0};
}
// Whether a gift item is owned (1), by the item's id ("GiftItem2").
inline NamedIntKey GiftItemOwned(int id) { return {"GiftItem" + std::to_string(id), 0}; }
// The counter of a rating event, by the event's name ("GameFail").
inline NamedIntKey RatingEvent(std::string_view eventName) { return {std::string(eventName), 0}; }

}  // namespace gh::prefs
