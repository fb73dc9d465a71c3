// The final attack's timeline, the player's death look, the chainsaw's states and the neck
// turner.

#include "src/gameplay/game_play_controller.h"
#include "src/movement/mouse_look.h"
#include "src/shared/player_health.h"
#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

// Builds a player and a clown so that SetFinalAttack() can be followed step by step. DeathLook
// lists the look controllers to remove and the turner that takes over the view, and
// ToDisableOnDeath lists what to hide. The tests then advance time to just before and just after
// each deadline, because the attack goes on through delayed calls once the request has returned.
class ClownAttack : public ClownWorld {
 protected:
  void SetUp() override {
    Floor();
    player = MakePlayer({0, 0, -15});
    health = &player.object->AddComponent<ZUL_PlayerHealth>();
    AudioSource& hurt = player.object->AddComponent<AudioSource>();
    hurt.playOnAwake = false;
    health->Hurts_audioSource = &hurt;
    health->HurtsSounds = {ResourceRef{"gameplay_hurt_1"}};
    death = &player.object->AddComponent<DeathLook>();
    GameObject& view = Make("MouseLook", player.object);
    view.transform().SetLocalPosition({0, 1.6f, 0});
    ZUL_MouseLook& bodyLook = player.object->AddComponent<ZUL_MouseLook>();
    ZUL_MouseLook& viewLook = view.AddComponent<ZUL_MouseLook>();
    viewTurner = &view.AddComponent<SmoothLookAt>();
    viewObject = &view;
    death->Mouse = {&bodyLook, &viewLook};
    death->DeathLookTargets = {viewTurner};
    hidden = &Make("Crosshair");
    clown = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
    clown.attack->ToDisableOnDeath = {hidden};
    Frames(1);
  }
  PlayerRig player;
  ZUL_PlayerHealth* health = nullptr;
  DeathLook* death = nullptr;
  SmoothLookAt* viewTurner = nullptr;
  GameObject* viewObject = nullptr;
  GameObject* hidden = nullptr;
  ClownRig clown;
};

TEST_F(ClownAttack, TheAttackHidesForcesTheViewThenHitsAtOneSecond) {
  const float before = health->Health;
  Take();
  clown.ai->SetFinalAttack();
  EXPECT_TRUE(clown.agent->isStopped);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(AnimatorBool(clown, "Attack"));
  EXPECT_TRUE(clown.saw->isOn);
  EXPECT_EQ(viewTurner->target.get(), clown.attack->DeathLook.get());
  // The checks above hold with no frame run since the request; the removals below are looked at
  // after one frame.
  Frames(1);
  // The look controllers are gone before the hit.
  EXPECT_EQ(player.object->GetComponent<ZUL_MouseLook>(), nullptr);
  EXPECT_EQ(viewObject->GetComponent<ZUL_MouseLook>(), nullptr);
  // The controller removes itself from the clown, so clown.ai must not be used from here on. What
  // follows goes through clown.attack, which stays.
  EXPECT_EQ(clown.object->GetComponent<ScaryClownAI>(), nullptr);
  // With the frame above this reaches about 0.92 s, short of the hit; the 0.15 s below goes to
  // about 1.07 s, past it.
  Run(0.9f);
  EXPECT_FLOAT_EQ(health->Health, before);
  // A raw pointer could not tell that its component is gone. The Ref turns false when the player
  // is destroyed, and health must not be read after that.
  Ref<ZUL_PlayerHealth> alive = health;
  Run(0.15f);
  // The 200-point hit kills: the player is replaced.
  EXPECT_FALSE(alive);
  EXPECT_EQ(engine->Find("Player"), nullptr);
  EXPECT_TRUE(engine->IsInvoking(*clown.attack, "LevelDidFailed"));
}

