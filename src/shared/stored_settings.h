#pragma once
// The stored settings as the game uses them: every reader of a setting goes through these, so
// a value that no settings screen would store (the wrong type, out of range, NaN) is read as
// the setting's default everywhere alike, with one log line from the reader that reports it.
// The default of a setting is its first-run value (src/shared/prefs.h), the view distance's 2.

#include <string_view>

#include "src/platform/engine.h"

namespace gh::settings {

inline constexpr int kDifficultyCount = 4;  // Ghost, Easy, Medium, Hard
// The look sensitivity the slider offers; the look turns by the stored value over the
// first-run value, so 0.25 turns as the look components are set up.
inline constexpr float kMinSensitivity = 0.05f;
inline constexpr float kMaxSensitivity = 1.0f;
inline constexpr int kFarLevels = 4;        // view distance 0..3
inline constexpr int kDefaultFarSettings = 2;

// Whether a reader reports a bad stored value in the log.
enum class Report { Log, Quiet };

// 0..3, or the first-run difficulty.
int Difficulty(Engine& engine, Report report = Report::Log);
// An index into the renderer's quality levels (any value >= 0 without a renderer), or the
// first-run level (the last one when there are fewer).
int QualityLevel(Engine& engine, Report report = Report::Log);
// Within kMinSensitivity..kMaxSensitivity, or the first-run sensitivity.
float MouseSensitivity(Engine& engine, Report report = Report::Log);
// The factor the look input is scaled by: the stored sensitivity over the first-run one.
float LookScale(Engine& engine, Report report = Report::Log);
// 0..3; absent or bad: 2.
int FarSettings(Engine& engine, Report report = Report::Log);

// The display options of the settings screen: each a small whole number whose absent or bad
// value reads as the key's fallback in prefs.h.
enum class DisplayOption { Captions, CaptionSize, JournalHints, AwarenessIndicator };
inline constexpr int kCaptionSizes = 3;  // small, medium, large
int OptionValue(Engine& engine, DisplayOption option, Report report = Report::Log);
void StoreOption(Engine& engine, DisplayOption option, int value);
int OptionCount(DisplayOption option);  // the values it takes: 0..count-1

}  // namespace gh::settings
