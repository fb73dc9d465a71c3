#pragma once
// The player's health: drives the HUD health icon and indicator, plays the heartbeat, hurt and
// falling sounds, and replaces the player with its dead replacement when health runs out.

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class AudioSource;
class Animator;
class CharacterController;
class Image;
class ZUL_GUIReferences;

class ZUL_PlayerHealth : public Component {
 public:
  float Health = 100;
  float maxHealth = 100;
  bool Regeneration = false;
  float RegenerationSpeed = 0;  // points per second
  bool useFallingDamage = false;
  Ref<AudioSource> Falling_audioSource;
  float FallingDamageMultiplier = 0;  // points per metre of fall, read by the movement controller
  ResourceRef HeartSound;
  Ref<AudioSource> Heart_audioSource;
  std::vector<ResourceRef> HurtsSounds;
  Ref<AudioSource> Hurts_audioSource;
  float Hurts_volume = 0;
  TemplateRef deadReplacement;  // tagged "DeadPlayer"

  // Binds the character controller of the object tagged "Player".
  void GetPlayer();
  // Health and fill only: no clamp and no death test (the next update does both).
  void SetHealth(float value);
  void TakeDamage(float amount);
  // Ignored unless useFallingDamage; no floor (the next update clamps and tests death).
  void FallingDamage(float amount);
  // Spawns the dead replacement where the player stands, removes the player and tells the
  // scene ("PlayerDidDie").
  void Die();

  // The HUD indicator's fill: Health / 100 as of the last change or update.
  float fill() const { return fillValue; }
  // The falling sound's current level, 0..1.
  float fallingLevel() const { return vol; }

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_PlayerHealth>& c);

 private:
  void HurtCry();
  void ShowFill();

  float fillValue = 0;
  float vol = 0;
  Ref<Animator> HUD_Health;
  Ref<GameObject> HUDicon;
  Ref<CharacterController> controller;
  Ref<ZUL_GUIReferences> GUIreferences;
  Ref<Image> hudImage_;  // the image on HUDicon
};

// The HUD icon's playback speed for a health value; -1 where the bands leave it unchanged.
float HealthIconSpeed(float health);

}  // namespace gh