// The runs add up from the request: 2.9 s and 3.1 s lie around the failure, 4.9 s and 5.1 s around
// the saw's stop.
TEST_F(ClownAttack, TheDayFailsAtThreeSecondsAndTheSawStopsAtFiveOnTheLastDay) {
  GameObject& controllerObject = Make("GameController");
  auto& controller = controllerObject.AddComponent<GamePlayController>();
  controller.CurrentDayCount = controller.MaxDays;  // the last day: the clown stays
  clown.ai->SetFinalAttack();
  Run(2.9f);
  EXPECT_FALSE(Logged("Game Failed"));
  Run(0.2f);
  EXPECT_TRUE(Logged("Game Failed"));
  // Stops the test here if the clown is gone, since the checks below read its saw.
  ASSERT_FALSE(clown.object->destroyed());
  EXPECT_TRUE(clown.saw->isOn);
  Run(1.8f);
  EXPECT_TRUE(clown.saw->isOn);
  Run(0.2f);
  EXPECT_FALSE(clown.saw->isOn);
}

TEST_F(ClownAttack, BeforeTheLastDayTheFailureRemovesTheClownAndItsSawTimer) {
  GameObject& controllerObject = Make("GameController");
  controllerObject.AddComponent<GamePlayController>();
  clown.ai->SetFinalAttack();
  Run(3.1f);
  EXPECT_TRUE(Logged("Game Failed"));
  EXPECT_EQ(engine->Find("ClownEnemy"), nullptr);
  // Empties the log at 3.1 s, so the loop below sees just the lines up to 5.6 s, a span that
  // includes the saw's stop at 5 s.
  Take();
  Run(2.5f);
  for (const std::string& line : Take()) EXPECT_NE(line, "Turning Off 3");
}

// A repeated request within the frame (a second call or message) does not start it again.
Sequence AttackTwice(ScaryClownAI* ai) {
  // Waits so that both calls run inside a frame, with nothing between them that could remove the
  // controller.
  co_await NextFrame();
  ai->SetFinalAttack();
  ai->SetFinalAttack();
}

TEST_F(ClownAttack, TheAttackStartsOncePerClown) {
  // The sequence belongs to clown.attack because the controller it calls is removed by the attack.
  engine->StartSequence(*clown.attack, AttackTwice(clown.ai));
  Frames(2);
  EXPECT_EQ(Count("Turning On"), 1);
  EXPECT_EQ(clown.object->GetComponent<ScaryClownAI>(), nullptr);
  Run(1.2f);
  EXPECT_EQ(engine->Find("Player"), nullptr);
  EXPECT_TRUE(engine->FindWithTag("DeadPlayer") == nullptr);  // the test player has no replacement
}

class ClownChainSaw : public ClownWorld {
 protected:
  void SetUp() override {
    Floor();
    clown = MakeClown({0, 0, 0}, {{0, 0, 10}}, 0);
    Frames(1);
    saw = clown.saw;
  }
  ClownRig clown;
  ChainSaw* saw = nullptr;
};

// On() sets the flag, the animator and the start sound at once, but the loop begins between 0.9 s
// and 1.1 s later. Off() is delayed in the same way: the stop sound plays at once, while the loop
// goes on for 0.4 s and is silent by 0.6 s.
TEST_F(ClownChainSaw, StartingRunsTheLoopAfterOneSecondAndStoppingCutsIt) {
  saw->On();
  EXPECT_TRUE(saw->isOn);
  EXPECT_TRUE(saw->SawAnimator->GetBool("On"));
  EXPECT_TRUE(saw->ChainSawStartAudio->isPlaying());
  Run(0.9f);
  EXPECT_FALSE(saw->ChainSawLoopAudio->isPlaying());
  Run(0.2f);
  EXPECT_TRUE(saw->ChainSawLoopAudio->isPlaying());
  saw->Off();
  EXPECT_FALSE(saw->isOn);
  EXPECT_FALSE(saw->SawAnimator->GetBool("On"));
  EXPECT_TRUE(saw->ChainSawStopAudio->isPlaying());
  Run(0.4f);
  EXPECT_TRUE(saw->ChainSawLoopAudio->isPlaying());
  Run(0.2f);
  EXPECT_FALSE(saw->ChainSawLoopAudio->isPlaying());
}

