// The screenshot camera: image numbering kept in the store and continued, never overwriting an
// image; the size factor handed to the renderer; image sequences paced by game time; a capture
// that cannot happen reported once; the free camera's flying, turning and zoom.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/devtools/screen_shot_script.h"
#include "src/platform/application.h"
#include "src/platform/render.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Writes a small file for every capture and remembers what it was asked.
class FakeRenderer : public Renderer {
 public:
  std::string CaptureScreenshot(const std::string& path, int superSize) override {
    if (!error.empty()) return error;
    paths.push_back(path);
    factors.push_back(superSize);
    std::ofstream(path) << "png";
    return {};
  }
  std::vector<std::string> paths;
  std::vector<int> factors;
  std::string error;
};

class ScreenShotTest : public GameTest {
 protected:
  void SetUp() override {
    engine->services().renderer = &renderer;
    camera = &Make("ShotCamera").AddComponent<ScreenShotScript>();
  }
  void TearDown() override { engine->services().renderer = nullptr; }

  void Tap(std::string_view key) {
    engine->input().TapKey(key);
    Frames(2);  // down, then up: the camera acts on the release
  }
  std::string Image(int n) const { return (data.path() / ("Image " + std::to_string(n) + ".png")).string(); }

  FakeRenderer renderer;
  ScreenShotScript* camera = nullptr;
};

TEST_F(ScreenShotTest, NumberingGoesOnFromTheStoreAndNeverOverwrites) {
  store->SetInt("ImageName", 7);
  Frames(1);  // Start reads the stored number
  Take();
  Tap("f");
  ASSERT_EQ(renderer.paths, std::vector<std::string>{Image(8)});
  EXPECT_EQ(store->GetInt("ImageName"), 8);
  EXPECT_EQ(camera->lastImage(), Image(8));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Taking Screen Shot", "Capturing Screen Shot", "Done Screen Shot Capture",
                                              "Out of Screen Shot"}));

  // A new camera (a new run) carries on from the stored number; a number whose file is
  // already there is passed over.
  engine->Destroy(camera->gameObject());
  std::ofstream(Image(9)) << "older picture";
  std::ofstream(Image(10)) << "older picture";
  auto& next = Make("Another").AddComponent<ScreenShotScript>();
  Frames(1);
  next.TakeScreenShot();
  EXPECT_EQ(renderer.paths.back(), Image(11));
  EXPECT_EQ(store->GetInt("ImageName"), 11);
  std::ifstream older(Image(9));
  std::string kept((std::istreambuf_iterator<char>(older)), {});
  EXPECT_EQ(kept, "older picture");
}

TEST_F(ScreenShotTest, PrefixStaysInsideTheDataFolder) {
  Frames(1);
  camera->ImagePrefix = "../shots/x\\";
  camera->TakeScreenShot();
  ASSERT_EQ(renderer.paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(renderer.paths[0]).parent_path(), data.path());
  EXPECT_EQ(std::filesystem::path(renderer.paths[0]).filename(), ".._shots_x_1.png");
}

TEST_F(ScreenShotTest, SizeFactorIsHandedToTheRendererWithinItsRange) {
  Frames(1);
  const struct {
    int asked, drawn;
  } cases[] = {{4, 4}, {1, 1}, {8, 8}, {0, 1}, {-3, 1}, {20, 8}};
  for (const auto& c : cases) {
    camera->resolutionX = c.asked;
    camera->TakeScreenShot();
    EXPECT_EQ(renderer.factors.back(), c.drawn) << c.asked;
  }
}

TEST_F(ScreenShotTest, WithoutAFrameToCaptureItSaysSoOnceAndKeepsTheNumber) {
  renderer.error = "no window to capture: run without --headless";
  store->SetInt("ImageName", 3);
  Frames(1);
  Tap("f");
  Tap("f");
  EXPECT_EQ(store->GetInt("ImageName"), 3);
  EXPECT_FALSE(Logged("Done Screen Shot Capture"));
  int warnings = 0;
  for (const auto& l : log.lines) warnings += l.text == "Screenshot not taken: " + renderer.error;
  EXPECT_EQ(warnings, 1);
  // No renderer at all is the same story, and the camera still runs.
  engine->services().renderer = nullptr;
  camera->TakeScreenShot();
  Frames(2);
  EXPECT_EQ(store->GetInt("ImageName"), 3);
}

TEST_F(ScreenShotTest, FKeyTakesOneImagePerReleaseWhateverThePhysicsSteps) {
  Frames(1);
  // Long frames run several physics steps each; short ones none.
  for (float frame : {0.1f, 0.005f}) {
    const std::size_t before = renderer.paths.size();
    engine->input().TapKey("f");
    Frames(2, frame);
    EXPECT_EQ(renderer.paths.size(), before + 1) << frame;
  }
}

TEST_F(ScreenShotTest, SequenceIsPacedByGameTimeAndTheGameKeepsRunning) {
  // One image every 0.125 s of game time, frames of 3/64 s: images fall between frames, so
  // the time past each period must carry over for the rate to hold.
  camera->VideoRecordingFPS = 8;
  constexpr float kStep = 3.0f / 64;
  Frames(1, kStep);
  engine->input().TapKey("i");
  Frames(2, kStep);
  ASSERT_TRUE(camera->TakingScreenShots);
  const std::size_t start = renderer.paths.size();
  Frames(62, kStep);  // with the first frame 189/64 s: the 24th image is due on the next frame
  EXPECT_EQ(renderer.paths.size() - start, 23u);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);

  // At half speed the same real time is half the game time: half the images.
  engine->time().timeScale = 0.5f;
  const std::size_t half = renderer.paths.size();
  Frames(64, kStep);  // 5/64 left over, then 96/64 s of game time
  EXPECT_EQ(renderer.paths.size() - half, 12u);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.5f);

  // O stops the sequence.
  engine->input().TapKey("o");
  Frames(2, kStep);
  EXPECT_FALSE(camera->TakingScreenShots);
  const std::size_t stopped = renderer.paths.size();
  Frames(64, kStep);
  EXPECT_EQ(renderer.paths.size(), stopped);
  // Numbers ran on without a gap.
  EXPECT_EQ(store->GetInt("ImageName"), static_cast<int>(stopped));
}

