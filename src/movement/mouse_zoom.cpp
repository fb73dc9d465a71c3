#include "src/movement/mouse_zoom.h"

#include "src/platform/render.h"
#include "src/shared/game_modes.h"

namespace gh {

void ZUL_MouseZoom::Reflect(ClassBuilder<ZUL_MouseZoom>& c) {
  using Z = ZUL_MouseZoom;
  c.field<&Z::normal>("normal")
      .field<&Z::zoom>("zoom")
      .field<&Z::smooth>("smooth")
      .field<&Z::isZoomed>("isZoomed")
      .field<&Z::canZoom>("canZoom")
      .privateField<&Z::main_camera>("main_camera")
      .privateField<&Z::weapon_camera>("weapon_camera")
      .method<&Z::ZoomOut>("ZoomOut")
      .method<&Z::WeaponAimIn>("WeaponAimIn")
      .method<&Z::WeaponAimOut>("WeaponAimOut")
      .method<&Z::GetPlayer>("GetPlayer");
}

namespace {
// The object named `name` in `root`'s tree (inactive included), depth first.
GameObject* FindInTree(GameObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (GameObject* child : root.children())
    if (GameObject* found = FindInTree(*child, name)) return found;
  return nullptr;
}

// The camera of the object named `name`: the player's own first, then the scene's.
Camera* FindCamera(Engine& engine, GameObject& root, std::string_view name) {
  GameObject* o = FindInTree(root, name);
  if (!o) o = engine.Find(name);
  return o ? o->GetComponent<Camera>() : nullptr;
}
}  // namespace

void ZUL_MouseZoom::OnEnable() { Bind(); }
void ZUL_MouseZoom::Start() { Bind(); }
void ZUL_MouseZoom::GetPlayer() { Bind(); }

void ZUL_MouseZoom::Bind() {
  GameObject& root = transform().root().gameObject();
  main_camera = FindCamera(engine(), root, "Camera");
  weapon_camera = FindCamera(engine(), root, "WeaponsCamera");
  InputRig& input = engine().input();
  scroll_ = input.Axis("Mouse ScrollWheel");
  eyeZoom_ = input.Button("EyeZoom");
}

void ZUL_MouseZoom::Update() {
  const InputRig& input = engine().input();
  const float s = input.GetAxis(scroll_);
  // The zoom this frame's input asks for: 1 in, 0 out, -1 no change. The pause menu's
  // pointer and wheel belong to the menu.
  int wanted = -1;
  if (modes::GamePaused) wanted = -1;
  else if (s > 0) wanted = 1;
  else if (s < 0) wanted = 0;
  else if (input.GetButtonDown(eyeZoom_)) wanted = isZoomed ? 0 : 1;

  bool apply = true;
  if (!modes::ExaminingObject) {
    // The digital camera zooms on its own while it is up; a gun in hand has the zoom for aiming.
    if (modes::HandsAre(modes::kCameraUp)) return;
    apply = canZoom && !modes::HandsAre(modes::HandsBusy(modes::kGunInHand | modes::kAiming));
  }
  if (apply && wanted >= 0) isZoomed = wanted == 1;

  const float target = isZoomed ? zoom : normal;
  const float t = smooth * engine().time().deltaTime();
  if (Camera* c = main_camera.get()) c->fieldOfView = mathf::Lerp(c->fieldOfView, target, t);
  if (Camera* c = weapon_camera.get()) c->fieldOfView = mathf::Lerp(c->fieldOfView, target, t);
}

}  // namespace gh
