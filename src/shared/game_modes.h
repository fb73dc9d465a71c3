#pragma once
// The game's static modes: the player states that every input-reading component polls and that
// silence it while set, and what the player's hands hold. They are static because the game has
// one player at a time and a dozen readers across the folders; their owners write them
// (the inventory screen, the pause menu, the raycaster's examination, note and monitor, the
// hand-held items manager, the video camera) and reflect them under these names.

namespace gh::modes {

inline bool inventoryOpen = false;     // the inventory screen is open
inline bool GamePaused = false;        // the pause menu is up
inline bool ExaminingObject = false;   // the player examines an object
inline bool ReadingPaper = false;      // the player reads a paper note
inline bool UsingSecurityCam = false;  // the player looks through a security monitor
inline bool raycastingObj = false;     // the interaction ray has a target
inline bool canUse = true;             // the video camera's button is honoured

// What the hands are busy with, for the view (its zoom gives way to a gun and the camera).
enum HandsBusy : unsigned {
  kGunInHand = 1u << 0,  // a firegun or shotgun is out
  kAiming = 1u << 1,     // the item in hand aims
  kCameraUp = 1u << 2,   // the video camera is at the eyes
};
inline unsigned hands = 0;

inline bool HandsAre(HandsBusy bits) { return (hands & bits) != 0; }
inline void SetHands(HandsBusy bit, bool on) { hands = on ? (hands | bit) : (hands & ~static_cast<unsigned>(bit)); }

// True while the pause menu, the inventory screen, an examination, a note or a security
// monitor holds the player: the kit's items, the item keys and leaning read no input then.
inline bool PlayerInputHeld() {
  return GamePaused || inventoryOpen || ExaminingObject || ReadingPaper || UsingSecurityCam;
}

// Back to a game that runs: for a new scene and between tests.
inline void Reset() {
  inventoryOpen = GamePaused = ExaminingObject = ReadingPaper = UsingSecurityCam = raycastingObj = false;
  canUse = true;
  hands = 0;
}

}  // namespace gh::modes
