// The two errands: the train (hint, passcode, train animation, back to normal), the poisoned
// inhaler (the wait for the train's countdown, the arrival, the timeline, the final key), and
// the errands that cannot go: missing parts and destinations the clown cannot reach.

#include "src/clown/errands.h"
#include "src/gameplay/counters.h"
#include "src/gameplay/game_play_controller.h"
#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

// The train and the inhaler lie on opposite sides of the clown's start at the origin, each about
// 8.9 m away. kPenAt is the centre of the closed pen.
constexpr Vector3 kTrainAt{8, 0, 4};
constexpr Vector3 kInhalerAt{-8, 0, 4};
constexpr Vector3 kPenAt{18, 0, 18};

// Gives the errand tests one wired scene. An errand starts when its inactive object is activated:
// it sends the clown to a destination, and the clown's entry into the object's trigger volume
// starts the next steps. The train's countdown activates trainEnd, which hides the train objects
// again and releases the clown. Both errands share the harmless hint, and World() must run before
// a test touches the pointers below.
class ClownErrands : public ClownWorld {
 protected:
  // The floor (with a closed pen when asked), a player out of the way, the clown and its
  // errand destinations, and the inactive errand objects with their trigger volumes.
  void World(bool pen = false) {
    if (pen) {
      // Each wall is 4.5 m long and 0.5 m thick, set 2 m from the centre. It therefore reaches
      // 2.25 m to either side, as far as its neighbours' outer faces, which closes the corners.
      Wall("PenN", kPenAt + Vector3{0, 1.5f, 2}, {4.5f, 3, 0.5f});
      Wall("PenS", kPenAt + Vector3{0, 1.5f, -2}, {4.5f, 3, 0.5f});
      Wall("PenE", kPenAt + Vector3{2, 1.5f, 0}, {0.5f, 3, 4.5f});
      Wall("PenW", kPenAt + Vector3{-2, 1.5f, 0}, {0.5f, 3, 4.5f});
    }
    Floor();
    player = MakePlayer({0, 0, -25});
    // The first idle point is 35 m from the player at z = -25 and the other two about 18 m, so the
    // clown's return to the farthest point has one clear answer: idle[0].
    clown = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
    HandSight(clown);  // the player never comes into it; the errands switch the sight off anyway

    trainDestination = &Make("TrainDestination");
    trainDestination->transform().SetPosition(kTrainAt);
    // Walking straight from the origin the clown would face about 63 degrees, so a heading of 200
    // can't be met by the walk alone; it has to turn on arrival.
    trainDestination->transform().SetEulerAngles({0, 200, 0});  // the train lies that way
    inhalerDestination = &Make("InhallerDestination");
    inhalerDestination->transform().SetPosition(kInhalerAt);
    clown.ai->TrainDestination = trainDestination;
    clown.ai->InhallerDestination = inhalerDestination;

    finalKey = &Make("FinalKey", clown.object);
    finalKey->SetActive(false);
    dummyKey = &Make("DummyKey", clown.object);
    inHand = &Make("InhallerInHand", clown.object);
    inHand->SetActive(false);
    // No field is given this object. Its name is all that ties it to the timeline that later hides
    // it, so the spelling matters.
    onTable = &Make("inhalerEnesthetic");
    clown.ai->FinalKey = finalKey;
    clown.ai->DumeyKey = dummyKey;
    clown.ai->InhallerInHand = inHand;
    clown.ai->DeathSoundEffect = ResourceRef{"death"};

    passCode = Hidden("PassCode");
    counterHarmless = Hidden("CounterHarmless");
    trainCountdown = &counterHarmless->AddComponent<EnableOnCounterOnEnable>();
    trainCountdown->Time_S = 1000;  // the tests end the train errand themselves
    harmless = Hidden("Harmless");
    trainAnim = &Make("Train").AddComponent<Animator>();
    trainAnim->controller = "Train";

    train = &Make("TrainErrand");
    // Made inactive before the errand component is added, so the errand starts when a test
    // activates the object, with its fields already filled in. The other errand objects follow the
    // same order.
    train->SetActive(false);
    Trigger(*train, kTrainAt);
    trainErrand = &train->AddComponent<UponTrainCompletion>();
    trainErrand->PassCode = passCode;
    trainErrand->CounterHarmless = counterHarmless;
    trainErrand->Harmless = harmless;
    trainErrand->TrainAnim = trainAnim;

    trainEnd = &Make("TrainErrandEnd");
    trainEnd->SetActive(false);
    trainEndErrand = &trainEnd->AddComponent<UponTrainCompletionEnd>();
    trainEndErrand->ToDisable = {counterHarmless, passCode};
    trainEndErrand->TrainAnim = trainAnim;
    // Links the two halves of the train errand: without an entry here the countdown would end
    // nothing, which the train errand reports as an error.
    trainCountdown->ToEnable = {trainEnd};

    inhaler = &Make("InhalerErrand");
    inhaler->SetActive(false);
    Trigger(*inhaler, kInhalerAt);
    inhalerErrand = &inhaler->AddComponent<UponFinalInhallerPlaced>();
    inhalerErrand->Harmless = harmless;
    Frames(1);
  }

