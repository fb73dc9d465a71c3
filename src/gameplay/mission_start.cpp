/*
 * Shows the day banner each time its object is enabled, then fades it and switches the object off,
 * ready for the next day to enable it again. The delayed steps are invoked by the names registered
 * in Reflect.
 */
#include "src/gameplay/mission_start.h"

#include <string>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/game_play_controller.h"
#include "src/platform/localization.h"

namespace gh {

void MissionStart::OnEnable() {
  GameObject& self = gameObject();
  if (auto* group = self.GetComponent<CanvasGroup>()) group->SetAlpha(1);
  // Also clears the TextOut flag that the previous showing's FadeOut left set, which would make
  // the panel sink at once.
  if (auto* fade = self.GetComponent<ZUL_UIFade>()) fade->FadeIn();
  if (gh::Text* label = Text.get()) {
    std::string day = engine().services().localization ? engine().services().localization->Term("Day") : "Day";
    day += ' ';
    day += std::to_string(Controller ? Controller->CurrentDayCount : 0);
    label->text = std::move(day);
  }
  // At 1.5 alpha per second a full fade takes about 0.67 s, so it fits in the second before
  // TurnOff.
  Invoke("FadeOut", 3);
  Invoke("TurnOff", 4);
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
