#pragma once
// Triangle meshes kept as content: JSON files below content/ of the form
//   {"vertices": [x, y, z, x, y, z, ...], "indices": [i, j, k, ...]}
// (three indices per triangle), read by mesh colliders and mesh renderers alike.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/math.h"

namespace gh {

struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};

// Reads `name` (a path below `contentDir`, never outside it). False with *error set, naming the
// mesh, when the file cannot be read or is not such a mesh (indices out of range, a count that
// is not a multiple of three, coordinates that are not finite floats).
bool LoadTriangleMesh(const std::filesystem::path& contentDir, std::string_view name, TriangleMesh& out,
                      std::string* error);

}  // namespace gh