  // Removes every object, so that the next table case builds a world of its own.
  void ClearWorld() {
    // Copies the list of roots first, so the loop does not walk a list that Destroy() may change.
    // The frame afterwards lets the removals finish before the next World().
    for (GameObject* root : std::vector<GameObject*>(engine->roots().begin(), engine->roots().end()))
      engine->Destroy(*root);
    Frames(1);
  }

  GameObject* Hidden(std::string name) {
    GameObject& o = Make(std::move(name));
    o.SetActive(false);
    return &o;
  }

  // The box is 2 m high and centred 1 m above the given point, so it stands on the floor and
  // reaches 1.5 m from the point along x and z.
  void Trigger(GameObject& o, Vector3 at) {
    o.transform().SetPosition(at + Vector3{0, 1, 0});
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {3, 2, 3};
  }

  // Runs frames until `done` holds or `limit` seconds have passed; the seconds it took.
  template <class F>
  float RunUntil(F&& done, float limit) {
    // The condition is tested before each frame, so one that already holds gives 0 and runs
    // nothing. A return near the limit does not tell success from failure; callers check the
    // condition itself afterwards.
    float t = 0;
    for (; t < limit && !done(); t += kFrame) engine->Frame(kFrame);
    return t;
  }

  // Both parts are needed: MoveToGO is also set for pursuit and idle walks, and the errand flag
  // alone does not say which errand it is.
  bool SentTo(const GameObject* destination) const {
    return clown.ai->isOnErrand() && clown.ai->MoveToGO.get() == &destination->transform();
  }

  // Counts over the whole log, which outlives ClearWorld(), so a caller with several cases must
  // compare with an earlier count.
  int GiveUps() const {
    int n = 0;
    for (const auto& l : log.lines)
      if (l.text.find("cannot reach its errand") != std::string::npos) ++n;
    return n;
  }

  // Lets a test hand the clown's body straight to OnTriggerEnter() without waiting for the walk.
  Collider& ClownBody() { return *clown.object->GetComponent<CapsuleCollider>(); }

  PlayerRig player;
  ClownRig clown;
  GameObject* trainDestination = nullptr;
  GameObject* inhalerDestination = nullptr;
  GameObject* finalKey = nullptr;
  GameObject* dummyKey = nullptr;
  GameObject* inHand = nullptr;
  GameObject* onTable = nullptr;
  GameObject* passCode = nullptr;
  GameObject* counterHarmless = nullptr;
  EnableOnCounterOnEnable* trainCountdown = nullptr;
  GameObject* harmless = nullptr;
  Animator* trainAnim = nullptr;
  GameObject* train = nullptr;
  UponTrainCompletion* trainErrand = nullptr;
  GameObject* trainEnd = nullptr;
  UponTrainCompletionEnd* trainEndErrand = nullptr;
  GameObject* inhaler = nullptr;
  UponFinalInhallerPlaced* inhalerErrand = nullptr;
};

