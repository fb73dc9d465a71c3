#pragma once
// The interaction raycaster on the player's view: one ray a frame finds the object aimed at,
// shows its name and the interaction panels, and turns "View" and "Interact" into the
// examination and the taking of items and backpacks. It owns three player states that the
// whole kit respects: examining an object, reading a paper note, using a security monitor.

#include <array>
#include <string>
#include <vector>

#include "src/kit/interact_object.h"
#include "src/kit/player_hold.h"
#include "src/frontend/term_cache.h"
#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_GUIReferences;
class ZUL_InventoryItem;
class ZUL_InventoryManager;
class ZUL_NormalDoor;
class ZUL_SecurityMonitor;
enum class SafeMode;
class ZUL_WeaponsManager;
class ZUL_UIFade;
class ZUL_ExamineRotation;
class CanvasGroup;
class Text;
class Image;

// The raycaster's clips, volumes and audio source.
struct RaycastManager_SFX {
  static constexpr std::string_view kTypeName = "RaycastManager_SFX";
  std::vector<ResourceRef> sfx_itemPickup;
  std::vector<ResourceRef> sfx_paperInteract;
  std::vector<ResourceRef> sfx_examinationReveal;
  ResourceRef sfx_inventoryFull;
  float sfx_itemPickupVolume = 0;
  float sfx_examinationRevealVolume = 0;
  Ref<AudioSource> sfx_audioSource;
  static void Reflect(StructBuilder<RaycastManager_SFX>& s);
};

// Door-dragging values and the locked-door clips.
struct DoorGrabClass {
  static constexpr std::string_view kTypeName = "DoorGrabClass";
  float DoorPickupRange = 2;
  float DoorThrow = 10;
  float DoorDistance = 2;
  float DoorMaxGrab = 3;
  std::vector<ResourceRef> Locked;
  static void Reflect(StructBuilder<DoorGrabClass>& s);
};

// The interaction ray of the latest frame and what it hit, kept as records so that the
// inspector and the scene files see them like the other fields.
struct InteractionRay {
  static constexpr std::string_view kTypeName = "InteractionRay";
  Vector3 origin;
  Vector3 direction;
  static void Reflect(StructBuilder<InteractionRay>& s);
};
struct InteractionHit {
  static constexpr std::string_view kTypeName = "InteractionHit";
  Ref<Collider> collider;  // none when the ray met nothing it counts
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  static void Reflect(StructBuilder<InteractionHit>& s);
};

class ZUL_RaycastManager : public Component {
 public:
  RaycastManager_SFX Sounds;
  float distance = 0;          // length of the interaction ray
  int layerMaskInteract = 0;   // layers it tests
  Color RayGizmoColor = Color::white();
  Ref<ZUL_InteractObject> raycastedObject;  // the current target, or none
  std::string raycastedObjectType;          // its kind's name, or empty
  DoorGrabClass DoorGrab;
  bool ShouldExamineBeforePickup = false;   // items can be taken only while examined
  bool ShouldUseImmediateAfterPickup = false;

  void GetPlayer();
  // End the examining, reading and monitor states (the inventory screen opening, the pause menu).
  void PutDownObject();
  void ClosePaper();
  void CloseCam();
  // The inventory had no room: the info line says so, with the inventory-full sound.
  void inventoryFull();
  // The inventory took the examined (or aimed) item: it leaves the world, unless the
  // inventory screen is open.
  void CompleteItemPickup();
  // A noise the clowns hear (a door worked, the generator, a crash): "Alert" to every clown,
  // each logged "Alerting Sounds".
  static void AlertAllDueToSound(Engine& engine);

