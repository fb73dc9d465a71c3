// Where the game looks for its content: the folder asked for alone, else next to the
// executable, else the share folder beside its bin/, else the install prefix's.
#include "app/grinhouse/content_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace gh {
namespace {

namespace fs = std::filesystem;

class ContentDirTest : public ::testing::Test {
 protected:
  ContentDirTest() {
    root = fs::temp_directory_path() / ("gh-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix/bin");
  }
  ~ContentDirTest() override { fs::remove_all(root); }
  fs::path Content(const fs::path& at) {
    fs::create_directories(at / "scenes");
    return at;
  }
  fs::path root;
  fs::path exe() const { return root / "prefix/bin/grinhouse"; }
};

TEST_F(ContentDirTest, EachPlaceInTurn) {
  const fs::path besideExe = root / "prefix/bin/content";
  const fs::path share = root / "prefix/share/grinhouse/content";
  const fs::path prefix = root / "usr/share/grinhouse";
  ContentSearch s = FindContent({}, exe(), prefix);
  EXPECT_TRUE(s.found.empty());
  EXPECT_EQ(s.tried, (std::vector<fs::path>{besideExe, share, prefix / "content"}));
  EXPECT_NE(DescribeMissingContent(s).find("--content DIR"), std::string::npos);

  Content(prefix / "content");
  EXPECT_EQ(FindContent({}, exe(), prefix).found, prefix / "content");
  Content(share);
  EXPECT_EQ(FindContent({}, exe(), prefix).found, share) << "the copy installed with this executable first";
  Content(besideExe);
  EXPECT_EQ(FindContent({}, exe(), prefix).found, besideExe);
  // A folder without scenes is no content.
  fs::create_directories(root / "empty");
  ContentSearch given = FindContent(root / "empty", exe(), prefix);
  EXPECT_TRUE(given.found.empty()) << "a folder asked for is never replaced by another";
  EXPECT_EQ(given.tried, std::vector<fs::path>{root / "empty"});
  EXPECT_EQ(FindContent(Content(root / "mod"), exe(), prefix).found, root / "mod");
}

}  // namespace
}  // namespace gh
