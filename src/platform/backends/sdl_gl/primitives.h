#pragma once
// The primitive meshes, in object space with the engine's conventions: a 1-unit cube, a sphere
// of diameter 1, a capsule and a cylinder 2 high and 1 across, a 10x10 plane facing up and a
// 1x1 quad facing -Z (seen from a camera looking along +Z).

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/common/math.h"

namespace gh {

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// An unknown name gives an empty mesh.
MeshData MakePrimitive(std::string_view name);

}  // namespace gh
