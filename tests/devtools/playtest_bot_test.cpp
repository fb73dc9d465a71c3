// The playtest bot in the house, clown off: it takes the flashlight, walks out of the bedroom
// through its closed door, keys the storage code and walks in, fails at doors it cannot open,
// refuses what it cannot do and waits for goals that are not there yet.

#include <string>
#include <vector>

#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/devtools/playtest_bot.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/keypad.h"
#include "src/kit/normal_door.h"
#include "src/kit/playable_audio.h"
#include "src/platform/physics.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class PlaytestBotTest : public GameTest {
 protected:
  void SetUp() override {
    Load("Gameplay");
    Frames(30);
    Get<ScaryClownAI>("ClownEnemy").SetEnabled(false);
    Get<RayofSight>("ClownEnemy").SetEnabled(false);
    player = engine->Find("Player");
    ASSERT_NE(player, nullptr);
    bot = &player->AddComponent<PlaytestBot>();
    Take();
  }

  // An empty object to walk to, placed on the floor.
  GameObject& Spot(std::string name, Vector3 at) {
    GameObject& o = Make(std::move(name));
    o.transform().SetPosition(at);
    return o;
  }

  // Runs frames until the bot has nothing left to do, at most `limit` seconds; the seconds it took.
  float RunBot(float limit = 60, float frame = kFrame) {
    float t = 0;
    for (; t < limit && bot->Busy; t += frame) engine->Frame(frame);
    return t;
  }

  // The bot's own log lines since the last look.
  std::vector<std::string> BotLines() {
    std::vector<std::string> lines = Take();
    std::erase_if(lines, [](const std::string& l) { return !l.starts_with("Bot: "); });
    return lines;
  }

  // Nothing of the player's controls is left held by the bot.
  void ExpectHandsOff() {
    Frames(2);
    InputRig& input = engine->input();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) EXPECT_EQ(input.GetAxis(axis), 0) << axis;
    for (const char* button : {"Interact", "View"}) EXPECT_FALSE(input.GetButton(button)) << button;
  }

  float FlatDistance(const GameObject& o, Vector3 p) const {
    Vector3 d = o.transform().position() - p;
    d.y = 0;
    return d.magnitude();
  }

  GameObject* player = nullptr;
  PlaytestBot* bot = nullptr;
};

TEST_F(PlaytestBotTest, TakesTheFlashlightOffTheNightstand) {
  ASSERT_TRUE(bot->Do("Item_Flashlight", "Take"));
  EXPECT_TRUE(bot->Busy);
  const float took = RunBot();
  EXPECT_EQ(bot->Failure, "");
  EXPECT_EQ(bot->StepsDone, 1);
  EXPECT_EQ(BotLines(), std::vector<std::string>{"Bot: Take Item_Flashlight done"});
  // Examined first (the raycaster asks for it) and held until its name showed.
  EXPECT_GT(took, 1.5f);
  EXPECT_LT(took, 10);
  EXPECT_EQ(engine->Find("Item_Flashlight"), nullptr);
  auto* inventory = engine->FindObjectOfType<ZUL_InventoryManager>();
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(inventory->lootSlots[0]->itemName, "FLASHLIGHT");
  EXPECT_FALSE(modes::ExaminingObject);
  ExpectHandsOff();
}

// The bot's turns follow the player's own look settings: four times the first-run sensitivity
// turns four times as far per unit, and the bot still aims true.
TEST_F(PlaytestBotTest, AimsTrueAtAnyLookSensitivity) {
  prefs::MouseSensitivity.Write(*store, 1.0f);
  engine->Broadcast("ApplyLookSensitivity");
  ASSERT_TRUE(bot->Do("Item_Flashlight", "Take"));
  RunBot();
  EXPECT_EQ(bot->Failure, "");
  EXPECT_EQ(engine->Find("Item_Flashlight"), nullptr);
}

class PlaytestBotFrames : public PlaytestBotTest, public ::testing::WithParamInterface<int> {};

