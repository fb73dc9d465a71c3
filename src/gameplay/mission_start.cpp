#include "src/gameplay/mission_start.h"

#include <string>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/game_play_controller.h"
#include "src/platform/localization.h"

namespace gh {

void MissionStart::OnEnable() {
  GameObject& self = gameObject();
  if (auto* group = self.GetComponent<CanvasGroup>()) group->SetAlpha(1);
  if (auto* fade = self.GetComponent<ZUL_UIFade>()) fade->FadeIn();
  // Without a controller there is no day to show: the label keeps what it has.
  gh::Text* label = Text.get();
  GamePlayController* controller = Controller.get();
  if (label && controller) {
    Localization* loc = engine().services().localization;
    std::string day = loc ? loc->Term("Day") : std::string("Day");
    day += ' ';
    day += std::to_string(controller->CurrentDayCount);
    label->text = std::move(day);
  }
  // Timed calls outlive a deactivation: a banner switched off by something else and shown
  // again would otherwise fade and turn off on the old schedule.
  CancelInvoke("FadeOut");
  CancelInvoke("TurnOff");
  Invoke("FadeOut", kFadeOutAfter);
  Invoke("TurnOff", kTurnOffAfter);
}

void MissionStart::FadeOut() {
  engine().Log("Fading Out");
  if (auto* fade = gameObject().GetComponent<ZUL_UIFade>()) fade->FadeOut();
}

void MissionStart::TurnOff() {
  engine().Log("Turning off");
  gameObject().SetActive(false);
}

void MissionStart::Reflect(ClassBuilder<MissionStart>& c) {
  c.field<&MissionStart::Controller>("Controller")
      .field<&MissionStart::Text>("Text")
      .method<&MissionStart::FadeOut>("FadeOut")
      .method<&MissionStart::TurnOff>("TurnOff");
}

}  // namespace gh
