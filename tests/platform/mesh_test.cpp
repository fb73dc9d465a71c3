// Triangle meshes read from content: a good file, and the ways a file can be wrong.

#include <gtest/gtest.h>

#include <fstream>

#include "src/platform/mesh.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Writes small JSON files into a temporary folder, loads them with LoadTriangleMesh and checks the
// mesh or the error text that comes back. The good file shows nine numbers grouped into three
// vertices. The bad ones run from a table through one file name, followed by a path that climbs
// out of the folder and a name with no file behind it.
TEST(TriangleMeshFile, ReadsVerticesAndTriangles) {
  TempDir dir;
  std::ofstream(dir.path() / "tri.json") << R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2]})";
  TriangleMesh mesh;
  std::string error;
  ASSERT_TRUE(LoadTriangleMesh(dir.path(), "tri.json", mesh, &error)) << error;
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(mesh.vertices[1], Vector3(1, 0, 0));
}

TEST(TriangleMeshFile, BadFilesAreErrorsNamingTheMesh) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Three vertices allow indices 0 to 2, so 3 is the first one too high. 1e300 parses as a double
  // but exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {"[1, 2]", "is not a JSON object"},
      {R"({"vertices": [0,0], "indices": []})", "\"vertices\""},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1]})", "\"indices\""},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]})", "index 3 is out of range"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,"x"], "indices": [0,1,2]})", "not a number"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,1e300], "indices": [0,1,2]})", "not a finite float"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,-1]})", "out of range"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load; reopening truncates what the previous row wrote.
    std::ofstream(dir.path() / "bad.json") << c.text;
    TriangleMesh mesh;
    std::string error;
    EXPECT_FALSE(LoadTriangleMesh(dir.path(), "bad.json", mesh, &error));
    EXPECT_NE(error.find("mesh 'bad.json'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  TriangleMesh mesh;
  std::string error;
  EXPECT_FALSE(LoadTriangleMesh(dir.path(), "../outside.json", mesh, &error));
  EXPECT_NE(error.find("leaves the content folder"), std::string::npos) << error;
  EXPECT_FALSE(LoadTriangleMesh(dir.path(), "missing.json", mesh, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace gh::test
