#pragma once
// The update prompt and the rating prompt of the main menu.
//
// The update prompt shows when the facade's initialisation found a newer live version
// (AdInitializer::WillShowUpdateDialogueOnMainMenu): UpdateDialogueShowTest makes one copy of
// its template per decision. The rating system counts launches, hours and named game events
// and raises the rating prompt when one of its conditions is met; the player rates, declines
// or asks to be reminded later. Both prompts open the store page through the facade.
//
// Dates are stored as "YYYY-MM-DD HH:MM:SS" local time and read back leniently: a text that does
// not read as a date counts as now (no hours passed), never as a crash.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Text;

class UpdateDialogueShowTest : public Component {
 public:
  TemplateRef UpdateDialogue;
  Ref<GameObject> UpdateDialogueInstance;
  void Update() override;
  static void Reflect(ClassBuilder<UpdateDialogueShowTest>& c);
};

class UpdateDialogueHandler : public Component {
 public:
  Ref<Text> UpdateText;
  void Start() override;
  void UpdateButtonPress();
  void NotNowButtonPressed();
  void Done();
  static void Reflect(ClassBuilder<UpdateDialogueHandler>& c);
};

enum class ConditionType { AND = 0, OR = 1 };
template <>
struct EnumTraits<ConditionType> {
  static const EnumInfo& Info();
};

enum class RatingDialogueType { None = 0, DayBased = 1, LaunchCountBased = 2, EventBaseds = 3 };
template <>
struct EnumTraits<RatingDialogueType> {
  static const EnumInfo& Info();
};
std::string_view NameOf(RatingDialogueType t);

struct RateEvent {
  static constexpr std::string_view kTypeName = "RateEvent";
  std::string RateEventName;
  int RateEventLimit = 1;
  static void Reflect(StructBuilder<RateEvent>& s);
};

class RatingSystem : public Component {
 public:
  int OnLaunchDayLimit = 48;
  int OnLaunchDayReminder = 24;
  int OnLaunchLaunchLimit = 5;
  int OnLaunchLaunchReminder = 3;
  ConditionType LaunchConditionType = ConditionType::OR;
  std::vector<RateEvent> RatingEvents;
  float HoursSinceLastLaunch = 0;
  float HoursSinceDayBasedRatingStarted = 0;
  int LaunchCount = 0;
  static Ref<RatingSystem> Instance;
  TemplateRef RatingDialogueTemplate;
  Ref<GameObject> RatingDialogueInstance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void EventDidOccur(std::string eventName);
  RatingDialogueType TestLaunchConditions();
  void ShowRatingUnconditionaly();
  void ResetEventWithEventName(std::string eventName);

  static void ResetDayBasedRatingTimeStart(Engine& engine);
  static void ResetLaunchCount(Engine& engine);
  static void StartDayBasedRatingRemindMeLatter(Engine& engine);
  static void StopDayBasedRatingRemindMeLatter(Engine& engine);
  static void StopDayBasedRatingRemindMeLatterAndReset(Engine& engine);
  static void StartLaunchCountRemindMeLatter(Engine& engine);
  static void StopLaunchCountRemindMeLatter(Engine& engine);
  static void StopLaunchCountRemindMeLatterAndReset(Engine& engine);

  // The local date and time as stored (NowOverride instead, when set: for tests and scripts):
  // the run's starting clock plus its real time, when the run has one; and the hours from a
  // stored text to another.
  static std::string NowOverride;
  static std::string Now(const Engine& engine);
  static double HoursBetween(std::string_view from, std::string_view to);

  static void Reflect(ClassBuilder<RatingSystem>& c);

 private:
  bool duplicate_ = false;
};

class RatingDialogueHandler : public Component {
 public:
  RatingDialogueType Type = RatingDialogueType::None;
  void Start() override;
  void OnDestroy() override;
  void RateButtonPressed();
  void NotNowButtonPressed();
  void RemindMeLatterButtonPressed();
  void DoneRating();
  static void Reflect(ClassBuilder<RatingDialogueHandler>& c);

 private:
  static constexpr float kPromptTimeScale = 0.1f;
  void StopReminderOfType();
  bool done_ = false;
  float foundTimeScale_ = 1;
};

}  // namespace gh
