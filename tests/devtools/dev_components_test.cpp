// The small developer components: the singleton keeps its first copy across scenes and removes
// later ones; the save/load test round-trips the player's position through its XML file and
// refuses a damaged file without losing anything; the frame-time overlay, the texture overlay
// and the input probe draw and read what they should.

#include <filesystem>
#include <fstream>
#include <string>

#include "src/devtools/game_save_load.h"
#include "src/devtools/overlays.h"
#include "src/devtools/scene_singleton.h"
#include "src/platform/immediate.h"
#include "src/platform/ui.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Logged when a copy becomes the singleton, so counting it shows how many times that happened.
constexpr std::string_view kOnce = "This Will Get Called One Time Only, No Matter What Happens";

// Compares whole lines, so a longer line that merely contains the text is not counted.
int Count(const MemoryLog& log, std::string_view line) {
  int n = 0;
  for (const auto& l : log.lines) n += l.text == line;
  return n;
}

// --- SceneSingleton ---------------------------------------------------------------------------

using SceneSingletonTest = GameTest;

// Of three copies in one scene, the first wins. Second carries nothing else and goes as a whole
// object. The first pointer is used again after the scene change, which holds only because that
// object survives it.
TEST_F(SceneSingletonTest, FirstCopyStaysAcrossScenesAndLaterCopiesGo) {
  BuildScene(R"({"objects": [
    {"name": "First", "components": [{"type": "SceneSingleton"}]},
    {"name": "Second", "components": [{"type": "SceneSingleton"}]},
    {"name": "Shared", "components": [{"type": "SceneSingleton"}, {"type": "MouseMoveTest"}]}
  ]})");
  Frames(1);
  GameObject* first = engine->Find("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&SceneSingleton::Instance(*engine), first->GetComponent<SceneSingleton>());
  EXPECT_EQ(engine->Find("Second"), nullptr);
  // A later copy on an object that carries more takes only itself away.
  GameObject* shared = engine->Find("Shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetComponent<SceneSingleton>(), nullptr);
  EXPECT_NE(shared->GetComponent<MouseMoveTest>(), nullptr);
  EXPECT_EQ(Count(log, kOnce), 1);

  Load("MainMenu");
  // instance() merely reports the current copy and can be null, so it shows the survivor without
  // making a new one.
  EXPECT_EQ(SceneSingleton::instance(), first->GetComponent<SceneSingleton>());
  EXPECT_EQ(engine->Find("First"), first);
  EXPECT_EQ(Count(log, kOnce), 1);
}

// Asking for the instance creates an object named SceneSingleton when there is none. Once that
// object is destroyed the stored pointer must be cleared, or the next request would return a dead
// component.
TEST_F(SceneSingletonTest, InstanceIsMadeWhenThereIsNoneAndForgottenWhenItGoes) {
  auto& probe = Make("Probe").AddComponent<SceneSingletonGetTest>();
  probe.GetInstance();
  GameObject* made = engine->Find("SceneSingleton");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(SceneSingleton::instance(), made->GetComponent<SceneSingleton>());
  // The second request finds the existing copy, so the line count stays at one.
  probe.GetInstance();
  EXPECT_EQ(Count(log, kOnce), 1);

  // The destruction is checked after a frame has run, not straight after the call.
  engine->Destroy(*made);
  Frames(1);
  EXPECT_EQ(SceneSingleton::instance(), nullptr);
  probe.GetInstance();
  EXPECT_NE(engine->Find("SceneSingleton"), nullptr);
  // The count is per singleton made, not per process: the replacement logs the line a second time.
  EXPECT_EQ(Count(log, kOnce), 2);

  probe.GoToMainMenuButtonPressed();
  Frames(1);
  EXPECT_EQ(engine->activeScene(), "MainMenu");
}

// --- _GameSaveLoad ----------------------------------------------------------------------------

class SaveLoadTest : public GameTest {
 protected:
  // The saver is given its player before the first frame runs, so the component never runs a frame
  // without one.
  void SetUp() override {
    player = &Make("Player");
    saver = &Make("SaveLoad").AddComponent<GameSaveLoad>();
    saver->player = player;
    Frames(1);
  }
  // Binary mode keeps the bytes as they are on disk for exact comparison. A file that cannot be
  // opened reads as an empty string.
  std::string FileText() const {
    std::ifstream in(saver->filePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before a load follows.
  void WriteFile(std::string_view text) const { std::ofstream(saver->filePath(), std::ios::binary) << text; }

  GameObject* player = nullptr;
  GameSaveLoad* saver = nullptr;
};

// The name mixes markup characters, quotes and a non-ASCII letter, so it survives only if the
// writer escapes it and the reader undoes that.
TEST_F(SaveLoadTest, PositionAndNameGoThroughTheFileAndBack) {
  EXPECT_EQ(saver->filePath(), data.path() / "SaveData.xml");
  const Vector3 saved(1.1f, -2.5f, 1234.567f);
  player->transform().SetPosition(saved);
  saver->playerName = "Zoë <&> \"quoted\"";
  saver->SavePosition();
  EXPECT_TRUE(Logged("File written."));
  EXPECT_EQ(FileText(), saver->data);
  EXPECT_NE(saver->data.find("<UserData>"), std::string::npos);
  EXPECT_NE(saver->data.find("<x>1.1</x>"), std::string::npos);  // the shortest exact form
  // The save goes through a temporary file with the .new suffix, which must not remain after a
  // successful write.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "SaveData.xml.new"));

  // The player is moved and the held data cleared, so the values checked below can only come from
  // the file.
  player->transform().SetPosition({9, 9, 9});
  saver->myData = UserData{};
  saver->LoadPosition();
  EXPECT_TRUE(Logged("File Read"));
  EXPECT_EQ(player->transform().position(), saved);  // exact: every float reads back as written
  EXPECT_EQ(saver->VPosition, saved);
  EXPECT_EQ(saver->myData.iUser.name, "Zoë <&> \"quoted\"");
  EXPECT_TRUE(Logged("Zoë <&> \"quoted\""));
}

// Each bad text must give one error that names its reason, leave the player in place and leave the
// file untouched.
TEST_F(SaveLoadTest, DamagedFileIsRefusedAndNothingIsLost) {
  player->transform().SetPosition({1, 2, 3});
  saver->SavePosition();
  const UserData good = saver->myData;
  // The rows go from broken XML through a wrong root and missing elements to bad numbers. 1e99 is
  // refused because a float ends near 3.4e38, and nan is refused although number parsers often
  // accept it.
  const struct {
    const char* text;
    const char* reason;  // part of the error line
  } cases[] = {
      {"<UserData><_iUser><x>1</x><y>2", "SaveData.xml is not a save file"},
      {"not xml at all", "SaveData.xml is not a save file"},
      {"<Other><_iUser/></Other>", "not <UserData>"},
      {"<UserData/>", "no <_iUser>"},
      {"<UserData><_iUser><x>1</x><y>2</y></_iUser></UserData>", "no <z>"},
      {"<UserData><_iUser><x>one</x><y>2</y><z>3</z></_iUser></UserData>", "<x> is not a number"},
      {"<UserData><_iUser><x>1</x><y>nan</y><z>3</z></_iUser></UserData>", "<y> is not a number"},
      {"<UserData><_iUser><x>1</x><y>2</y><z>1e99</z></_iUser></UserData>", "<z> is not a number"},
  };
  for (const auto& c : cases) {
    WriteFile(c.text);
    player->transform().SetPosition({5, 5, 5});
    log.lines.clear();
    saver->LoadPosition();
    // Stops the test here when there is no error line, since the next check reads the first one.
    ASSERT_EQ(Errors().size(), 1u) << c.text;
    EXPECT_NE(Errors()[0].find(c.reason), std::string::npos) << Errors()[0];
    EXPECT_EQ(player->transform().position(), Vector3(5, 5, 5)) << c.text;
    EXPECT_EQ(saver->myData.iUser.x, good.iUser.x) << c.text;
    EXPECT_EQ(FileText(), c.text);  // the file is left for a look
  }
  // Something far too large to be a save is not read in at all.
  WriteFile(std::string(GameSaveLoad::kMaxFileBytes + 1, ' '));
  // The file is now one byte over the limit. The player still stands at (5, 5, 5) from the last
  // row, and the empty data afterwards shows that none of the text was kept.
  log.lines.clear();
  saver->LoadPosition();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("bytes"), std::string::npos) << Errors()[0];
  EXPECT_EQ(player->transform().position(), Vector3(5, 5, 5));
  EXPECT_TRUE(saver->data.empty());
}

// Neither an empty file nor a missing one counts as damage: the player stays put and no error is
// logged.
TEST_F(SaveLoadTest, EmptyOrMissingFileLeavesThePlayerWhereItIs) {
  player->transform().SetPosition({4, 0, 4});
  WriteFile("");
  saver->LoadPosition();
  std::filesystem::remove(saver->filePath());
  saver->LoadPosition();
  EXPECT_EQ(player->transform().position(), Vector3(4, 0, 4));
  EXPECT_TRUE(Errors().empty());
}

// A save that cannot write its temporary file must report one error and leave the previous save
// byte for byte as it was.
TEST_F(SaveLoadTest, FailedWriteSaysSoAndKeepsTheOldSave) {
  saver->SavePosition();
  const std::string old = FileText();
  // The folder cannot take the new file: a file stands where the temporary one would go.
  std::filesystem::create_directory(data.path() / "SaveData.xml.new");
  // The entry inside makes the directory non-empty, so a plain remove cannot clear the name
  // either.
  std::ofstream(data.path() / "SaveData.xml.new" / "x") << "x";
  // At a new position the save text would differ from the old one, so an overwrite would show in
  // the comparison.
  player->transform().SetPosition({7, 7, 7});
  log.lines.clear();
  saver->SavePosition();
  EXPECT_FALSE(Logged("File written."));
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(FileText(), old);
}

TEST_F(SaveLoadTest, ButtonsSaveAndLoadAndTheMessageNamesTheFolder) {
  ImmediateInterface& gui = *engine->services().immediate;
  Interface& ui = *engine->services().ui;
  // Gui positions count down from the top and pointer positions up from the bottom, hence the
  // flip: on a screen 720 high, guiY 90 becomes 630. The frames afterwards let the interface act
  // on the click.
  auto click = [&](float guiX, float guiY) {
    const Vector2 at(guiX, static_cast<float>(ui.screenHeight()) - guiY);
    ui.PointerDown(at);
    ui.PointerUp(at);
    Frames(2);
  };
  player->transform().SetPosition({3, 0, -3});
  click(60, 90);  // Save
  EXPECT_TRUE(Logged("File written."));
  // Moves the player away from the saved place, so only a working load can bring it back.
  player->transform().SetPosition({0, 0, 0});
  click(60, 110);  // Load
  EXPECT_EQ(player->transform().position(), Vector3(3, 0, -3));
  bool message = false;
  for (const GuiRecord& r : gui.records())
    message = message || (r.kind == GuiRecord::Kind::Label && r.text == "Loading from: " + data.path().string());
  EXPECT_TRUE(message);
}

// --- Overlays and the input probe ---------------------------------------------------------------

using OverlayTest = GameTest;

// Returns a pointer into the gui's own records, so fetch it again after running frames. Null means
// nothing of that kind was drawn.
const GuiRecord* FirstOf(const ImmediateInterface& gui, GuiRecord::Kind kind) {
  for (const GuiRecord& r : gui.records())
    if (r.kind == kind) return &r;
  return nullptr;
}

TEST_F(OverlayTest, FrameTimeIsSmoothedAndTheTextRefreshedAFewTimesASecond) {
  auto& fps = Make("Fps").AddComponent<FPSDisplay>();
  ImmediateInterface& gui = *engine->services().immediate;
  Frames(1, 0.02f);
  // The first frame is shown at its full value, 1 / 0.02 = 50 fps, and does not ease up from zero.
  EXPECT_EQ(fps.text(), "20.0 ms (50 fps)");
  const GuiRecord* label = FirstOf(gui, GuiRecord::Kind::Label);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "20.0 ms (50 fps)");
  // Two percent of the screen height in whole numbers: a height of 720 gives 14.
  EXPECT_EQ(label->fontSize, gui.screenHeight() * 2 / 100);
  EXPECT_EQ(label->color, Color(0, 0, 0.5f, 1));
  EXPECT_EQ(label->rect.width, static_cast<float>(gui.screenWidth()));

  // A change shows on the next refresh, not at once, and eases in over about ten frames.
  Frames(5, 0.01f);
  EXPECT_EQ(fps.text(), "20.0 ms (50 fps)");
  // Two seconds pass, long enough for a refresh and for the remaining difference to fall below the
  // one decimal shown.
  Frames(200, 0.01f);
  EXPECT_EQ(fps.text(), "10.0 ms (100 fps)");
  // Real time counts: a paused game still shows its frame rate.
  engine->time().timeScale = 0;
  // Scaled time stands still here, so the text can reach 40.0 ms only if the display reads
  // unscaled time.
  Frames(200, 0.04f);
  EXPECT_EQ(fps.text(), "40.0 ms (25 fps)");
}

// The texture is drawn anew each frame while show is set, so clearing the flag removes it from the
// next frame's records.
TEST_F(OverlayTest, TextureCoversTheScreenOnceStartedAndWhileShown) {
  auto& show = Make("Show").AddComponent<ShowTexture>();
  show.textureToShow.name = "Logo.png";
  ImmediateInterface& gui = *engine->services().immediate;
  Frames(1);
  const GuiRecord* tex = FirstOf(gui, GuiRecord::Kind::Texture);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->text, "Logo.png");
  EXPECT_EQ(tex->rect, (UiRect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())}));
  show.show = false;
  Frames(1);
  EXPECT_EQ(FirstOf(gui, GuiRecord::Kind::Texture), nullptr);
}

TEST_F(OverlayTest, MouseProbeCopiesTheLookAxes) {
  auto& probe = Make("Probe").AddComponent<MouseMoveTest>();
  engine->input().SetAxis("Mouse X", 0.5f);
  // A value beyond -1 shows that the probe copies the axis as it is, without clamping.
  engine->input().SetAxis("Mouse Y", -2);
  Frames(1);
  EXPECT_FLOAT_EQ(probe.MouseX, 0.5f);
  EXPECT_FLOAT_EQ(probe.MouseY, -2);
}

}  // namespace
}  // namespace gh::test
