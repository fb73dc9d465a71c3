#pragma once
// The marker of an interactable world object: its kind selects what the raycaster's buttons
// do, and it highlights itself while aimed at.

#include <string>

#include "src/kit/item_types.h"
#include "src/platform/engine.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_RaycastManager;

enum class highlightingType { None = 0, Material = 1, Light = 2 };
template <>
struct EnumTraits<highlightingType> {
  static const EnumInfo& Info();
};

class ZUL_InteractObject : public Component {
 public:
  interactType interactableType = interactType::Key;
  std::string ItemName;  // name line of an object without an inventory item
  highlightingType highlightType = highlightingType::None;
  Material normalMaterial, highlightedMaterial;
  Ref<Light> highlightingLight;
  bool raycasted = false;  // the object is the current target

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_InteractObject>& c);

 private:
  Ref<MeshRenderer> objectMesh;
  Ref<ZUL_RaycastManager> raycastManager;
  bool highlighted_ = false;  // the material on the mesh is the highlighted one
};

}  // namespace gh
