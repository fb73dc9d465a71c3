/*
 * Gives movement tests a ready scene and a fixture that drives it. The fixture's constructor
 * builds the scene from the JSON text, looks up the player and its components, then runs frames
 * until the player has had time to come to rest. A test body therefore begins with a settled
 * player and works by setting input or controller fields, stepping frames and reading the results
 * back through the stored pointers. Object names, ids and sizes in the text form a contract with
 * the tests, which look objects up by name and use fixed coordinates.
 */
#pragma once
// A small world for the movement tests: a wooden floor with a tiled strip, a ladder volume, a
// crouch zone under a low ceiling, a hiding zone, a loose box, and a player built like the
// game's player template (origin at the feet, capsule 1.8 high).

#include <string>

#include "src/frontend/ui_fade.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/footsteps.h"
#include "src/movement/head_bob.h"
#include "src/movement/hiding.h"
#include "src/movement/stamina.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"
#include "src/platform/ui_components.h"
#include "src/shared/player_health.h"
#include "tests/game_fixture.h"

namespace gh::test {

// Box positions are centres, so a top face lies at y plus half the height: the floor's is -0.5 +
// 0.5 = 0, the tile strip's 0.05 and the platform's 1. The ceiling's underside is 1.45 - 0.15 =
// 1.3, too low for the 1.8 capsule to stand under. A "ref" names another object's "id", not its
// "name", so the two must be kept in step separately.
inline constexpr const char* kMovementWorld = R"({ "objects": [
  { "name": "Floor", "tag": "Wood", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "fields": { "size": [60, 1, 60] } } ] },
  { "name": "TileStrip", "tag": "Tile", "position": [20, -0.45, 20],
    "components": [ { "type": "BoxCollider", "fields": { "size": [6, 1, 6] } } ] },
  { "name": "Ladder", "tag": "Ladder", "position": [-10, 2.5, 0],
    "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [1.2, 5, 1.2] } } ] },
  { "name": "Platform", "tag": "Wood", "position": [0, 0.5, -30],
    "components": [ { "type": "BoxCollider", "fields": { "size": [6, 1, 6] } } ] },
  { "name": "LadderWall", "position": [-10, 2.5, 0.85],
    "components": [ { "type": "BoxCollider", "fields": { "size": [2, 5, 0.3] } } ] },
  { "name": "LowCeiling", "position": [-20, 1.45, 0],
    "components": [ { "type": "BoxCollider", "fields": { "size": [3, 0.3, 4] } } ] },
  { "name": "CrouchZone", "tag": "CrouchZone", "position": [-20, 0.6, 0],
    "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [3, 1.2, 4] } } ] },
  { "name": "HideZone", "position": [10, 1, -10],
    "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2] } },
                    { "type": "ZUL_HidingZone", "fields": { "ShowGUI": true } } ] },
  { "name": "LooseBox", "position": [5, 0.25, 3],
    "components": [ { "type": "BoxCollider", "fields": { "size": [0.5, 0.5, 0.5] } },
                    { "type": "Rigidbody", "fields": { "mass": 1 } } ] },
  { "name": "Hud", "components": [ { "type": "Canvas" } ],
    "children": [
      { "name": "StaminaGroup", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" } ],
        "children": [ { "name": "_Stamina", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] },
      { "name": "icon_hiding", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" }, { "type": "ZUL_UIFade" } ] }
    ] },
  { "name": "Player", "id": "player", "tag": "Player",
    "components": [
      { "type": "CharacterController", "fields": { "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "stepOffset": 0.3 } },
      { "type": "Rigidbody", "fields": { "isKinematic": true, "freezeRotation": true } },
      { "type": "AudioSource", "fields": { "playOnAwake": false } },
      { "type": "ZUL_PlayerHealth", "fields": { "useFallingDamage": true, "FallingDamageMultiplier": 10 } },
      { "type": "FirstPersonController", "fields": {
          "m_StepInterval": 2, "m_JumpSpeed": 4.5, "m_StickToGroundForce": 10, "m_GravityMultiplier": 2,
          "m_FootstepSounds": ["step_wood", "step_tile", "step_carpet"], "m_LadderSounds": ["step_concrete"],
          "m_JumpBob": { "duration": 0.2, "amount": 0.1 },
          "fallEffect": { "ref": "view" }, "fallEffectItem": { "ref": "item" } } },
      { "type": "ZUL_Stamina", "fields": { "stamina": 100, "speedDecrease": 10, "speedIncrease": 5,
          "Breath_AudioSource": { "ref": "breath", "component": "AudioSource" } } },
      { "type": "ZUL_Footsteps", "fields": { "GroundTypes": [
          { "name": "Wood", "footstepsounds": ["step_wood", "step_carpet"], "walkSpeed": 2, "runSpeed": 4, "canRunHere": true },
          { "name": "Tile", "footstepsounds": ["step_tile", "step_concrete"], "walkSpeed": 1.5, "runSpeed": 3, "canRunHere": false } ] } },
      { "type": "ZUL_Hiding" }
    ],
    "children": [
      { "name": "View", "id": "view", "position": [0, 1.6, 0],
        "children": [
          { "name": "Camera", "id": "camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ],
            "children": [ { "name": "WeaponsCamera", "components": [ { "type": "Camera" } ] },
                          { "name": "Item", "id": "item" } ] } ] },
      { "name": "audio_Footsteps", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
      { "name": "audio_Breath", "id": "breath", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false, "loop": true } } ] }
    ] }
] })";

