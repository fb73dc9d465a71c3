// Pursuit on the navigation mesh: by sight and by "Alert", running in high alert, flashing
// when far, the search after losing the player, errands and the designer switch.

#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

class ClownPursuit : public ClownWorld {
 protected:
  // The clown at the origin facing +Z; the player starts behind it, unseen.
  void Build(Vector3 playerAt = {0, 0, -15}) {
    Floor();
    player = MakePlayer(playerAt);
    clown = MakeClown({0, 0, 0}, {{0, 0, -20}, {20, 0, 0}, {-20, 0, 0}, {0, 0, 20}}, 0);
  }
  PlayerRig player;
  ClownRig clown;
};

TEST_F(ClownPursuit, BySightTheClownRunsAtThePlayerAndAttacksInRange) {
  Build({0, 0, 15});
  Frames(1);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_FALSE(clown.ai->isInHighAlertZone);
  Frames(2);
  EXPECT_TRUE(clown.ai->isInHighAlertZone);
  EXPECT_FLOAT_EQ(clown.agent->speed, clown.ai->RunSpeed);
  EXPECT_FLOAT_EQ(clown.agent->angularSpeed, 140);
  EXPECT_FLOAT_EQ(clown.agent->stoppingDistance, 0.5f);
  Ref<ScaryClownAI> ai = clown.ai;
  for (int i = 0; i < 60 * 10 && ai; ++i) Frames(1);
  ASSERT_FALSE(ai);  // the attack removed the controller
  EXPECT_LT(Vector3::Distance(clown.object->transform().position(), player.object->transform().position()), 5.0f);
  EXPECT_TRUE(clown.saw->isOn);
  EXPECT_EQ(clown.object->GetComponent<ScaryClownAI>(), nullptr);
  EXPECT_EQ(clown.object->GetComponent<RayofSight>(), nullptr);
  EXPECT_NE(clown.object->GetComponent<FinalAttack>(), nullptr);
  EXPECT_TRUE(AnimatorBool(clown, "Attack"));
}

TEST_F(ClownPursuit, APursuingClownFarFromItsDestinationFlashes) {
  Build({0, 0, 25});
  Frames(3);
  ASSERT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_FLOAT_EQ(clown.agent->speed, clown.ai->FlashSpeed);
  EXPECT_FLOAT_EQ(clown.agent->angularSpeed, 600);
}

TEST_F(ClownPursuit, AnAlertRevealsThePlayerAndTheClownWalksThereThenSearches) {
  Build();
  Frames(1);
  ASSERT_TRUE(engine->IsInvoking(*clown.ai, "GetBackToFarthestStartPoint"));
  engine->SendMessage(*clown.object, "Alert");
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_EQ(clown.ai->MoveToDestination, player.object->transform().position());
  EXPECT_FALSE(engine->IsInvoking(*clown.ai, "GetBackToFarthestStartPoint"));  // the wait is over
  const Vector3 lastKnown = player.object->transform().position();
  clown.sight->InSightDistance = 30;
  Place(*player.object, {0, 0, 50});  // away and out of sight
  Frames(3);
  EXPECT_FLOAT_EQ(clown.agent->speed, clown.ai->WalkSpeed);  // no high alert before a sighting
  for (int i = 0; i < 60 * 15 && !Logged("Stop Following Player"); ++i) Frames(1);
  ASSERT_TRUE(Logged("Stop Following Player"));
  EXPECT_LT(Vector3::Distance(clown.object->transform().position(), lastKnown), 0.6f);
  EXPECT_FALSE(clown.ai->MoveToGO);
  EXPECT_TRUE(AnimatorBool(clown, "LookArround"));
  EXPECT_TRUE(Logged("Loop Music Stop"));
  Frames(1);
  GameObject* first = clown.neck->target.get();
  EXPECT_NE(std::find(clown.lookArounds.begin(), clown.lookArounds.end(), first), clown.lookArounds.end());
  EXPECT_TRUE(engine->IsInvoking(*clown.ai, "ChangeLookAt"));
  Run(4.8f);
  EXPECT_FALSE(Logged("Go Away"));
  Run(0.3f);
  EXPECT_TRUE(Logged("Go Away"));
  EXPECT_FALSE(AnimatorBool(clown, "LookArround"));
  EXPECT_FALSE(engine->IsInvoking(*clown.ai, "ChangeLookAt"));
  EXPECT_TRUE(clown.ai->MoveToGO);
}

