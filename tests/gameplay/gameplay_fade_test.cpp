// The fading panel: fades by 1.5 per second of game time within 0..1; flags never clear.
#include "tests/gameplay/gameplay_fixture.h"

namespace gh::test {
namespace {

class FadeTest : public GameTest {
 public:
  CanvasGroup* group = nullptr;
  ZUL_UIFade* fade = nullptr;
  void SetUp() override {
    GameObject& panel = Make("Panel");
    group = &panel.AddComponent<CanvasGroup>();
    fade = &panel.AddComponent<ZUL_UIFade>();
    Frames(1);
  }
};

TEST_F(FadeTest, FadeInReachesFullOpacityInTwoThirdsOfASecondAndStays) {
  group->SetAlpha(0);
  fade->FadeIn();
  EXPECT_TRUE(fade->TextIn);
  EXPECT_FALSE(fade->TextOut);
  Frames(20);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
  Frames(20);
  EXPECT_NEAR(group->alpha(), 1, 1e-4f);
  Frames(60);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(fade->TextIn);  // never clears itself
}

TEST_F(FadeTest, FadeOutGoesDownToZeroAndStays) {
  fade->FadeOut();
  EXPECT_FALSE(fade->TextIn);
  EXPECT_TRUE(fade->TextOut);
  Frames(10);
  EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
  Frames(60);
  EXPECT_EQ(group->alpha(), 0);
}

TEST_F(FadeTest, BothFlagsHoldTheAlpha) {
  group->SetAlpha(0.5f);
  fade->TextIn = true;
  fade->TextOut = true;
  Frames(60);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5f);
}

// Held at either end too: at full opacity (a new group's alpha) the rise is clamped away, so
// the fall must not be applied alone.
class FadeHoldTest : public FadeTest, public ::testing::WithParamInterface<float> {};

TEST_P(FadeHoldTest, BothFlagsSetBySceneKeepTheAlphaExactly) {
  group->SetAlpha(GetParam());
  fade->TextIn = true;
  fade->TextOut = true;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_EQ(group->alpha(), GetParam()) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Alphas, FadeHoldTest, ::testing::Values(0.0f, 0.3f, 1.0f));

TEST_F(FadeTest, AlphaSetToZeroRestartsARunningFadeIn) {
  fade->FadeIn();
  Frames(60);
  group->SetAlpha(0);
  Frames(1);
  EXPECT_NEAR(group->alpha(), 0.025f, 1e-5f);
}

TEST_F(FadeTest, FadesInGameTime) {
  group->SetAlpha(0);
  fade->FadeIn();
  engine->time().timeScale = 0.01f;
  Frames(60);
  EXPECT_NEAR(group->alpha(), 0.015f, 1e-4f);
}

TEST_F(FadeTest, APanelWithoutACanvasGroupDoesNothing) {
  GameObject& bare = Make("Bare");
  auto& f = bare.AddComponent<ZUL_UIFade>();
  f.FadeIn();
  Frames(5);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gh::test