TEST_F(ClownErrands, TheTrainErrandTakesAPursuingClownToTheTrainAndBackToNormal) {
  World();
  // Starts a pursuit first, so that the errand has to override it rather than find an idle clown.
  clown.ai->StartFollowPlayer();
  train->SetActive(true);
  EXPECT_TRUE(SentTo(trainDestination));
  EXPECT_FALSE(clown.ai->isAllowedPlayerFollowAttack);
  EXPECT_FALSE(clown.ai->AllRandomMovementsAllowed);
  EXPECT_TRUE(clown.saw->isDisabled);
  EXPECT_EQ(clown.neck->target.get(), clown.neckDefault);
  EXPECT_TRUE(harmless->activeSelf());
  clown.ai->Alert();  // ignored on an errand
  EXPECT_TRUE(SentTo(trainDestination));

  RunUntil([&] { return passCode->activeSelf(); }, 20);
  ASSERT_TRUE(passCode->activeSelf()) << "the clown never reached the train";
  EXPECT_TRUE(counterHarmless->activeSelf());
  EXPECT_FALSE(harmless->activeSelf());
  EXPECT_TRUE(trainAnim->GetBool("Start"));
  EXPECT_EQ(Count("Train Animations Start"), 1);
  // The animation line is logged once on arrival and again by 3.1 s later, while the clown stays
  // on the errand.
  Run(3.1f);
  EXPECT_EQ(Count("Train Animations Start"), 2);
  EXPECT_TRUE(SentTo(trainDestination));  // stands at the train
  EXPECT_LT(Vector3::Distance(clown.object->transform().position(), kTrainAt), 2.0f);
  // It turned to the train: the way the destination marker faces.
  EXPECT_GT(Vector3::Dot(clown.object->transform().forward(), trainDestination->transform().forward()), 0.99f);

  // Activated by hand in place of the countdown, which is set to 1000 s. The checks that follow
  // hold without another frame.
  trainEnd->SetActive(true);
  EXPECT_FALSE(counterHarmless->activeSelf());
  EXPECT_FALSE(passCode->activeSelf());
  EXPECT_FALSE(trainAnim->GetBool("Start"));
  EXPECT_FALSE(clown.ai->isOnErrand());
  EXPECT_TRUE(clown.ai->isAllowedPlayerFollowAttack);
  EXPECT_TRUE(clown.ai->AllRandomMovementsAllowed);
  EXPECT_FALSE(clown.saw->isDisabled);
  // The idle point farthest from the player.
  EXPECT_EQ(clown.ai->MoveToGO.get(), &clown.idle[0]->transform());
}

// The train's end may release a clown that is on the train errand, but must not call off the walk
// to the inhaler.
TEST_F(ClownErrands, TheTrainsEndLeavesAClownThatIsNotAtTheTrain) {
  World();
  inhaler->SetActive(true);
  ASSERT_TRUE(SentTo(inhalerDestination));
  trainEnd->SetActive(true);
  EXPECT_TRUE(SentTo(inhalerDestination));
  EXPECT_FALSE(clown.ai->isAllowedPlayerFollowAttack);
}

// The expected wait is the time still to count plus five seconds: 10 - 4 + 5 = 11. A countdown
// already past its end counts as nothing left, so 2 and 5 give 0 + 5 = 5.
struct TimingCase {
  const char* what;
  bool counter;
  int time;     // the countdown's Time_S
  int counted;  // its CurrentCounter when the inhaler is placed
  bool counting;
  // The logged text puts the remaining seconds and the 5 side by side, so "125" is 12 and 5, "65"
  // is 6 and 5, and "05" is 0 and 5.
  const char* line;
  float sentAfter;  // seconds from the placing
};

