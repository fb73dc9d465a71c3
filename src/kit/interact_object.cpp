/*
 * Highlights an object while the player's raycast rests on it, by swapping its material or
 * switching a light. Start finds the mesh and the raycast manager, and Update compares the
 * manager's current target with this object each frame before applying the chosen highlight.
 */
#include "src/kit/interact_object.h"

#include "src/kit/raycast_manager.h"

namespace gh {

const EnumInfo& EnumTraits<highlightingType>::Info() {
  static const EnumInfo info{"highlightingType", {{"None", 0}, {"Material", 1}, {"Light", 2}}};
  return info;
}

void ZUL_InteractObject::Reflect(ClassBuilder<ZUL_InteractObject>& c) {
  c.field<&ZUL_InteractObject::interactableType>("interactableType")
      .field<&ZUL_InteractObject::ItemName>("ItemName")
      .field<&ZUL_InteractObject::highlightType>("highlightType")
      .privateField<&ZUL_InteractObject::objectMesh>("objectMesh")
      .field<&ZUL_InteractObject::normalMaterial>("normalMaterial")
      .field<&ZUL_InteractObject::highlightedMaterial>("highlightedMaterial")
      .field<&ZUL_InteractObject::highlightingLight>("highlightingLight")
      .field<&ZUL_InteractObject::raycasted>("raycasted")
      .privateField<&ZUL_InteractObject::raycastManager>("raycastManager");
}

void ZUL_InteractObject::Start() {
  objectMesh = gameObject().GetComponent<MeshRenderer>();
  raycastManager = engine().FindObjectOfType<ZUL_RaycastManager>(true);
}

void ZUL_InteractObject::Update() {
  const ZUL_RaycastManager* ray = raycastManager.get();
  // Update only ever clears the flag; raising it is left to other code. Without a manager the
  // object is never highlighted.
  if (!ray || ray->raycastedObject.get() != this) raycasted = false;
  if (highlightType == highlightingType::Material) {
    // Swapped only on a change: a material copy carries its texture name.
    if (MeshRenderer* mesh = objectMesh.get(); mesh && raycasted != highlighted_) {
      mesh->material = raycasted ? highlightedMaterial : normalMaterial;
      highlighted_ = raycasted;
    }
  } else if (highlightType == highlightingType::Light) {
    // The light's own enabled state serves as the memory of what was applied, so highlighted_ is
    // needed for materials alone.
    if (Light* light = highlightingLight.get(); light && light->enabled() != raycasted) light->SetEnabled(raycasted);
  }
}

}  // namespace gh
