/*
 * Raises the update prompt and the rating prompt, and keeps the stored counters that decide when
 * to ask for a rating. The update side polls a flag set by the ad facade and spawns one prompt for
 * it. RatingSystem keeps a single live instance across scenes, counts the launch in Start, tests
 * the day and launch limits, and also counts named events as they are reported. It tells the
 * spawned prompt why it was raised, and the prompt's buttons use that reason to choose which
 * stored counters and reminder flags to change for later launches.
 */
#include "src/monetisation/prompts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "src/common/format.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"

namespace gh {

// --- Update prompt ------------------------------------------------------------------------------

void UpdateDialogueShowTest::Reflect(ClassBuilder<UpdateDialogueShowTest>& c) {
  c.field<&UpdateDialogueShowTest::UpdateDialogue>("UpdateDialogue")
      .field<&UpdateDialogueShowTest::UpdateDialogueInstance>("UpdateDialogueInstance");
}

// Polls the facade's flag each frame, so the decision may arrive at any time after this component
// has started.
void UpdateDialogueShowTest::Update() {
  if (!AdInitializer::WillShowUpdateDialogueOnMainMenu) return;
  // Cleared before the spawn, so a template that fails to spawn gives one error line and not one
  // per frame.
  AdInitializer::WillShowUpdateDialogueOnMainMenu = false;
  std::string error;
  UpdateDialogueInstance = engine().Spawn(UpdateDialogue, nullptr, &error);
  if (!UpdateDialogueInstance) engine().LogError("Update prompt: " + error);
}

void UpdateDialogueHandler::Reflect(ClassBuilder<UpdateDialogueHandler>& c) {
  c.field<&UpdateDialogueHandler::UpdateText>("UpdateText")
      .method<&UpdateDialogueHandler::UpdateButtonPress>("UpdateButtonPress")
      .method<&UpdateDialogueHandler::NotNowButtonPressed>("NotNowButtonPressed")
      .method<&UpdateDialogueHandler::Done>("Done");
}

void UpdateDialogueHandler::Start() {
  // An empty text keeps the template's own words.
  if (Text* t = UpdateText.get(); t && !AdInitializer::UpdateDialogueText.empty()) t->text = AdInitializer::UpdateDialogueText;
}

void UpdateDialogueHandler::UpdateButtonPress() {
  AdInitializer::RateUsButtonPress(engine());
  Done();
}

void UpdateDialogueHandler::NotNowButtonPressed() { Done(); }

// Both buttons end here. This handler remembers no earlier speed, so the game is set to full speed
// outright.
void UpdateDialogueHandler::Done() {
  engine().time().timeScale = 1;
  engine().Destroy(gameObject());
}

// --- Rating system ------------------------------------------------------------------------------

const EnumInfo& EnumTraits<ConditionType>::Info() {
  // The numbers must stay equal to the enumerators' values in the header. The table is built once,
  // on the first call.
  static const EnumInfo info{"ConditionType", {{"AND", 0}, {"OR", 1}}};
  return info;
}

const EnumInfo& EnumTraits<RatingDialogueType>::Info() {
  static const EnumInfo info{"RatingDialogueType",
                             {{"None", 0}, {"DayBased", 1}, {"LaunchCountBased", 2}, {"EventBaseds", 3}}};
  return info;
}

// The views point at string literals and stay valid for the whole run. None and values outside the
// enum both read as None.
std::string_view NameOf(RatingDialogueType t) {
  switch (t) {
    case RatingDialogueType::DayBased: return "DayBased";
    case RatingDialogueType::LaunchCountBased: return "LaunchCountBased";
    case RatingDialogueType::EventBaseds: return "EventBaseds";
    default: return "None";
  }
}

void RateEvent::Reflect(StructBuilder<RateEvent>& s) {
  s.field<&RateEvent::RateEventName>("RateEventName").field<&RateEvent::RateEventLimit>("RateEventLimit");
}

Ref<RatingSystem> RatingSystem::Instance;
std::string RatingSystem::NowOverride;

void RatingSystem::Reflect(ClassBuilder<RatingSystem>& c) {
  using R = RatingSystem;
  c.field<&R::OnLaunchDayLimit>("OnLaunchDayLimit")
      .field<&R::OnLaunchDayReminder>("OnLaunchDayReminder")
      .field<&R::OnLaunchLaunchLimit>("OnLaunchLaunchLimit")
      .field<&R::OnLaunchLaunchReminder>("OnLaunchLaunchReminder")
      .field<&R::LaunchConditionType>("LaunchConditionType")
      .field<&R::RatingEvents>("RatingEvents")
      .field<&R::HoursSinceLastLaunch>("HoursSinceLastLaunch")
      .field<&R::HoursSinceDayBasedRatingStarted>("HoursSinceDayBasedRatingStarted")
      .field<&R::LaunchCount>("LaunchCount")
      .field<&R::Instance>("Instance")
      .field<&R::RatingDialogueTemplate>("RatingDialogueTemplate")
      .field<&R::RatingDialogueInstance>("RatingDialogueInstance")
      .field<&R::NowOverride>("NowOverride")
      .method<&R::EventDidOccur>("EventDidOccur")
      .method<&R::TestLaunchConditions>("TestLaunchConditions")
      .method<&R::ShowRatingUnconditionaly>("ShowRatingUnconditionaly")
      .method<&R::ResetEventWithEventName>("ResetEventWithEventName");
}

// The text must stay in the form ParseDate reads, since Start stores it and a later launch
// measures from it. An override is returned unchecked, and one that is not a date makes
// HoursBetween give 0. With a starting clock, unscaled time is added, so a prompt that slows the
// game does not slow the stored date.
std::string RatingSystem::Now(const Engine& engine) {
  if (!NowOverride.empty()) return NowOverride;
  std::tm local{};
  if (const Time& time = engine.time(); time.localClockAtStart != 0) {
    // Local seconds formatted as if universal: the zone's offset is in them already.
    const std::time_t t = static_cast<std::time_t>(time.localClockAtStart + static_cast<std::int64_t>(time.unscaledTime));
    gmtime_r(&t, &local);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &local);
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so a leap day falls at the end of its year. For 1970-01-01, y
  // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day
  // 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: March maps to month 0 and February to 11, so 1 March gives 0 and 1 January
  // gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Seconds of a stored date: "YYYY-MM-DD[ HH:MM[:SS]]" (a 'T' may stand for the blank); false
// when the text is not one. Numbers are read with from_chars: an over-long one is refused.
bool ParseDate(std::string_view text, double* seconds) {
  const char* p = text.data();
  const char* end = p + text.size();
  int part[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  for (; n < 6 && p < end; ++n) {
    auto [next, ec] = std::from_chars(p, end, part[n]);
    if (ec != std::errc() || next == p) return false;
    p = next;
    if (p == end) {
      // The break skips the loop's own increment, so the number just read is counted here. A bare
      // 2024-05-06 thus ends with n at 3 and its time at midnight.
      ++n;
      break;
    }
    const char sep = n < 2 ? '-' : n == 2 ? ' ' : ':';
    // A wrong separator ends the reading without counting the number before it. 2024-05-06x stops
    // with n at 2 and is refused, while 2024-05-06 10:20x passes with the time 10:20.
    if (*p != sep && !(n == 2 && *p == 'T')) break;
    ++p;
  }
  if (n < 3) return false;
  const int y = part[0], mo = part[1], d = part[2], h = part[3], mi = part[4], s = part[5];
  if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31) return false;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
  *seconds = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) * 86400.0 +
             h * 3600.0 + mi * 60.0 + s;
  return true;
}

}  // namespace