// At any frame rate: the turns are worked out from what is left to turn each frame.
TEST_P(PlaytestBotFrames, OpensTheClosedBedroomDoorOnItsWayToTheHallway) {
  const Vector3 hallway{0, 0, -1};
  Spot("HallSpot", hallway);
  auto& door = Get<ZUL_NormalDoor>("House/Doors/Door_BedHall");
  ASSERT_FALSE(door.isOpen);
  ASSERT_TRUE(bot->Do("HallSpot", "Reach"));
  RunBot(60, 1.0f / static_cast<float>(GetParam()));
  EXPECT_EQ(bot->Failure, "");
  EXPECT_EQ(BotLines(), std::vector<std::string>{"Bot: Reach HallSpot done"});
  EXPECT_TRUE(door.isOpen);
  EXPECT_LE(FlatDistance(*player, hallway), 0.6f);
  // Opened with Interact, as a player does: the clowns heard the door.
  EXPECT_TRUE(Logged("Alerting Sounds"));
  ExpectHandsOff();
}

INSTANTIATE_TEST_SUITE_P(PerSecond, PlaytestBotFrames, ::testing::Values(30, 60, 144));

struct KeypadCase {
  const char* what;
  const char* code;
  const char* failure;
  int stepsDone;
};

class PlaytestBotKeypad : public PlaytestBotTest, public ::testing::WithParamInterface<KeypadCase> {};

// The code keyed, then into the storage behind the keypad's door; a wrong code stops there.
TEST_P(PlaytestBotKeypad, KeysTheCodeAndWalksIntoTheStorage) {
  const KeypadCase& c = GetParam();
  const Vector3 storage{4.5f, 0, -3.5f};
  Spot("StorageSpot", storage);
  auto& keypad = Get<ZUL_KeypadManager>("Keypad");
  auto& door = Get<ZUL_NormalDoor>("House/Doors/Door_StoHall");
  ASSERT_EQ(keypad.validCode, "52813");
  ASSERT_TRUE(bot->Type("Keypad", c.code));
  ASSERT_TRUE(bot->Do("StorageSpot", "Reach"));
  RunBot(90);
  EXPECT_EQ(bot->Failure, c.failure);
  EXPECT_EQ(bot->StepsDone, c.stepsDone);
  EXPECT_EQ(keypad.typed(), c.code);  // every digit went in, pressed on its key
  const bool right = std::string(c.failure).empty();
  EXPECT_EQ(door.TypeOfSafe, right ? SafeMode::Open : SafeMode::Locked);
  EXPECT_EQ(door.isOpen, right);
  if (right) {
    EXPECT_LE(FlatDistance(*player, storage), 0.6f);
    EXPECT_TRUE(Logged("Bot: Type Keypad done"));
    EXPECT_TRUE(Logged("Bot: Reach StorageSpot done"));
  } else {
    EXPECT_TRUE(Logged("Bot: Type Keypad failed: wrong code"));
    EXPECT_FALSE(Logged("Bot: Reach StorageSpot done"));  // the rest of the queue was dropped
  }
  ExpectHandsOff();
}

INSTANTIATE_TEST_SUITE_P(Codes, PlaytestBotKeypad,
                         ::testing::Values(KeypadCase{"right", "52813", "", 2},
                                           KeypadCase{"wrong", "52814", "wrong code", 0}),
                         [](const ::testing::TestParamInfo<KeypadCase>& p) { return std::string(p.param.what); });

struct DoorCase {
  const char* what;
  bool fromHallway;  // else from the bedroom, where the player starts
  const char* goal;  // a spot made at `at`, or a door of the house
  Vector3 at;
  const char* action;
  const char* failure;
};

class PlaytestBotDoors : public PlaytestBotTest, public ::testing::WithParamInterface<DoorCase> {};