// The player on a platform the clown's mesh does not reach: the path is partial, and the clown
// that has come to its end counts as arrived, searches and wanders on, the chase music off.
TEST_F(ClownPursuit, AnUnreachablePlayerEndsThePursuitAtTheEndOfThePartialPath) {
  Wall("Platform", {0, 1.5f, -12}, {6, 3, 6});
  Build({0, 3, -12});
  HandSight(clown);
  Frames(1);
  engine->SendMessage(*clown.object, "Alert");
  Frames(1);
  ASSERT_TRUE(clown.ai->isFollowingPlayer());
  ASSERT_EQ(clown.agent->pathStatus(), NavPathStatus::Partial);
  for (int i = 0; i < 60 * 15 && !Logged("Stop Following Player"); ++i) Frames(1);
  ASSERT_TRUE(Logged("Stop Following Player"));
  const Vector3 at = clown.object->transform().position();
  EXPECT_NEAR(at.y, 0, 0.1f);  // still on the floor, by the platform's side
  EXPECT_LT(Vector3::Distance({at.x, 0, at.z}, {0, 0, -12}), 5.0f);
  EXPECT_FALSE(clown.ai->MoveToGO);
  EXPECT_TRUE(AnimatorBool(clown, "LookArround"));
  EXPECT_TRUE(Logged("Loop Music Stop"));
  Run(5.1f);
  EXPECT_TRUE(Logged("Go Away"));
  EXPECT_TRUE(clown.ai->MoveToGO);
}

// Seen beyond a fence it cannot pass, the clown stays at the end of its partial path watching
// the player, the chase going on (no new sting every frame); once the player is out of sight it
// gives up and searches.
TEST_F(ClownPursuit, AnUnreachablePlayerInSightKeepsTheClownWatchingAtThePathsEnd) {
  Wall("Fence", {0, 0.5f, 8}, {60, 1, 0.2f});
  Build({0, 0, 15});
  clown.sight->InSightDistance = 30;
  Frames(3);
  ASSERT_TRUE(clown.ai->isFollowingPlayer());
  ASSERT_TRUE(clown.sight->isInSight);
  Run(10);
  EXPECT_EQ(clown.agent->pathStatus(), NavPathStatus::Partial);
  EXPECT_EQ(clown.agent->velocity(), Vector3());
  EXPECT_TRUE(clown.sight->isInSight);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_TRUE(clown.ai->isInHighAlertZone);
  EXPECT_EQ(Count("Loop Music Play"), 1);
  EXPECT_FALSE(Logged("Stop Following Player"));
  clown.sight->InSightDistance = 0.5f;  // the player slips out of sight
  Frames(3);
  EXPECT_TRUE(Logged("Stop Following Player"));
  EXPECT_FALSE(clown.ai->MoveToGO);
  EXPECT_EQ(Count("Loop Music Play"), 1);
}

TEST_F(ClownPursuit, AnAlertCancelsTheSearch) {
  Build();
  Frames(1);
  clown.ai->StopFollowPlayer();
  Frames(1);
  ASSERT_TRUE(AnimatorBool(clown, "LookArround"));
  engine->SendMessage(*clown.object, "Alert");
  EXPECT_FALSE(AnimatorBool(clown, "LookArround"));
  EXPECT_FALSE(engine->IsInvoking(*clown.ai, "ChangeLookAt"));
  EXPECT_FALSE(engine->IsInvoking(*clown.ai, "GetBackToFarthestStartPoint"));
  EXPECT_EQ(clown.neck->target.get(), clown.neckDefault);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
}

TEST_F(ClownPursuit, OnAnErrandAlertsAndSightAreIgnoredAndTheSawIsPutAway) {
  Build();
  GameObject& train = Make("TrainDestination");
  train.transform().SetPosition({10, 0, 10});
  clown.ai->TrainDestination = &train;
  Frames(1);
  clown.ai->GoAndPlayWithTrain();
  EXPECT_EQ(clown.ai->MoveToGO.get(), &train.transform());
  EXPECT_FALSE(clown.saw->gameObject().activeSelf());
  engine->SendMessage(*clown.object, "Alert");
  EXPECT_EQ(clown.ai->MoveToGO.get(), &train.transform());
  Place(*player.object, {0, 0, 6});  // in plain view
  Frames(5);
  EXPECT_EQ(clown.ai->MoveToGO.get(), &train.transform());
  clown.ai->GetBackToNormalToFollowAttack();
  EXPECT_TRUE(clown.saw->gameObject().activeSelf());
  EXPECT_FALSE(clown.saw->isOn);
}