// Negative when the second date is the earlier one. A result of 0 may also mean that either text
// was not a date, so callers cannot tell the two cases apart.
double RatingSystem::HoursBetween(std::string_view from, std::string_view to) {
  double a = 0, b = 0;
  if (!ParseDate(from, &a) || !ParseDate(to, &b)) return 0;
  return (b - a) / 3600.0;
}

void RatingSystem::Awake() {
  if (RatingSystem* live = Instance.get(); live && live != this) {
    // Destroying the object may take effect only later, so the mark keeps Start from counting the
    // same launch a second time.
    duplicate_ = true;
    engine().Log("Destroying" + gameObject().name());
    engine().Destroy(gameObject());
    return;
  }
  Instance = this;
  engine().Log("Rating System Instance Assigned");
  // Detached from its parent first, so that what is kept across scenes is this object on its own.
  transform().SetParent(nullptr);
  engine().KeepAcrossScenes(gameObject());
}

void RatingSystem::OnDestroy() {
  // A duplicate is destroyed while the first instance lives on, so the shared reference is cleared
  // only by the component it points to.
  if (Instance.slot() == slot()) Instance = {};
}

// Counts one launch and asks for a rating if a condition is met. The order matters: both stored
// dates are read before any is written, the count is raised before the test so this launch is
// included, and the launch time is saved last. Without a store nothing is counted and no prompt is
// raised.
void RatingSystem::Start() {
  if (duplicate_) return;
  Engine& e = engine();
  if (!e.hasStore()) return;
  KeyValueStore& store = e.store();
  const std::string now = Now(e);
  std::string problem;
  const std::string last = prefs::LastLaunchTime.ReadChecked(store, &problem);
  const std::string start = prefs::DayBasedRatingTimeStart.ReadChecked(store, &problem);
  if (!problem.empty()) e.LogWarning("Rating system: " + problem);
  e.Log("Last Saved Time" + last);
  if (last.empty()) {
    e.Log("Game Is Launching For The First Time");
    // The first launch only starts the day clock. Both hour figures stay 0, so with the default
    // limit of 48 the day condition cannot pass yet.
    prefs::DayBasedRatingTimeStart.Write(store, now);
  } else {
    HoursSinceLastLaunch = static_cast<float>(HoursBetween(last, now));
    HoursSinceDayBasedRatingStarted = static_cast<float>(HoursBetween(start, now));
  }
  e.Log("Hours Since Last Launch" + FormatFloat(HoursSinceLastLaunch));
  e.Log("Hours Since HoursSinceDayBasedRatingStarted" + FormatFloat(HoursSinceDayBasedRatingStarted));
  prefs::LaunchedCount.Write(store, prefs::LaunchedCount.Read(store) + 1);
  LaunchCount = prefs::LaunchedCount.Read(store);
  const RatingDialogueType result = TestLaunchConditions();
  if (result != RatingDialogueType::None) {
    e.Log("Launch Conditions passed");
    ShowRatingUnconditionaly();
    // The reference is empty when the spawn failed. The prompt starts as None and its reminder
    // buttons depend on the type, so the reason must be handed over here.
    if (GameObject* prompt = RatingDialogueInstance.get())
      if (auto* handler = prompt->GetComponent<RatingDialogueHandler>()) handler->Type = result;
  }
  prefs::LastLaunchTime.Write(store, now);
}