class InhalerTiming : public ClownErrands, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(InhalerTiming, TheClownGoesOnceTheTrainsCountdownIsThroughAndFiveSeconds) {
  const TimingCase& c = GetParam();
  World();
  EnableOnCounterOnEnable* countdown = nullptr;
  if (c.counter) {
    GameObject& counter = Make("TrainCounter");
    // Kept inactive until the fields are set, so a countdown that runs starts from the row's
    // values.
    counter.SetActive(false);
    countdown = &counter.AddComponent<EnableOnCounterOnEnable>();
    countdown->Time_S = c.time;
    countdown->CurrentCounter = c.counted;
    counter.SetActive(c.counting);
    inhalerErrand->TrainCounter = &counter;
  }
  // Drops the lines logged while the world was built, so the first line below comes from the
  // errand.
  Take();
  inhaler->SetActive(true);
  const std::vector<std::string> lines = Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), c.line);
  // A row with no wait skips this block, so the clown must be sent by the activation itself. The
  // others are checked 0.1 s before and after the expected time.
  if (c.sentAfter > 0) {
    Run(c.sentAfter - 0.1f);
    EXPECT_FALSE(clown.ai->isOnErrand());
    EXPECT_FALSE(harmless->activeSelf());
    Run(0.2f);
  }
  EXPECT_TRUE(SentTo(inhalerDestination));
  EXPECT_TRUE(harmless->activeSelf());
  // World() leaves these two fields of the errand empty; it takes the keys from the clown's own
  // FinalKey and DumeyKey.
  EXPECT_EQ(inhalerErrand->FinalKey.get(), finalKey);
  EXPECT_EQ(inhalerErrand->DummyKey.get(), dummyKey);
  if (countdown && c.counting) {
    EXPECT_GE(countdown->CurrentCounter, c.time);  // the train's end came first
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InhalerTiming,
    ::testing::Values(TimingCase{"no countdown", false, 0, 0, false, "Start Inhaller immediately", 0},
                      TimingCase{"twelve seconds left", true, 12, 0, true,
                                 "Will Start After 5 seconds of train completion i.e 125", 17},
                      TimingCase{"four of ten counted", true, 10, 4, false,
                                 "Will Start After 5 seconds of train completion i.e 65", 11},
                      TimingCase{"countdown through", true, 2, 5, false,
                                 "Will Start After 5 seconds of train completion i.e 05", 5}),
    [](const ::testing::TestParamInfo<TimingCase>& test) {
      // Test names may not contain spaces, so "twelve seconds left" becomes "twelvesecondsleft".
      std::string name;
      for (const char* p = test.param.what; *p; ++p)
        if (*p != ' ') name += *p;
      return name;
    });