// Doors a player cannot open stop the step where the player finds them.
TEST_P(PlaytestBotDoors, FailsAtADoorThatDoesNotOpen) {
  const DoorCase& c = GetParam();
  if (c.fromHallway) {
    player->transform().SetPosition({0, 0.05f, 2});
    engine->Teleported(*player);
    Frames(2);
  }
  if (std::string(c.action) == "Reach") Spot(c.goal, c.at);
  ASSERT_TRUE(bot->Do(c.goal, c.action));
  ASSERT_TRUE(bot->Do("Item_Flashlight", "Take"));
  RunBot(90);
  EXPECT_EQ(bot->Failure, c.failure);
  EXPECT_EQ(bot->StepsDone, 0);
  EXPECT_TRUE(Logged(std::string("Bot: ") + c.action + " " + c.goal + " failed: " + c.failure));
  EXPECT_NE(engine->Find("Item_Flashlight"), nullptr);  // the queued take was dropped
  EXPECT_FALSE(bot->Busy);
  ExpectHandsOff();
}

INSTANTIATE_TEST_SUITE_P(
    Doors, PlaytestBotDoors,
    ::testing::Values(
        DoorCase{"LockedMainDoorOnTheWayToTheYard", true, "YardSpot", {0, 0, 14.5f}, "Reach", "blocked by MainDoor"},
        // The shortest way out of the bedroom to the yard is through the kitchen, behind boards.
        DoorCase{"BarricadedDoorOnTheWayToTheYard", false, "YardSpot", {0, 0, 14.5f}, "Reach",
                 "blocked by Door_BedKit"},
        DoorCase{"OpeningTheLockedMainDoor", true, "MainDoor", {}, "Open", "locked"},
        // A small lid on the train, locked until its engine is taken.
        DoorCase{"OpeningTheLockedTrainHatch", true, "TrainHatch", {}, "Open", "locked"}),
    [](const ::testing::TestParamInfo<DoorCase>& p) { return std::string(p.param.what); });

TEST_F(PlaytestBotTest, OpensADoorItIsSentTo) {
  auto& door = Get<ZUL_NormalDoor>("House/Doors/Door_BedHall");
  ASSERT_TRUE(bot->Do("Door_BedHall", "Open"));
  RunBot();
  EXPECT_EQ(bot->Failure, "");
  EXPECT_TRUE(door.isOpen);
  EXPECT_FALSE(door.performing);
  // Asked again, it stands open already.
  ASSERT_TRUE(bot->Do("Door_BedHall", "Open"));
  Frames(2);
  EXPECT_FALSE(bot->Busy);
  EXPECT_TRUE(door.isOpen);
  EXPECT_EQ(bot->StepsDone, 2);
}

// A queue that goes through the living room: the radio switched on, the train's engine taken
// in the kitchen (which unlocks the hatch) and the hatch opened.
TEST_F(PlaytestBotTest, WorksAQueueOfStepsAcrossTheHouse) {
  Spot("HallSpot", {0, 0, 2});
  for (const auto& [goal, action] : {std::pair{"HallSpot", "Reach"}, {"Radio", "Use"}, {"TRAIN ENGINE", "Take"},
                                     {"TrainHatch", "Open"}})
    ASSERT_TRUE(bot->Do(goal, action));
  for (float t = 0; t < 60 && bot->StepsDone < 2; t += kFrame) engine->Frame(kFrame);
  EXPECT_TRUE(engine->Find("Radio")->GetComponent<ZUL_PlayableAudio>()->isPlaying);  // its clip ends later
  RunBot(120);
  EXPECT_EQ(bot->Failure, "");
  EXPECT_EQ(bot->StepsDone, 4);
  EXPECT_EQ(BotLines(), (std::vector<std::string>{"Bot: Reach HallSpot done", "Bot: Use Radio done",
                                                  "Bot: Take TRAIN ENGINE done", "Bot: Open TrainHatch done"}));
  EXPECT_EQ(engine->Find("TRAIN ENGINE"), nullptr);
  EXPECT_TRUE(engine->Find("TrainHatch")->GetComponent<ZUL_NormalDoor>()->isOpen);
  ExpectHandsOff();
}

