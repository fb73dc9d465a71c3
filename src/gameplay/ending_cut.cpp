#include "src/gameplay/ending_cut.h"

#include "src/frontend/ui_fade.h"
#include "src/gameplay/delays.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/physics.h"

namespace gh {

void GameCompleteFadeOut::Reflect(ClassBuilder<GameCompleteFadeOut>& c) {
  c.field<&GameCompleteFadeOut::BlackOut>("BlackOut")
      .field<&GameCompleteFadeOut::Delay>("Delay")
      .field<&GameCompleteFadeOut::GCSequence>("GCSequence")
      .method<&GameCompleteFadeOut::GameCompleteSequence>("GameCompleteSequence");
}

void GameCompleteFadeOut::OnEnable() {
  if (ZUL_UIFade* fade = BlackOut.get()) fade->FadeIn();
  Invoke("GameCompleteSequence", UsableDelay(Delay));
}

void GameCompleteFadeOut::GameCompleteSequence() {
  if (GameObject* sequence = GCSequence.get()) sequence->SetActive(true);
}

void GameCompleteSequence::Reflect(ClassBuilder<GameCompleteSequence>& c) {
  c.field<&GameCompleteSequence::ObjectsToDestroy>("ObjectsToDestroy")
      .field<&GameCompleteSequence::ObjectstoInitiate>("ObjectstoInitiate")
      .field<&GameCompleteSequence::ObjectstoEnableAfterDuration>("ObjectstoEnableAfterDuration")
      .field<&GameCompleteSequence::Duration>("Duration")
      .method<&GameCompleteSequence::EnableAfter>("EnableAfter");
}

void GameCompleteSequence::OnEnable() {
  Engine& e = engine();
  if (GameObject* player = e.Find("Player")) e.Destroy(*player);
  for (Ref<GameObject>& o : ObjectsToDestroy)
    if (o) e.Destroy(*o);
  for (const TemplateRef& t : ObjectstoInitiate) {
    if (!t) continue;
    std::string error;
    if (!e.Spawn(t, nullptr, &error)) e.LogError("GameCompleteSequence on '" + gameObject().name() + "': " + error);
  }
  Invoke("EnableAfter", UsableDelay(Duration));
}

void GameCompleteSequence::EnableAfter() {
  for (Ref<GameObject>& o : ObjectstoEnableAfterDuration)
    if (o) o->SetActive(true);
  AdInitializer::ShowGameCompleteScreenAdd(engine());
}

void EnableOnPlayerEnter::Reflect(ClassBuilder<EnableOnPlayerEnter>& c) {
  c.field<&EnableOnPlayerEnter::Objects>("Objects").privateField<&EnableOnPlayerEnter::entered>("entered");
}

void EnableOnPlayerEnter::OnTriggerEnter(Collider& other) {
  if (entered || other.gameObject().name() != "Player") return;
  entered = true;
  for (Ref<GameObject>& o : Objects)
    if (o) o->SetActive(true);
}

void SendMessageOnEnable::Reflect(ClassBuilder<SendMessageOnEnable>& c) {
  c.field<&SendMessageOnEnable::Target>("Target").field<&SendMessageOnEnable::Message>("Message");
}

void SendMessageOnEnable::OnEnable() {
  if (GameObject* target = Target.get()) engine().SendMessage(*target, Message, nullptr, MessageScope::Object, false);
}

void FadeInOutAdvanced::Reflect(ClassBuilder<FadeInOutAdvanced>& c) {
  c.field<&FadeInOutAdvanced::StartDelay>("StartDelay")
      .field<&FadeInOutAdvanced::VisibleDuration>("VisibleDuration")
      .field<&FadeInOutAdvanced::FadeDuration>("FadeDuration")
      .privateField<&FadeInOutAdvanced::Fade>("Fade")
      .field<&FadeInOutAdvanced::SelfDestructAfter>("SelfDestructAfter")
      .field<&FadeInOutAdvanced::Count>("Count")
      .privateField<&FadeInOutAdvanced::currentCount>("currentCount")
      .method<&FadeInOutAdvanced::FadeInOut>("FadeInOut")
      .method<&FadeInOutAdvanced::FadeOutIn>("FadeOutIn")
      .method<&FadeInOutAdvanced::SelfDestruct>("SelfDestruct");
}

void FadeInOutAdvanced::Start() {
  Invoke("FadeInOut", UsableDelay(StartDelay));
  Fade = gameObject().GetComponent<ZUL_UIFade>();
}

void FadeInOutAdvanced::FadeInOut() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeIn();
  Invoke("FadeOutIn", UsableDelay(VisibleDuration));
}

void FadeInOutAdvanced::FadeOutIn() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeOut();
  ++currentCount;
  if (currentCount < Count) Invoke("FadeInOut", UsableDelay(FadeDuration));
  else if (SelfDestructAfter) Invoke("SelfDestruct", UsableDelay(FadeDuration));
}

void FadeInOutAdvanced::SelfDestruct() { engine().Destroy(gameObject()); }

}  // namespace gh