// More than a test: when it passes, it also restarts the stored counter of each condition that was
// met. HoursSinceDayBasedRatingStarted and LaunchCount keep their values, so a second call in the
// same run still sees the old figures.
RatingDialogueType RatingSystem::TestLaunchConditions() {
  Engine& e = engine();
  RatingDialogueType result = RatingDialogueType::None;
  if (e.hasStore()) {
    KeyValueStore& store = e.store();
    const int dayFlag = prefs::DayBasedRatingRemindMeLatterStarted.Read(store);
    // Flag 0 selects the full limit and flag 1 the shorter reminder limit; with another value the
    // condition is not met. By default that is 48 or 24 hours here, and 5 or 3 launches below.
    const bool day = (dayFlag == 0 && OnLaunchDayLimit <= HoursSinceDayBasedRatingStarted) ||
                     (dayFlag == 1 && OnLaunchDayReminder <= HoursSinceDayBasedRatingStarted);
    const int launchFlag = prefs::LaunchCountRemindMeLatterStarted.Read(store);
    const bool launch = (launchFlag == 0 && OnLaunchLaunchLimit <= LaunchCount) ||
                        (launchFlag == 1 && OnLaunchLaunchReminder <= LaunchCount);
    // With 50 hours and 2 launches at the default limits, OR passes on the day condition alone,
    // while AND does not pass and leaves both counters running.
    const bool pass = LaunchConditionType == ConditionType::OR ? (day || launch) : (day && launch);
    if (pass) {
      if (day) {
        ResetDayBasedRatingTimeStart(e);
        result = RatingDialogueType::DayBased;
      }
      // When both conditions are met, both counters restart, and the launch count wins as the
      // reported reason because it is assigned last.
      if (launch) {
        ResetLaunchCount(e);
        result = RatingDialogueType::LaunchCountBased;
      }
    }
  }
  e.Log("");
  e.Log("Testing Launch Conditions" + std::string(NameOf(result)));
  return result;
}

