#include "src/shared/player_health.h"

#include <algorithm>

#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"
#include "src/platform/ui_components.h"
#include "src/shared/gui_references.h"

namespace gh {

void ZUL_PlayerHealth::Reflect(ClassBuilder<ZUL_PlayerHealth>& c) {
  c.field<&ZUL_PlayerHealth::Health>("Health")
      .field<&ZUL_PlayerHealth::maxHealth>("maxHealth")
      .field<&ZUL_PlayerHealth::Regeneration>("Regeneration")
      .field<&ZUL_PlayerHealth::RegenerationSpeed>("RegenerationSpeed")
      .privateField<&ZUL_PlayerHealth::fillValue>("fillValue")
      .field<&ZUL_PlayerHealth::useFallingDamage>("useFallingDamage")
      .field<&ZUL_PlayerHealth::Falling_audioSource>("Falling_audioSource")
      .field<&ZUL_PlayerHealth::FallingDamageMultiplier>("FallingDamageMultiplier")
      .privateField<&ZUL_PlayerHealth::vol>("vol")
      .field<&ZUL_PlayerHealth::HeartSound>("HeartSound")
      .field<&ZUL_PlayerHealth::Heart_audioSource>("Heart_audioSource")
      .field<&ZUL_PlayerHealth::HurtsSounds>("HurtsSounds")
      .field<&ZUL_PlayerHealth::Hurts_audioSource>("Hurts_audioSource")
      .field<&ZUL_PlayerHealth::Hurts_volume>("Hurts_volume")
      .field<&ZUL_PlayerHealth::deadReplacement>("deadReplacement")
      .privateField<&ZUL_PlayerHealth::HUD_Health>("HUD_Health")
      .privateField<&ZUL_PlayerHealth::HUDicon>("HUDicon")
      .privateField<&ZUL_PlayerHealth::controller>("controller")
      .privateField<&ZUL_PlayerHealth::GUIreferences>("GUIreferences")
      .method<&ZUL_PlayerHealth::GetPlayer>("GetPlayer")
      .method<&ZUL_PlayerHealth::SetHealth>("SetHealth")
      .method<&ZUL_PlayerHealth::TakeDamage>("TakeDamage")
      .method<&ZUL_PlayerHealth::FallingDamage>("FallingDamage")
      .method<&ZUL_PlayerHealth::Die>("Die");
}

// The bounds are fixed points and strict; 90 up to (not including) 100, above 100, and exactly
// 70, 50, 25 or 0 and below keep whatever speed the icon had.
float HealthIconSpeed(float health) {
  if (health == 100) return 1;
  if (health > 70 && health < 90) return 1.5f;
  if (health > 50 && health < 70) return 2;
  if (health > 25 && health < 50) return 2.5f;
  if (health > 0 && health < 25) return 3;
  return -1;
}

void ZUL_PlayerHealth::GetPlayer() {
  GameObject* player = engine().FindWithTag("Player");
  controller = player ? player->GetComponent<CharacterController>() : nullptr;
}

void ZUL_PlayerHealth::OnEnable() { GetPlayer(); }

void ZUL_PlayerHealth::Start() {
  GetPlayer();
  if (AudioSource* heart = Heart_audioSource.get()) {
    heart->clip = HeartSound;
    heart->Play();
  }
  GUIreferences = engine().FindObjectOfType<ZUL_GUIReferences>();
  if (ZUL_GUIReferences* gui = GUIreferences.get()) {
    HUD_Health = gui->HealthIconAnimation;
    HUDicon = gui->HealthIndicator;
  }
  // The indicator's image, found once rather than every frame.
  hudImage_ = HUDicon ? HUDicon->GetComponent<Image>() : nullptr;
}

void ZUL_PlayerHealth::SetHealth(float value) {
  Health = value;
  fillValue = value / 100;
}

void ZUL_PlayerHealth::Update() {
  const float dt = engine().time().deltaTime();

  if (Animator* icon = HUD_Health.get(); icon && icon->gameObject().activeSelf()) {
    if (float speed = HealthIconSpeed(Health); speed >= 0) icon->speed = speed;
  }

  if (Regeneration) Health += dt * RegenerationSpeed;

  // Taken before the clamp: silent at full health, 0.8 at 20 points.
  if (AudioSource* heart = Heart_audioSource.get()) heart->volume = (maxHealth - Health) / 100;

  if (Health >= maxHealth) {
    Health = maxHealth;
  } else if (Health <= 0) {
    Health = 0;
    Die();
  }

  ShowFill();

  if (CharacterController* cc = controller.get()) {
    const bool falling = -cc->velocity().y > 5;
    const float target = falling ? 1.0f : 0.0f;
    const float factor = std::clamp(dt * (falling ? 0.5f : 3.0f), 0.0f, 1.0f);
    vol += (target - vol) * factor;
  }
  if (AudioSource* fall = Falling_audioSource.get()) {
    fall->volume = vol;
    fall->pitch = vol + 1;
  }
}

void ZUL_PlayerHealth::ShowFill() {
  fillValue = Health / 100;  // the constant 100, not maxHealth
  if (Image* image = hudImage_.get()) image->SetFillAmount(fillValue);
}

void ZUL_PlayerHealth::TakeDamage(float amount) {
  Health = std::max(Health - amount, 0.0f);
  fillValue = Health / 100;
  HurtCry();
  if (Health <= 0) Die();
}

void ZUL_PlayerHealth::FallingDamage(float amount) {
  if (!useFallingDamage) return;
  Health -= amount;
  HurtCry();
}

void ZUL_PlayerHealth::HurtCry() {
  AudioSource* source = Hurts_audioSource.get();
  if (!source || HurtsSounds.empty()) return;
  const int pick = engine().random().Range(0, static_cast<int>(HurtsSounds.size()));
  source->clip = HurtsSounds[static_cast<std::size_t>(pick)];
  source->volume = Hurts_volume;
  source->Play();
}

void ZUL_PlayerHealth::Die() {
  // A second death in the frame of the first (two hits before the removal takes effect) would
  // leave a second dead replacement that no day start ever removes.
  if (gameObject().destroyed()) return;
  const Vector3 position = transform().position();
  const Quaternion rotation = transform().rotation();
  if (deadReplacement) {
    if (GameObject* dead = engine().Spawn(deadReplacement)) {
      dead->transform().SetPosition(position);
      dead->transform().SetRotation(rotation);
      engine().Teleported(*dead);
    }
  }
  // Whatever killed the player, the day cycle above ends the day. Told first: outside a frame
  // the removal takes this component with it at once.
  engine().Broadcast(engine().registry().Intern("PlayerDidDie"));
  engine().Destroy(gameObject());
}

}  // namespace gh
