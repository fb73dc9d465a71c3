/*
 * Trigger volumes set the player's Hiding flag on entry and clear it on exit. ZUL_Hiding keeps
 * that flag and passes the change to the icon's fade component. A zone's ShowGUI affects only the
 * icon, so the flag changes either way.
 */
#include "src/movement/hiding.h"

#include "src/frontend/ui_fade.h"

namespace gh {

void ZUL_Hiding::Reflect(ClassBuilder<ZUL_Hiding>& c) {
  c.privateField<&ZUL_Hiding::GUI_Indicator>("GUI_Indicator")
      .field<&ZUL_Hiding::Hiding>("Hiding")
      .method<&ZUL_Hiding::OnHide>("OnHide")
      .method<&ZUL_Hiding::OffHide>("OffHide");
}

void ZUL_Hiding::Start() { GUI_Indicator = engine().Find("icon_hiding"); }

void ZUL_Hiding::OnHide(bool withGUI) {
  Hiding = true;
  if (withGUI) Fade(true);
}

void ZUL_Hiding::OffHide(bool withGUI) {
  Hiding = false;
  if (withGUI) Fade(false);
}

void ZUL_Hiding::Fade(bool in) {
  GameObject* icon = GUI_Indicator.get();
  ZUL_UIFade* fade = icon ? icon->GetComponent<ZUL_UIFade>() : nullptr;
  // Without the icon or its fade component only the visual is skipped, as the callers have already
  // changed Hiding.
  if (!fade) return;
  fade->TextIn = in;
  fade->TextOut = !in;
}

// ---------------------------------------------------------------------------------------------

void ZUL_HidingZone::Reflect(ClassBuilder<ZUL_HidingZone>& c) {
  c.privateField<&ZUL_HidingZone::Player>("Player")
      .field<&ZUL_HidingZone::ShowGUI>("ShowGUI")
      .method<&ZUL_HidingZone::GetPlayer>("GetPlayer");
}

void ZUL_HidingZone::GetPlayer() { Player = engine().Find("Player"); }

void ZUL_HidingZone::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // The tag test accepts the collider, but the component comes from the object cached by
  // GetPlayer, so a tagged collider need not carry ZUL_Hiding itself.
  GameObject* player = Player.get();
  if (ZUL_Hiding* hiding = player ? player->GetComponent<ZUL_Hiding>() : nullptr) hiding->OnHide(ShowGUI);
}

void ZUL_HidingZone::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameObject* player = Player.get();
  if (ZUL_Hiding* hiding = player ? player->GetComponent<ZUL_Hiding>() : nullptr) hiding->OffHide(ShowGUI);
}

}  // namespace gh