TEST_F(PlaytestBotTest, RefusesWhatItCannotDo) {
  struct Refused {
    bool queued;
    const char* line;
  };
  const Refused cases[] = {
      {bot->Do("Item_Flashlight", "Jump"), "Bot: unknown action Jump (Reach, Take, Open, Use or Type)"},
      {bot->Do("Keypad", "Type"), "Bot: Type needs a code (PlaytestBot.Type KEYPAD CODE)"},
      {bot->Type("Keypad", "52a13"), "Bot: a code is digits, not '52a13'"},
      {bot->Type("Keypad", ""), "Bot: a code is digits, not ''"},
  };
  const std::vector<std::string> lines = BotLines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(cases[i].queued) << cases[i].line;
    EXPECT_EQ(lines[i], cases[i].line);
  }
  EXPECT_FALSE(bot->Busy);
  Frames(5);
  EXPECT_EQ(bot->StepsDone, 0);
  EXPECT_NE(engine->Find("Item_Flashlight"), nullptr);
}

TEST_F(PlaytestBotTest, WaitsForAGoalUntilTheWaitLimit) {
  bot->WaitLimit = 2;
  ASSERT_TRUE(bot->Do("Nowhere", "Reach"));
  Run(1.9f);
  EXPECT_TRUE(bot->Busy);
  EXPECT_EQ(bot->Failure, "");
  Run(0.3f);
  EXPECT_FALSE(bot->Busy);
  EXPECT_EQ(bot->Failure, "not found");
  EXPECT_TRUE(Logged("Bot: Reach Nowhere failed: not found"));

  // A goal that turns up while its step waits is walked to; an inactive one is waited for too.
  bot->WaitLimit = 20;
  ASSERT_TRUE(bot->Do("LateSpot", "Reach"));
  ASSERT_TRUE(bot->Do("Sleeper/Spot", "Reach"));
  EXPECT_EQ(bot->Failure, "");
  GameObject& sleeper = Spot("Sleeper", {-5, 0, -1});
  Spot("Spot", {-5, 0, -1}).transform().SetParent(&sleeper.transform());
  sleeper.SetActive(false);
  Run(1);
  EXPECT_TRUE(bot->Busy);
  Spot("LateSpot", {-3, 0, -3});
  for (float t = 0; t < 5 && bot->StepsDone == 0; t += kFrame) engine->Frame(kFrame);
  EXPECT_TRUE(Logged("Bot: Reach LateSpot done"));
  EXPECT_TRUE(bot->Busy);
  // Waiting for the next goal, the player stands still.
  const Vector3 waiting = player->transform().position();
  Run(1);
  EXPECT_LT(Vector3::Distance(player->transform().position(), waiting), 0.01f);
  sleeper.SetActive(true);
  RunBot(10);
  EXPECT_EQ(bot->Failure, "");
  EXPECT_TRUE(Logged("Bot: Reach Sleeper/Spot done"));
}

TEST_F(PlaytestBotTest, ABlockedWayFailsAsStuck) {
  // A wall across the bedroom that came after the navigation mesh: the path still leads
  // through it, the player walks into it.
  GameObject& wall = Spot("NewWall", {-3.5f, 1.4f, -3});
  wall.AddComponent<BoxCollider>().size = {0.2f, 2.8f, 6};
  Spot("HallSpot", {0, 0, -1});
  bot->StuckLimit = 1;
  ASSERT_TRUE(bot->Do("HallSpot", "Reach"));
  const float took = RunBot(20);
  EXPECT_EQ(bot->Failure, "stuck");
  EXPECT_LT(took, 4);
  EXPECT_LT(player->transform().position().x, -3.5f);
  ExpectHandsOff();
}

}  // namespace
}  // namespace gh::test