  // The object under examination (the target when it started), or null.
  ZUL_InteractObject* examinedObject() const { return examined_.get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  static void Reflect(ClassBuilder<ZUL_RaycastManager>& c);

 private:
  template <class T>
  static T* OnObject(GameObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
  }
  // A component among the player's objects, inactive ones included.
  template <class T>
  static T* OnPlayer(const Ref<GameObject>& player) {
    GameObject* p = player.get();
    return p ? p->GetComponentInChildren<T>(true) : nullptr;
  }

  // A HUD panel found by name, faded by its ZUL_UIFade or, without one, shown by its group.
  struct Panel {
    Ref<ZUL_UIFade> fade;
    Ref<CanvasGroup> group;
    void Bind(GameObject* o);
    void Show(bool shown) const;
  };

  void Panels();
  bool Target();  // false when the target was cleared this frame
  void ClearTarget();
  void Dispatch(ZUL_InteractObject& target);
  enum class Furniture { None, NormalDoor, DraggableDoor, Drawer };  // furnitureRaycasted, as a value
  void Send(GameObject& target, MessageId message, const Value* arg = nullptr);
  void UseDoorKind(GameObject& object);
  void UseNormalDoor(ZUL_NormalDoor& door);  // while "Interact" is held on a hinged door
  void AnswerLocked(GameObject& target, SafeMode mode);
  void UseLamp(GameObject& object);
  void ReadClock(GameObject& object);
  void SetFurniture(Furniture f);
  void ReleaseHeldDoor();
  void OpenPaper();
  void OpenCam(ZUL_SecurityMonitor& monitor);
  void AllowZoomAgain();
  void ZoomOutForState();
  void ShowPanel(GameObject* panel, bool shown);
  void StartExamination(ZUL_InteractObject& target);
  void EndExamination(bool restore);
  void Take(ZUL_InteractObject& target);
  void TakeBackpack(ZUL_InteractObject& target);
  void Info(std::string text);
  std::string Translate(std::string_view term) const;
  void PlayRandom(const std::vector<ResourceRef>& clips, float volume);
  void SetNameLine(std::string_view text);
  void SetCrosshairColor(Color c);
  // Entering and leaving a state: the player's hold for it (movement, head bob, lean, stamina).
  void HoldStates(HoldReason reason, unsigned extra = 0);
  void RestoreStates(HoldReason reason);
  ZUL_ExamineRotation* ExamineRotation() const;
  Sequence RevealExamined(Ref<ZUL_InteractObject> target, float wait);

  Ref<GameObject> crosshair;
  InteractionHit hit;  // the latest hit
  Ref<GameObject> Player;
  Ref<GameObject> targetPaperNote;
  Ref<GameObject> ExamineObjectInfoGUI;   // "examineControls"
  Ref<GameObject> InteractInfoGui;        // "interactControl"
  Ref<GameObject> InventoryOnlyControls;  // "InventoryOnlyControls"
  bool ShowExaminingInfoGui = false;
  Ref<GameObject> ItemNameText;           // "itemName"
  bool FadeInteractInfoGUI = false;
  bool hasPeak = false, hasHBob = false;
  Ref<ZUL_WeaponsManager> weaponManager;
  bool examining = false;
  Ref<Light> examinationLight;
  Ref<Camera> playerCam;
  std::string furnitureRaycasted;
  Ref<ZUL_GUIReferences> GUIreferences;
  ResourceRef lockedDoor;
  float maxDistanceGrab = 0;
  InteractionRay playerAim;  // the latest interaction ray
  Ref<GameObject> objectHeld;
  bool isObjectHeld = false, tryPickupObject = false;

  Furniture furniture_ = Furniture::None;
  Ref<GameObject> readPanel_;             // the note panel being read
  Ref<ZUL_SecurityMonitor> monitor_;      // the monitor in use
  Ref<ZUL_InteractObject> examined_;  // the object under examination
  Ref<ZUL_InteractObject> taking_;    // the object whose pick-up the inventory completes
  Ref<ZUL_InventoryManager> inventory_;
  Ref<Text> nameLine_;
  CachedTerm nameTerm_;  // the name line's text in the current language
  Ref<AudioSource> audio_;
  Ref<CanvasGroup> crosshairGroup_;
  Ref<Image> crosshairImage_;
  Panel nameFade_, examineFade_, interactFade_, takeFade_;
  SequenceHandle reveal_;
  InputRig::Control viewButton_, interactButton_;
  // The messages it sends, interned when it wakes.
  struct Messages {
    MessageId examine = -1, restorePos = -1, performAction = -1, playAudioClip = -1, showTextInfo = -1;
    MessageId interactGenerator = -1, interactDropable = -1, switchOn = -1, switchOff = -1, restorePower = -1,
              interact = -1, playSound = -1, attiva = -1, zoomOut = -1;
  } messages_;
  std::array<RaycastHit, 8> hits_;  // the ray's hits, nearest first, reused every frame
};

}  // namespace gh