TEST_F(ClownChainSaw, StoppingWhileStartingCancelsTheLoop) {
  saw->On();
  Run(0.5f);
  saw->Off();
  // Reaches 2 s after On(), well past the time the loop would have begun. The IsInvoking() check
  // adds that the delayed call itself was dropped.
  Run(1.5f);
  EXPECT_FALSE(saw->ChainSawLoopAudio->isPlaying());
  EXPECT_FALSE(engine->IsInvoking(*saw, "Loop"));
}

TEST_F(ClownChainSaw, APutAwaySawIgnoresOnAndOffAndComesBackOff) {
  saw->On();
  saw->Disable();
  EXPECT_TRUE(saw->isDisabled);
  EXPECT_FALSE(saw->isOn);
  EXPECT_FALSE(saw->gameObject().activeSelf());
  Take();
  saw->On();
  saw->Off();
  EXPECT_FALSE(saw->isOn);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  saw->ToggleChainSaw();  // only the flag flips on a put-away saw
  EXPECT_TRUE(saw->isOn);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  // Flips the flag back to false, the state in which the saw is then enabled again.
  saw->ToggleChainSaw();
  saw->ReEnable();
  EXPECT_FALSE(saw->isDisabled);
  EXPECT_FALSE(saw->isOn);
  EXPECT_TRUE(saw->gameObject().activeSelf());
  saw->ToggleChainSaw();
  EXPECT_TRUE(saw->isOn);
  EXPECT_TRUE(Logged("Turning On"));
}

// Each Take() returns the lines logged since the one before, so an empty list means the call did
// nothing to the saw, and one "Turning On" for two calls means the second was ignored.
TEST_F(ClownChainSaw, TheControllerSwitchesTheSawOnlyWhenItNeedsSwitching) {
  Take();
  clown.ai->StopInitialteFinalAttack();
  EXPECT_EQ(Take(), std::vector<std::string>{});
  clown.ai->InitialteFinalAttack();
  clown.ai->InitialteFinalAttack();
  EXPECT_EQ(Take(), std::vector<std::string>{"Turning On"});
  clown.ai->StopInitialteFinalAttack();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Turning Off 2", "Turning Off 3"}));
}

class ClownNeck : public ClownWorld {};

TEST_F(ClownNeck, TurnsATwelfthOfTheRemainingTurnPerFrameAndKeepsIgnoredAxes) {
  GameObject& target = Make("Target");
  target.transform().SetPosition({10, 0, 0});  // 90 degrees to the right
  GameObject& neck = Make("Neck");
  auto& turner = neck.AddComponent<SmoothLookAt>();
  turner.target = &target;
  Frames(1);
  // Slerp by 5/60 of the way: 90 / 12 degrees.
  EXPECT_NEAR(neck.transform().eulerAngles().y, 7.5f, 0.01f);

  GameObject& low = Make("Low");
  low.transform().SetPosition({0, -10, 10});  // 45 degrees down, straight ahead
  GameObject& head = Make("Head");
  head.transform().SetEulerAngles({10, 0, 0});
  auto& keepPitch = head.AddComponent<SmoothLookAt>();
  keepPitch.target = &low;
  // Without this the pitch would move from 10 towards 45 degrees, by about 35 / 12 = 2.9 degrees
  // in the first frame.
  keepPitch.IgnoreX = true;
  Frames(5);
  EXPECT_NEAR(head.transform().eulerAngles().x, 10, 0.01f);

  // After six frames the neck is still far from 90 degrees, so any further turn would show in the
  // comparison below.
  turner.target = nullptr;
  const Quaternion held = neck.transform().rotation();
  Frames(3);
  EXPECT_EQ(neck.transform().rotation(), held);
}

}  // namespace
}  // namespace gh::test