TEST_F(ScreenShotTest, PauseStopsTimeAndGivesBackTheScaleItFound) {
  Frames(1);
  engine->time().timeScale = 0.5f;
  Tap("i");
  Tap("p");
  EXPECT_EQ(engine->time().timeScale, 0);
  EXPECT_TRUE(Logged("Pause"));
  const std::size_t before = renderer.paths.size();
  Frames(60);  // paused: no game time, no images
  EXPECT_EQ(renderer.paths.size(), before);
  Tap("p");
  EXPECT_TRUE(Logged("Resume"));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.5f);

  // A camera removed while it holds the game paused lets it go.
  Tap("p");
  ASSERT_EQ(engine->time().timeScale, 0);
  engine->Destroy(camera->gameObject());
  Frames(1);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.5f);
}

TEST_F(ScreenShotTest, PointerIsHeldWhileAskedForEvenWhenPausedAndLetGoAfter) {
  Application& app = services->application();
  camera->LockCurser = true;
  Frames(1);
  EXPECT_TRUE(app.pointerLocked());
  Tap("p");  // no physics steps from here on
  camera->LockCurser = false;
  Frames(1);
  EXPECT_FALSE(app.pointerLocked());
  camera->LockCurser = true;
  Frames(1);
  engine->Destroy(camera->gameObject());
  Frames(1);
  EXPECT_FALSE(app.pointerLocked());
}

class FreeCameraTest : public ScreenShotTest {
 protected:
  void SetUp() override {
    ScreenShotTest::SetUp();
    camera->AllowMovement = true;
    Frames(1);
  }
  Vector3 At() const { return camera->transform().position(); }
};

TEST_F(FreeCameraTest, WheelMovesAlongForwardByWhatTheZoomChanged) {
  camera->transform().SetLocalEulerAngles({0, 90, 0});  // forward is +X
  engine->input().SetAxis("Mouse ScrollWheel", 1);
  Frames(1);
  engine->input().SetAxis("Mouse ScrollWheel", 0);
  Frames(1);
  EXPECT_NEAR(At().x, 10, 1e-4);
  EXPECT_FLOAT_EQ(camera->ZoomAmount, 1);
  EXPECT_TRUE(Logged("Zoom Value 1"));

  // Against the limit the amount stops, and the camera with it.
  camera->MaxZoom = 2;
  for (float s : {1.5f, 1.5f, 1.5f}) {
    engine->input().SetAxis("Mouse ScrollWheel", s);
    Frames(1);
  }
  engine->input().SetAxis("Mouse ScrollWheel", 0);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->ZoomAmount, 2);
  EXPECT_NEAR(At().x, 20, 1e-3);
  engine->input().SetAxis("Mouse ScrollWheel", -5);
  Frames(1);
  engine->input().SetAxis("Mouse ScrollWheel", 0);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->ZoomAmount, -2);
  EXPECT_NEAR(At().x, -20, 1e-3);
}

TEST_F(FreeCameraTest, PitchStopsAtTheLimitsAndYawFollowsTheAxesSetting) {
  const struct {
    RotationAxes axes;
    float mouseY;
    float pitch, yaw;  // local angles after one frame of Mouse X 2 (30 degrees of yaw)
  } cases[] = {
      {RotationAxes::MouseXAndY, 10, 300, 30},   // 150 degrees asked, 60 up taken
      {RotationAxes::MouseXAndY, -10, 60, 30},
      {RotationAxes::MouseY, 1, 345, 0},
      {RotationAxes::MouseX, 10, 0, 30},
  };
  for (const auto& c : cases) {
    auto& cam = Make("Case").AddComponent<ScreenShotScript>();
    cam.AllowMovement = true;
    cam.axes = c.axes;
    camera->AllowMovement = false;
    engine->input().SetAxis("Mouse X", 2);
    engine->input().SetAxis("Mouse Y", c.mouseY);
    Frames(1);
    engine->input().SetAxis("Mouse X", 0);
    engine->input().SetAxis("Mouse Y", 0);
    const Vector3 e = cam.transform().localEulerAngles();
    EXPECT_NEAR(e.x, c.pitch, 1e-3) << static_cast<int>(c.axes);
    EXPECT_NEAR(e.y, c.yaw, 1e-3) << static_cast<int>(c.axes);
    engine->Destroy(cam.gameObject());
    Frames(1);
  }
}

TEST_F(FreeCameraTest, KeysFlyAlongTheCameraAxesEvenWhilePaused) {
  engine->input().SetKey("w", true);
  engine->input().SetKey("d", true);
  Frames(30);  // half a second at 20 units a second
  engine->time().timeScale = 0;
  Frames(30);
  engine->input().SetKey("w", false);
  engine->input().SetKey("d", false);
  Frames(1);
  EXPECT_NEAR(At().z, 20, 0.5);
  EXPECT_NEAR(At().x, 20, 0.5);
}

}  // namespace
}  // namespace gh::test
