// Stored keys: absent keys read their defaults; the run-time keys are built from their names.
#include "src/shared/prefs.h"

#include <gtest/gtest.h>

namespace gh::prefs {
namespace {

TEST(GameplayPrefs, AbsentKeysReadTheirDefaults) {
  auto store = MakeMemoryStore();
  EXPECT_EQ(DifficultyLevel.Read(*store), 0);
  EXPECT_EQ(FarSettings.Read(*store), 2);  // every reader treats an absent view distance as 2
  EXPECT_FALSE(FarSettings.Present(*store));
  EXPECT_EQ(MouseSensitivity.Read(*store), 0);
  EXPECT_EQ(NOLTSceneToLoadName.Read(*store), "");
  FarSettings.Write(*store, 0);
  EXPECT_EQ(FarSettings.Read(*store), 0);
  EXPECT_TRUE(FarSettings.Present(*store));
}

TEST(GameplayPrefs, RunTimeKeysShareTheFlatNameSpace) {
  auto store = MakeMemoryStore();
  EXPECT_EQ(SkipCount("GameFail").key, "GameFailSkipCount");
  EXPECT_EQ(SkipCount("GameComplete").key, "GameCompleteSkipCount");
  RatingEvent("GameStart").Write(*store, 3);
  EXPECT_EQ(rating::GameStart.Read(*store), 3);  // the same key by either route
  EXPECT_EQ(SkipCount("GameStart").Read(*store), 0);
}

}  // namespace
}  // namespace gh::prefs
