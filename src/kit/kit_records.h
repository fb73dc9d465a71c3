#pragma once
// Plain records of the kit's other world systems: the surface label the footsteps and impact
// marks read, and the zombie AI's snapshot of a body part.

#include <string_view>

#include "src/platform/engine.h"

namespace gh {

enum class MaterialTypeEnum {
  Plaster = 0, Metall = 1, Folliage = 2, Rock = 3, Wood = 4, Brick = 5, Concrete = 6, Dirt = 7, Glass = 8, Water = 9
};
template <>
struct EnumTraits<MaterialTypeEnum> {
  static const EnumInfo& Info();
};

// Labels a surface; it does nothing itself.
class MaterialType : public Component {
 public:
  MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;
  static void Reflect(ClassBuilder<MaterialType>& c);
};

// A body part's pose, kept to blend a ragdoll back into animation.
struct BodyPartSnapshot {
  static constexpr std::string_view kTypeName = "BodyPartSnapshot";
  Ref<Transform> transform;
  Vector3 position;
  Quaternion rotation;
  static void Reflect(StructBuilder<BodyPartSnapshot>& s);
};

}  // namespace gh
