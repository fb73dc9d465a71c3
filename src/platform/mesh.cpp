/*
 * Loads a triangle mesh from a JSON file in the content folder and checks it before handing it
 * over. The name is vetted first, then the text is read and parsed, then vertices and indices are
 * converted one by one into a local mesh. Each failure returns false with a message that names the
 * mesh.
 */
#include "src/platform/mesh.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "src/common/format.h"
#include "src/platform/json_file.h"

namespace gh {

bool LoadTriangleMesh(const std::filesystem::path& contentDir, std::string_view name, TriangleMesh& out,
                      std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "mesh " + QuoteForLog(name) + ": " + why;
    return false;
  };
  if (name.empty()) return fail("no file named");
  std::filesystem::path file(name);
  // An absolute name would replace contentDir in the join below. The ".." test is on plain text,
  // so a name such as "a..b.json" is refused too.
  if (file.has_root_path() || name.find("..") != std::string_view::npos) return fail("the name leaves the content folder");
  std::ifstream in(contentDir / file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  std::string why;
  if (!ParseJsonFile(text.str(), "mesh " + QuoteForLog(name), doc, &why)) {
    // Passed on without the prefix of fail, since the parser was already given the mesh name.
    if (error) *error = why;
    return false;
  }
  if (!doc.is_object()) return fail("is not a JSON object");
  auto v = doc.find("vertices");
  auto ix = doc.find("indices");
  if (v == doc.end() || !v->is_array() || v->size() % 3 != 0) return fail("\"vertices\" is not a list of x, y, z numbers");
  if (ix == doc.end() || !ix->is_array() || ix->size() % 3 != 0) return fail("\"indices\" is not a list of triangles");
  // Filled apart from `out`, which therefore keeps its old content on every failure.
  TriangleMesh mesh;
  mesh.vertices.reserve(v->size() / 3);
  for (std::size_t i = 0; i < v->size(); i += 3) {
    float xyz[3];
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& n = (*v)[i + k];
      auto bad = [&](const char* what) { return fail("vertices[" + std::to_string(i + k) + "]: a vertex coordinate is " + what); };
      if (!n.is_number()) return bad("not a number");
      xyz[k] = n.get<float>();
      // A number can be finite as a double and still overflow a float, such as 1e39.
      if (!std::isfinite(xyz[k])) return bad("not a finite float");
    }
    mesh.vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
  }
  mesh.indices.reserve(ix->size());
  for (const auto& i : *ix) {
    if (!i.is_number_integer()) return fail("an index is not an integer");
    auto n = i.get<std::int64_t>();
    // The range is tested in 64 bits, before the narrowing to int; with 8 vertices, 7 passes and 8
    // fails.
    if (n < 0 || n >= static_cast<std::int64_t>(mesh.vertices.size()))
      return fail("index " + std::to_string(n) + " is out of range");
    mesh.indices.push_back(static_cast<int>(n));
  }
  out = std::move(mesh);
  return true;
}

}  // namespace gh
