// Every scene and template of the game's content builds with the game's classes and runs
// a second of frames without an error line.
#include <algorithm>
#include <filesystem>

#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class ContentTest : public GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ContentTest, SceneLoadsAndRuns) {
  Load(GetParam());
  Run(1.0f);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

std::vector<std::string> Scenes() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GH_CONTENT_DIR) / "scenes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string SceneName(const ::testing::TestParamInfo<std::string>& scene) { return scene.param; }

INSTANTIATE_TEST_SUITE_P(Content, ContentTest, ::testing::ValuesIn(Scenes()), SceneName);

}  // namespace
}  // namespace gh::test