TEST_F(ClownErrands, TheInhalerIsTakenOnceAndTheFinalKeyShowsOnce) {
  World();
  inhaler->SetActive(true);
  const float walk = RunUntil([&] { return inhalerErrand->Performed; }, 20);
  ASSERT_TRUE(inhalerErrand->Performed) << "the clown never reached the inhaler";
  EXPECT_LT(walk, 20);
  EXPECT_EQ(Count("coll ClownEnemy"), 1);

  // Arrival is handled once: later entries are not even logged.
  inhalerErrand->OnTriggerEnter(ClownBody());
  EXPECT_EQ(Count("coll ClownEnemy"), 1);

  // From the arrival: 3 s taking, 4 s in hand, 13 s death sound, 28 s the key.
  Run(2.9f);
  EXPECT_FALSE(AnimatorBool(clown, "TakingPoisonedInhaller"));
  Run(0.2f);
  EXPECT_TRUE(AnimatorBool(clown, "TakingPoisonedInhaller"));
  EXPECT_TRUE(clown.ai->isPoisoned());
  // The runs add up from the arrival: 3.1 s so far, 4.1 s here, then 13.1 s and 28.1 s, each just
  // past a step of the timeline.
  Run(1.0f);
  EXPECT_TRUE(inHand->activeSelf());
  EXPECT_FALSE(onTable->activeSelf());
  EXPECT_FALSE(clown.ai->DeathAudioSource);
  Run(9.0f);
  ASSERT_TRUE(clown.ai->DeathAudioSource);
  EXPECT_EQ(clown.ai->DeathAudioSource->clip, ResourceRef{"death"});
  EXPECT_FLOAT_EQ(clown.ai->DeathAudioSource->spatialBlend, 1);
  EXPECT_FALSE(finalKey->activeSelf());
  Run(15.0f);
  EXPECT_TRUE(finalKey->activeSelf());
  EXPECT_FALSE(dummyKey->activeSelf());
  Frames(1);
  EXPECT_EQ(clown.object->GetComponent<Rigidbody>(), nullptr);

  // One death sound: the clown took the inhaler once.
  std::vector<AudioSource*> sources;
  // DeathAudioSource can hold just one source, so a second death sound would go unnoticed there.
  // Counting the clown's sources by clip finds it.
  clown.object->GetComponents(sources);
  int deathSounds = 0;
  for (AudioSource* s : sources)
    if (s->clip == ResourceRef{"death"}) ++deathSounds;
  EXPECT_EQ(deathSounds, 1);

  // The player takes the key; the reveal does not bring it back.
  finalKey->SetActive(false);
  inhalerErrand->EnableFinalKey();
  EXPECT_FALSE(finalKey->activeSelf());
  EXPECT_FALSE(dummyKey->activeSelf());

  // Nothing brings a poisoned clown back to normal or sends it elsewhere.
  trainEnd->SetActive(true);
  clown.ai->GoAndPlayWithTrain();
  EXPECT_TRUE(SentTo(inhalerDestination));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ClownErrands, AnEntryBeforeTheClownIsSentIsNoArrival) {
  World();
  GameObject& counter = Make("TrainCounter");
  counter.SetActive(false);
  // The counter stays inactive with 12 s to go, so the clown is sent after 12 + 5 = 17 s.
  counter.AddComponent<EnableOnCounterOnEnable>().Time_S = 12;
  inhalerErrand->TrainCounter = &counter;
  inhaler->SetActive(true);
  inhalerErrand->OnTriggerEnter(ClownBody());
  EXPECT_TRUE(Logged("coll ClownEnemy"));
  EXPECT_FALSE(inhalerErrand->Performed);
  Run(17.1f);
  ASSERT_TRUE(SentTo(inhalerDestination));
  // The same contact now counts: the early one was logged but did not use up the single arrival.
  inhalerErrand->OnTriggerEnter(ClownBody());
  EXPECT_TRUE(inhalerErrand->Performed);
  EXPECT_TRUE(engine->IsInvoking(*inhalerErrand, "TakeInhallerWithDelay"));
}

TEST_F(ClownErrands, AnErrandTheClownCannotReachGivesUpWithOneLine) {
  struct Case {
    const char* what;
    Vector3 at;
  };
  for (const Case& c : {Case{"closed pen", kPenAt}, Case{"off the mesh", {100, 0, 100}}}) {
    SCOPED_TRACE(c.what);
    World(true);
    trainDestination->transform().SetPosition(c.at);
    // The log is not cleared between the two cases, so the second would otherwise count the first
    // one's line as well.
    const int before = GiveUps();
    train->SetActive(true);
    Frames(3);
    EXPECT_FALSE(harmless->activeSelf()) << "no harmless hint over a clown that hunts again";
    EXPECT_FALSE(clown.ai->isOnErrand());
    EXPECT_TRUE(clown.ai->isAllowedPlayerFollowAttack);
    EXPECT_TRUE(clown.ai->AllRandomMovementsAllowed);
    EXPECT_FALSE(clown.saw->isDisabled);
    ASSERT_TRUE(clown.ai->MoveToGO);
    EXPECT_NE(clown.ai->MoveToGO.get(), &trainDestination->transform());
    // Two more seconds show that the clown does not try again and log the line a second time.
    Run(2);
    EXPECT_EQ(GiveUps() - before, 1);
    EXPECT_TRUE(Logged("Clown 'ClownEnemy': cannot reach its errand at TrainDestination; back to normal"));
    ClearWorld();
  }
}