// The count is kept in the store under the event's name, so it carries over between runs. With a
// limit of 3, the third event reaches it, sets the count back to 0 and ends the search. A name not
// in RatingEvents changes nothing.
void RatingSystem::EventDidOccur(std::string eventName) {
  Engine& e = engine();
  if (!e.hasStore()) return;
  KeyValueStore& store = e.store();
  for (const RateEvent& ev : RatingEvents) {
    if (ev.RateEventName != eventName) continue;
    const prefs::NamedIntKey key = prefs::RatingEvent(eventName);
    const int n = key.Read(store) + 1;
    key.Write(store, n);
    e.Log("Events Occured " + std::to_string(n) + " Total Events To Occor " + std::to_string(ev.RateEventLimit) +
          " Event Name is " + eventName);
    if (n >= ev.RateEventLimit) {
      key.Write(store, 0);
      e.Log("Showing Event Based Rating Dialogue");
      // The count has already gone back to 0, so a player who has rated still starts a new round
      // of counting but gets no new prompt from it.
      if (prefs::RatingSystemDisabled.Read(store) != 1) {
        e.Log("Showing Event Based Rating");
        ShowRatingUnconditionaly();
      }
      if (GameObject* prompt = RatingDialogueInstance.get())
        if (auto* handler = prompt->GetComponent<RatingDialogueHandler>()) handler->Type = RatingDialogueType::EventBaseds;
      return;
    }
  }
}

// Checks neither the limits nor the stored disabled flag; that is left to the caller, as is
// setting the prompt's type. After a failed spawn the reference stays empty, so a later call tries
// again.
void RatingSystem::ShowRatingUnconditionaly() {
  engine().Log("Showing Rating ");
  // One prompt at a time: a second reason to ask while one is open asks nothing more.
  if (RatingDialogueInstance) return;
  std::string error;
  RatingDialogueInstance = engine().Spawn(RatingDialogueTemplate, nullptr, &error);
  if (!RatingDialogueInstance) engine().LogError("Rating prompt: " + error);
}

void RatingSystem::ResetEventWithEventName(std::string eventName) {
  if (engine().hasStore()) prefs::RatingEvent(eventName).Write(engine().store(), 0);
}

void RatingSystem::ResetDayBasedRatingTimeStart(Engine& engine) {
  if (engine.hasStore()) prefs::DayBasedRatingTimeStart.Write(engine.store(), Now(engine));
}

void RatingSystem::ResetLaunchCount(Engine& engine) {
  if (engine.hasStore()) prefs::LaunchedCount.Write(engine.store(), 0);
}

// Restarts the day clock and then selects the reminder limit, so the next prompt is due
// OnLaunchDayReminder hours from now, 24 by default.
void RatingSystem::StartDayBasedRatingRemindMeLatter(Engine& engine) {
  ResetDayBasedRatingTimeStart(engine);
  if (engine.hasStore()) prefs::DayBasedRatingRemindMeLatterStarted.Write(engine.store(), 1);
}

// Goes back to the full limit but leaves the start date alone. When the day condition raised the
// prompt, TestLaunchConditions has already restarted that date.
void RatingSystem::StopDayBasedRatingRemindMeLatter(Engine& engine) {
  if (engine.hasStore()) prefs::DayBasedRatingRemindMeLatterStarted.Write(engine.store(), 0);
}

void RatingSystem::StopDayBasedRatingRemindMeLatterAndReset(Engine& engine) {
  StopDayBasedRatingRemindMeLatter(engine);
  ResetDayBasedRatingTimeStart(engine);
}