TEST_F(ClownPursuit, TheDesignerSwitchMakesTheClownPursueFromItsFirstFrame) {
  Build();
  clown.ai->StartWalkTowardsPlayer = true;
  Frames(1);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_FALSE(engine->IsInvoking(*clown.ai, "GetBackToFarthestStartPoint"));
}

TEST_F(ClownPursuit, TheDoorPauseHoldsAPursuitEvenWithThePlayerInSight) {
  Build({0, 0, 15});
  Frames(3);
  clown.ai->DoorInWay = true;
  Frames(1);
  const Vector3 held = clown.object->transform().position();
  Run(0.5f);
  EXPECT_EQ(clown.object->transform().position(), held);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
}


TEST_F(ClownPursuit, LosingSightEndsInASearchAtTheLastSeenPosition) {
  Build({0, 0, 8});
  Wall("Cover", {4, 1.5f, 8}, {0.2f, 3, 12});  // the player steps behind it
  Frames(3);
  ASSERT_TRUE(clown.ai->isInHighAlertZone);
  const Vector3 lastSeen = player.object->transform().position();
  Place(*player.object, {7, 0, 8});
  Frames(2);
  EXPECT_FALSE(clown.sight->isInSight);
  EXPECT_EQ(clown.ai->MoveToDestination, lastSeen);
  for (int i = 0; i < 60 * 10 && clown.ai->MoveToGO; ++i) Frames(1);
  EXPECT_TRUE(Logged("Stop Following Player"));
  EXPECT_TRUE(AnimatorBool(clown, "LookArround"));
  EXPECT_FALSE(clown.ai->isInHighAlertZone);
  EXPECT_FALSE(clown.ai->SourceScareLoop->isPlaying());
  EXPECT_TRUE(engine->IsInvoking(*clown.ai, "GetBackToFarthestStartPoint"));
}

// The poisoned inhaler, from the designer switch: taken on the next frame, in hand after 1 s,
// the death sound after 10 s.
TEST_F(ClownPursuit, TheDesignerSwitchMakesTheClownTakeTheInhaler) {
  Build();
  GameObject& onTable = Make("inhalerEnesthetic");
  GameObject& inHand = Make("InhallerInHand", clown.object);
  inHand.SetActive(false);
  clown.ai->InhallerInHand = &inHand;
  clown.ai->DeathSoundEffect = ResourceRef{"death"};
  Frames(1);
  clown.ai->TestTakePoisonedInhaller = true;
  Frames(1);
  EXPECT_FALSE(clown.ai->TestTakePoisonedInhaller);
  EXPECT_TRUE(AnimatorBool(clown, "TakingPoisonedInhaller"));
  Run(1.05f);
  EXPECT_TRUE(inHand.activeSelf());
  EXPECT_FALSE(onTable.activeSelf());
  EXPECT_EQ(clown.ai->InhallerOnTable.get(), &onTable);
  EXPECT_FALSE(clown.ai->DeathAudioSource);
  Run(9);
  ASSERT_TRUE(clown.ai->DeathAudioSource);
  EXPECT_TRUE(clown.ai->DeathAudioSource->isPlaying());
  EXPECT_FLOAT_EQ(clown.ai->DeathAudioSource->spatialBlend, 1);
}


TEST_F(ClownPursuit, GetPlayerFindsTheNewDaysPlayer) {
  Build();
  Frames(1);
  engine->Destroy(*player.object);
  Frames(1);
  EXPECT_FALSE(clown.ai->Player);
  PlayerRig next = MakePlayer({0, 0, -12});
  engine->Broadcast("GetPlayer");
  EXPECT_EQ(clown.ai->Player.get(), &next.object->transform());
  EXPECT_EQ(clown.sight->Player.get(), next.object);
  // The sight's rays aim at the new player's points.
  Place(*next.object, {0, 0, 7});
  Frames(1);
  EXPECT_TRUE(clown.sight->isInRay);
}

}  // namespace
}  // namespace gh::test