TEST_F(ClownErrands, AnErrandWithoutItsTriggerOrDestinationSaysSoOnceAndLeavesTheClownBe) {
  struct Case {
    const char* what;
    bool inhalerErrandUsed;
    bool noTrigger;
    bool noDestination;
    const char* error;
    enum { None, CountdownEndsNothing, NoCountdown } fault = None;
  };
  const Case cases[] = {
      {"train without trigger", false, true, false, "UponTrainCompletion 'TrainErrand': missing trigger collider"},
      {"inhaler without trigger", true, true, false, "UponFinalInhallerPlaced 'InhalerErrand': missing trigger collider"},
      {"no train destination", false, false, true, "Clown 'ClownEnemy': no errand destination (TrainDestination)"},
      {"no inhaler destination", true, false, true, "Clown 'ClownEnemy': no errand destination (InhallerDestination)"},
      {"train countdown that ends nothing", false, false, false,
       "UponTrainCompletion 'TrainErrand': missing CounterHarmless ToEnable", Case::CountdownEndsNothing},
      {"train counter without a countdown", false, false, false,
       "UponTrainCompletion 'TrainErrand': missing CounterHarmless countdown", Case::NoCountdown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's error, since the list of errors is compared as a whole below.
    log.lines.clear();
    World();
    GameObject* errand = c.inhalerErrandUsed ? inhaler : train;
    if (c.noTrigger) engine->Destroy(*errand->GetComponent<BoxCollider>());
    if (c.noDestination) {
      // Clears both destinations, so the same flag serves the train and the inhaler rows; the
      // error names the one the activated errand needed.
      clown.ai->TrainDestination = nullptr;
      clown.ai->InhallerDestination = nullptr;
    }
    if (c.fault == Case::CountdownEndsNothing) trainCountdown->ToEnable.clear();
    if (c.fault == Case::NoCountdown) {
      engine->Destroy(*trainCountdown);
      // Lets the removal finish before the errand is activated and looks for its countdown.
      Frames(1);
    }
    errand->SetActive(true);
    Frames(2);
    errand->SetActive(false);
    errand->SetActive(true);  // activated again: no second error
    EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
    EXPECT_FALSE(clown.ai->isOnErrand());
    EXPECT_TRUE(clown.ai->isAllowedPlayerFollowAttack);
    EXPECT_FALSE(harmless->activeSelf());
    ClearWorld();
  }
}

// The inhaler errand can do without a countdown, so it reports the fault and goes as if no counter
// were set. The train errand, given a counter without one, leaves the clown where it is.
TEST_F(ClownErrands, ATrainCounterWithoutACountdownIsReportedAndTheClownGoesAtOnce) {
  World();
  inhalerErrand->TrainCounter = &Make("NotACounter");
  inhaler->SetActive(true);
  EXPECT_EQ(Errors(), std::vector<std::string>{"UponFinalInhallerPlaced 'InhalerErrand': missing TrainCounter countdown"});
  EXPECT_TRUE(Logged("Start Inhaller immediately"));
  EXPECT_TRUE(SentTo(inhalerDestination));
}

TEST_F(ClownErrands, TheGameplayControllerNamesTheErrandFieldsItLacks) {
  GameObject& o = Make("GameplayController");
  o.AddComponent<GamePlayController>();
  Frames(1);
  bool found = false;
  // Looks for one exact line among the errors, so other errors do not fail the test, but a change
  // in the fields named or their order does.
  for (const std::string& e : Errors())
    found |= e == "GamePlayController 'GameplayController': missing TrainDestination, InhallerDestination, MainDoor";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace gh::test
