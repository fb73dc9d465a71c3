/*
 * Turns raw stored values into settings the game can use. The whole-number readers end in ReadInt,
 * which looks up the key, checks type and range, and hands a rejected value to Complain for one
 * log line. MouseSensitivity makes the same kind of check for a float itself, and LookScale builds
 * on its result. Nothing is cached here and a bad value is not overwritten, so each non-quiet read
 * of it logs again. StoreOption is the only writer and shares its bounds with OptionValue through
 * OptionCount.
 */
#include "src/shared/stored_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "src/common/format.h"
#include "src/platform/render.h"
#include "src/shared/prefs.h"

namespace gh::settings {

namespace {

std::string Describe(const StoredValue& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) return FormatFloat(*f);
  // Reached once int and float are ruled out; std::get throws if the value is not a string. The
  // quotes tell a stored text "2" from the number 2.
  return "\"" + std::get<std::string>(v) + "\"";
}

void Complain(Engine& engine, Report report, std::string_view key, const StoredValue& found, std::string_view wanted,
              const std::string& fallback) {
  if (report == Report::Quiet) return;
  std::string line = "Stored ";
  line += key;
  line += ' ';
  line += Describe(found);
  line += " is not ";
  line += wanted;
  line += "; using ";
  line += fallback;
  engine.Log(line);
}

// The stored int of `key` when it is one within [lo, hi] (hi < lo: no upper bound); else
// `fallback`, reported unless the key is absent.
int ReadInt(Engine& engine, Report report, std::string_view key, int lo, int hi, int fallback, std::string_view what) {
  if (!engine.hasStore()) return fallback;
  const std::optional<StoredValue> found = engine.store().Find(key);
  if (!found) return fallback;
  // The type is tested first, so a float 2.0 is rejected even where 2 is in range.
  if (const auto* i = std::get_if<std::int32_t>(&*found); i && *i >= lo && (hi < lo || *i <= hi)) return *i;
  Complain(engine, report, key, *found, what, std::to_string(fallback));
  return fallback;
}

}  // namespace

int Difficulty(Engine& engine, Report report) {
  // An absent key is a store no settings ever touched: the first-run defaults write it at
  // start-up, so only a store emptied while the game runs reads it, as Ghost (0).
  if (!engine.hasStore() || !prefs::DifficultyLevel.Present(engine.store())) return prefs::DifficultyLevel.fallback;
  // A present but bad value, such as 7, gives the first-run 2, unlike the absent key's 0.
  return ReadInt(engine, report, prefs::DifficultyLevel.key, 0, kDifficultyCount - 1, prefs::first_run::DifficultyLevel,
                 "a difficulty");
}

int QualityLevel(Engine& engine, Report report) {
  const Renderer* renderer = engine.services().renderer;
  const int count = renderer ? static_cast<int>(renderer->quality.levels.size()) : 0;
  // Serves bad values only: one level gives min(1, 0) = 0, three levels give 1, and an unknown
  // count keeps 1.
  const int fallback = count > 0 ? std::min(prefs::first_run::QualityLevel, count - 1) : prefs::first_run::QualityLevel;
  if (!engine.hasStore() || !prefs::QualityLevel.Present(engine.store())) return prefs::QualityLevel.fallback;
  // Without a level count, hi is -1, below lo, which makes ReadInt drop the upper bound.
  return ReadInt(engine, report, prefs::QualityLevel.key, 0, count > 0 ? count - 1 : -1, fallback, "a quality level");
}

float MouseSensitivity(Engine& engine, Report report) {
  constexpr float fallback = prefs::first_run::MouseSensitivity;
  if (!engine.hasStore()) return fallback;
  const std::optional<StoredValue> found = engine.store().Find(prefs::MouseSensitivity.key);
  // Absent: the look plays as set up (the first-run value), never frozen.
  if (!found) return fallback;
  // Only a stored float passes: an int 1 is reported and replaced although 1 lies in the range.
  if (const auto* f = std::get_if<float>(&*found); f && std::isfinite(*f) && *f >= kMinSensitivity && *f <= kMaxSensitivity)
    return *f;
  Complain(engine, report, prefs::MouseSensitivity.key, *found, "a look sensitivity", FormatFloat(fallback));
  return fallback;
}

float LookScale(Engine& engine, Report report) {
  // A stored 0.5 gives 0.5 / 0.25 = 2, and the sensitivity bounds keep the factor within about 0.2
  // to 4.
  return MouseSensitivity(engine, report) / prefs::first_run::MouseSensitivity;
}

int FarSettings(Engine& engine, Report report) {
  return ReadInt(engine, report, prefs::FarSettings.key, 0, kFarLevels - 1, kDefaultFarSettings, "a view distance");
}

namespace {
const prefs::IntKey& KeyOf(DisplayOption option) {
  switch (option) {
    case DisplayOption::Captions: return prefs::Captions;
    case DisplayOption::CaptionSize: return prefs::CaptionSize;
    case DisplayOption::JournalHints: return prefs::JournalHints;
    case DisplayOption::AwarenessIndicator: break;
  }
  // The last option breaks out of the switch to here, so every path returns a reference to a key
  // that outlives the call.
  return prefs::AwarenessIndicator;
}
}  // namespace

int OptionCount(DisplayOption option) { return option == DisplayOption::CaptionSize ? kCaptionSizes : 2; }

int OptionValue(Engine& engine, DisplayOption option, Report report) {
  const prefs::IntKey& key = KeyOf(option);
  // For CaptionSize the range is 0 to 2, so a stored 5 is reported and read as 1.
  return ReadInt(engine, report, key.key, 0, OptionCount(option) - 1, key.fallback, "a choice of that setting");
}

void StoreOption(Engine& engine, DisplayOption option, int value) {
  // A value out of range is dropped, not clamped: 3 for CaptionSize leaves the stored size as it
  // was.
  if (!engine.hasStore() || value < 0 || value >= OptionCount(option)) return;
  KeyOf(option).Write(engine.store(), value);
}

}  // namespace gh::settings