// GoogleTest constructs a new fixture for each test, so scene changes end with the test; static
// controller fields outlive it and need the destructor.
class MovementTest : public GameTest {
 protected:
  MovementTest() {
    BuildScene(kMovementWorld);
    player = engine->Find("Player");
    fpc = player->GetComponent<FirstPersonController>();
    stamina = player->GetComponent<ZUL_Stamina>();
    steps = player->GetComponent<ZUL_Footsteps>();
    hiding = player->GetComponent<ZUL_Hiding>();
    health = player->GetComponent<ZUL_PlayerHealth>();
    cc = player->GetComponent<CharacterController>();
    // Has to come last: settling moves the player through the pointer found above. Being in the
    // base constructor, it runs before any derived fixture's own setup.
    Settle();
  }
  // Runs even when a failed ASSERT ends the test body early. The 1.8 matches the capsule height in
  // the scene text.
  ~MovementTest() override {
    // Shared by every controller: a test that changes them must not leak into the next.
    FirstPersonController::standUpHeight = 1.8f;
    FirstPersonController::standUpHead = 0;
  }

  InputRig& input() { return engine->input(); }
  // Runs no frame itself, so callers step frames before relying on grounded or falling state, as
  // the drop test does by looping until isGrounded() turns false.
  void Teleport(Vector3 p) {
    player->transform().SetPosition(p);
    engine->Teleported(*player);
  }
  // Puts the player on the floor at `p` and lets it come to rest.
  void Settle(Vector3 p = {0, 0.05f, 0}) {
    Teleport(p);
    // A third of a second at the 60 frames per second the tests run at. Health is not refilled, so
    // the drop test sets it back to 100 after settling.
    Frames(20);
  }
  Vector3 position() const { return player->transform().position(); }
  // Leaves out the vertical part, so a move of {3, -10, 4} measures 5.
  float HorizontalMove() const { return Vector2{fpc->m_MoveDir.x, fpc->m_MoveDir.z}.magnitude(); }
  // Looks up (negative) or down (positive); the landing tilts of earlier landings are cleared.
  void SetPitch(float degrees) {
    // The camera is a child of View, so a leftover landing tilt would add to the pitch: 7 degrees
    // there would turn a requested 40 into 47. Item's own tilt is left alone.
    engine->Find("View")->transform().SetLocalRotation(Quaternion::identity());
    engine->Find("Camera")->transform().SetLocalEulerAngles({degrees, 0, 0});
  }

  // These pointers are borrowed from the scene and must not be deleted or used after the player is
  // destroyed.
  GameObject* player = nullptr;
  FirstPersonController* fpc = nullptr;
  ZUL_Stamina* stamina = nullptr;
  ZUL_Footsteps* steps = nullptr;
  ZUL_Hiding* hiding = nullptr;
  ZUL_PlayerHealth* health = nullptr;
  CharacterController* cc = nullptr;
};

}  // namespace gh::test
