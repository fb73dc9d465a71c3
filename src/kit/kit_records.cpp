/*
 * Registers the surface enum, its component and the pose record for reflection; no game logic runs
 * here.
 */
#include "src/kit/kit_records.h"

namespace gh {

// Names and numbers are listed by hand and must stay in step with the enum; the table is built
// once, on first use.
const EnumInfo& EnumTraits<MaterialTypeEnum>::Info() {
  static const EnumInfo info{"MaterialTypeEnum",
                             {{"Plaster", 0}, {"Metall", 1}, {"Folliage", 2}, {"Rock", 3}, {"Wood", 4},
                              {"Brick", 5}, {"Concrete", 6}, {"Dirt", 7}, {"Glass", 8}, {"Water", 9}}};
  return info;
}

void MaterialType::Reflect(ClassBuilder<MaterialType>& c) {
  c.field<&MaterialType::TypeOfMaterial>("TypeOfMaterial");
}

void BodyPartSnapshot::Reflect(StructBuilder<BodyPartSnapshot>& s) {
  s.field<&BodyPartSnapshot::transform>("transform").field<&BodyPartSnapshot::position>("position")
      .field<&BodyPartSnapshot::rotation>("rotation");
}

}  // namespace gh