// The count goes back to 0 with the flag at 1, so by default the third launch after this one asks
// again.
void RatingSystem::StartLaunchCountRemindMeLatter(Engine& engine) {
  ResetLaunchCount(engine);
  if (engine.hasStore()) prefs::LaunchCountRemindMeLatterStarted.Write(engine.store(), 1);
}

void RatingSystem::StopLaunchCountRemindMeLatter(Engine& engine) {
  if (engine.hasStore()) prefs::LaunchCountRemindMeLatterStarted.Write(engine.store(), 0);
}

void RatingSystem::StopLaunchCountRemindMeLatterAndReset(Engine& engine) {
  StopLaunchCountRemindMeLatter(engine);
  ResetLaunchCount(engine);
}

// --- Rating prompt ------------------------------------------------------------------------------

void RatingDialogueHandler::Reflect(ClassBuilder<RatingDialogueHandler>& c) {
  using H = RatingDialogueHandler;
  c.field<&H::Type>("Type")
      .method<&H::RateButtonPressed>("RateButtonPressed")
      .method<&H::NotNowButtonPressed>("NotNowButtonPressed")
      .method<&H::RemindMeLatterButtonPressed>("RemindMeLatterButtonPressed")
      .method<&H::DoneRating>("DoneRating");
}

// The prompt slows the game to 0.1, or leaves it slower where a screen behind it holds it (the
// level-complete screen at 0.01), and gives back the speed it found when it goes: a prompt over
// a held screen never sets the game behind it running.
void RatingDialogueHandler::Start() {
  foundTimeScale_ = engine().time().timeScale;
  engine().time().timeScale = std::min(foundTimeScale_, kPromptTimeScale);
}

// A prompt raised by an event, or one without a type, leaves both reminder flags as they are.
void RatingDialogueHandler::StopReminderOfType() {
  if (Type == RatingDialogueType::DayBased) RatingSystem::StopDayBasedRatingRemindMeLatter(engine());
  else if (Type == RatingDialogueType::LaunchCountBased) RatingSystem::StopLaunchCountRemindMeLatter(engine());
}

// The choice is stored before the prompt goes: called outside a frame, DoneRating removes
// this handler at once.
void RatingDialogueHandler::RateButtonPressed() {
  AdInitializer::RateUsButtonPress(engine());
  StopReminderOfType();
  // EventDidOccur reads this flag and raises no further prompt once it is 1.
  if (engine().hasStore()) prefs::RatingSystemDisabled.Write(engine().store(), 1);
  DoneRating();
}

void RatingDialogueHandler::NotNowButtonPressed() {
  StopReminderOfType();
  DoneRating();
}

void RatingDialogueHandler::RemindMeLatterButtonPressed() {
  switch (Type) {
    case RatingDialogueType::LaunchCountBased: RatingSystem::StartLaunchCountRemindMeLatter(engine()); break;
    case RatingDialogueType::DayBased: RatingSystem::StartDayBasedRatingRemindMeLatter(engine()); break;
    // An event has no reminder limit of its own, so both the day and the launch reminders are
    // started.
    case RatingDialogueType::EventBaseds:
      RatingSystem::StartLaunchCountRemindMeLatter(engine());
      RatingSystem::StartDayBasedRatingRemindMeLatter(engine());
      break;
    default: break;
  }
  DoneRating();
}

void RatingDialogueHandler::DoneRating() {
  if (done_) return;
  // Set before the object goes, because OnDestroy follows and would otherwise write the speed
  // again. It also makes a second button press harmless.
  done_ = true;
  engine().time().timeScale = foundTimeScale_;
  engine().Destroy(gameObject());
}

// Covers removal without a button press. If Start has not run yet, the remembered speed is still
// its initial 1.
void RatingDialogueHandler::OnDestroy() {
  if (done_) return;
  engine().Log("Script was destroyed");
  // Leaving the prompt any other way (a scene switch) still gives the game its speed back.
  done_ = true;
  engine().time().timeScale = foundTimeScale_;
}

}  // namespace gh
