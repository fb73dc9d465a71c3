// Feeds arbitrary bytes to the triangle-mesh reader: no input may crash, and a mesh it accepts
// has whole triangles of in-range indices and finite vertices, as the colliders and renderers
// index it without checks.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_files.h"
#include "src/platform/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& content = gh::fuzz::ProcessFolder("mesh_fuzz");
  gh::fuzz::WriteFile(content / "meshes" / "fuzz.json", data, size);
  gh::TriangleMesh mesh;
  std::string error;
  if (!gh::LoadTriangleMesh(content, "meshes/fuzz.json", mesh, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (mesh.indices.size() % 3 != 0) __builtin_trap();
  for (int i : mesh.indices)
    if (i < 0 || static_cast<std::size_t>(i) >= mesh.vertices.size()) __builtin_trap();
  for (const gh::Vector3& v : mesh.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) __builtin_trap();
  // A name leading out of the content folder is refused whatever the file holds.
  if (gh::LoadTriangleMesh(content / "meshes", "../meshes/fuzz.json", mesh, &error)) __builtin_trap();
  return 0;
}
