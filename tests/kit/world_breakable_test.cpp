// Breakable objects: by damage or a hard hit, once; pieces or shards; the vase that a Dropable
// knocks over breaks with its crash.

#include <gtest/gtest.h>

#include "src/kit/dropable.h"
#include "src/kit/breakable.h"
#include "tests/kit/world_fixture.h"

namespace gh {
namespace {

using test::WorldProbe;

// Breaks crates, a vase and a bottle by damage messages, falls and direct calls to Break, then
// reads the result back from the objects. Each object gets one frame after it is made, and only
// then does a test act on it. What a break does is seen from outside: pieces or shards present,
// the model hidden, a sound playing. Where alerts matter, a probe on a far-off object counts them,
// so a break that reports itself twice shows up as a count of 2.
class WorldBreakableTest : public test::WorldTest {
 protected:
  ZUL_Breakable& Crate(Vector3 at) {
    GameObject* root = SpawnAt("WoodenCrate", at);
    EXPECT_NE(root, nullptr);
    Frames(1);
    return *root->GetComponent<ZUL_Breakable>();
  }
  // A piece counts when its reference still holds an object and that object is active; each test
  // adds 0 or 1.
  static int Shown(const ZUL_Breakable& b) {
    int n = 0;
    for (const Ref<GameObject>& p : b.pieces) n += p && p->activeInHierarchy();
    return n;
  }
  // Pieces that have left the crate are not among its children, so 0 after a break means the
  // crate's own model is hidden, whatever the flying pieces show.
  static int VisibleModel(const ZUL_Breakable& b) {
    std::vector<MeshRenderer*> renderers;
    b.gameObject().GetComponentsInChildren(renderers);
    int n = 0;
    for (MeshRenderer* r : renderers) n += r->enabled();
    return n;
  }
  // The hallway vase as the house builds it, with a breakable on it, held up in the air.
  GameObject& Vase(Vector3 at) {
    // Kinematic, so it hangs where it is put until something lets it fall.
    std::vector<GameObject*> roots = BuildScene(R"({ "objects": [
      { "name": "Vase", "components": [
          { "type": "Rigidbody", "fields": { "mass": 1.2, "isKinematic": true } },
          { "type": "BoxCollider", "fields": { "size": [0.18, 0.33, 0.18] } },
          { "type": "Dropable", "fields": { "strength": 2.5, "Clip": "vase_crash" } },
          { "type": "ZUL_Breakable", "fields": { "health": 10, "strength": 0, "debrisCount": 6 } } ],
        "children": [
          { "name": "Body", "scale": [0.18, 0.22, 0.18], "components": [
              { "type": "MeshRenderer", "fields": { "mesh": "Sphere", "material": { "color": [0.2, 0.36, 0.42, 1] } } } ] } ] }
    ] })");
    roots[0]->transform().SetPosition(at);
    Frames(1);
    return *roots[0];
  }
};

TEST_F(WorldBreakableTest, DamageBreaksItOnceIntoItsPieces) {
  WorldProbe& clown = Clown();
  ZUL_Breakable& crate = Crate(Vector3(0, 0, 0));
  ASSERT_FALSE(crate.pieces.empty());
  EXPECT_EQ(Shown(crate), 0) << "the pieces wait, hidden";
  const int model = VisibleModel(crate);
  EXPECT_GT(model, 0);

  // 20 leaves the crate whole and 10 more, sent by the other message, breaks it: damage from both
  // messages adds up.
  Value hit(20.0f);
  engine->SendMessage(crate.gameObject(), "ApplyDamage", &hit);
  EXPECT_FALSE(crate.broken);
  Value blast(10.0f);
  engine->SendMessage(crate.gameObject(), "applyDamageExplosive", &blast);
  ASSERT_TRUE(crate.broken);
  EXPECT_EQ(Shown(crate), static_cast<int>(crate.pieces.size()));
  EXPECT_EQ(VisibleModel(crate), 0) << "the whole crate is hidden";
  EXPECT_FALSE(crate.gameObject().GetComponent<BoxCollider>()->enabled());
  for (const Ref<GameObject>& p : crate.pieces) {
    EXPECT_EQ(p->parent(), nullptr) << "pieces leave the crate";
    EXPECT_GT(p->GetComponent<Rigidbody>()->velocity.magnitude(), 0.5f) << "and fly apart";
  }
  auto* source = crate.gameObject().GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying()) << "world_wood_break";
  EXPECT_EQ(clown.alerts, 1);

  // Broken is broken: more damage, a hit or Break do nothing more.
  engine->SendMessage(crate.gameObject(), "ApplyDamage", &hit);
  crate.Break();
  Collision hard;
  // Far over the crate's strength of 7, so only its being broken already can stop this hit.
  hard.relativeVelocity = Vector3(0, -20, 0);
  crate.OnCollisionEnter(hard);
  EXPECT_EQ(clown.alerts, 1);
  // Copied, because the crate is gone after the run and its component's list can no longer be
  // read.
  const std::vector<Ref<GameObject>> pieces = crate.pieces;
  Run(3.1f);
  EXPECT_EQ(engine->Find("WoodenCrate"), nullptr) << "the empty crate goes after its sound";
  for (const Ref<GameObject>& p : pieces) EXPECT_TRUE(p) << "its pieces stay";
}

// A crate dropped on the floor breaks when it lands faster than its strength (7 m/s).
TEST_F(WorldBreakableTest, AHardFallBreaksItAndASoftOneDoesNot) {
  struct Case {
    float height;
    bool breaks;
  };
  // With gravity near 9.81 and the whole height fallen, the landing speed is the root of 2gh:
  // about 3.1, 5.4 and 9.4 m/s. The strength of 7 lies between the last two.
  const Case cases[] = {{0.5f, false}, {1.5f, false}, {4.5f, true}};
  Floor();
  for (const Case& c : cases) {
    ZUL_Breakable& crate = Crate(Vector3(0, c.height, 0));
    Ref<GameObject> object = &crate.gameObject();
    // The highest fall takes about a second, so it has landed by now, while a broken crate still
    // has its sound to finish and has not been removed.
    Run(1.5f);
    ASSERT_TRUE(object);
    EXPECT_EQ(crate.broken, c.breaks) << c.height;
    EXPECT_EQ(Shown(crate) > 0, c.breaks) << c.height;
    // Pieces have left the crate, so they are destroyed one by one; left on the floor, they would
    // lie under the next case's crate.
    for (const Ref<GameObject>& p : crate.pieces)
      if (p) engine->Destroy(*p);
    engine->Destroy(*object);
    Frames(1);
  }
}

TEST_F(WorldBreakableTest, WithoutPiecesItShattersIntoShardsOfItsOwnLook) {
  GameObject& o = Make("Bottle");
  o.transform().SetPosition(Vector3(0, 1, 0));
  o.AddComponent<BoxCollider>().size = Vector3(0.1f, 0.3f, 0.1f);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mesh = "Cylinder";
  r.material.color = Color(0.1f, 0.5f, 0.2f, 1);
  // No pieces are assigned, which is what sends Break down the path that makes shards.
  ZUL_Breakable& b = o.AddComponent<ZUL_Breakable>();
  b.debrisCount = 5;
  b.alertOnBreak = false;
  Frames(1);
  b.Break();
  // Only hidden, not removed, so its colour can still be compared with the shards' below.
  EXPECT_FALSE(r.enabled());
  std::vector<MeshRenderer*> all;
  engine->FindObjectsOfType(all);
  int shards = 0;
  for (MeshRenderer* m : all)
    if (m->gameObject().name() == "Bottle shard") {
      ++shards;
      EXPECT_EQ(m->material.color, r.material.color);
      EXPECT_NE(m->gameObject().GetComponent<Rigidbody>(), nullptr);
    }
  EXPECT_EQ(shards, 5);
}

// Knocked over, the vase falls; its one crash is the Dropable's sound and alert and the break.
TEST_F(WorldBreakableTest, TheKnockedVaseBreaksWithItsCrashAndAlertsOnce) {
  WorldProbe& clown = Clown();
  Floor();
  GameObject& vase = Vase(Vector3(0, 1.1f, 0));
  auto* breakable = vase.GetComponent<ZUL_Breakable>();
  auto* drop = vase.GetComponent<Dropable>();
  // The scene data gives the breakable a strength of 0; after its first frame it holds the
  // Dropable's 2.5.
  EXPECT_FLOAT_EQ(breakable->strength, 2.5f) << "the Dropable's strength";
  Run(0.5f);
  EXPECT_FALSE(breakable->broken) << "held on its shelf";

  // A fall of about a metre ends at over 4 m/s, more than the strength of 2.5, and takes about
  // half of the second that follows.
  engine->SendMessage(vase, "InteractDropable");
  Run(1.0f);
  ASSERT_TRUE(breakable->broken);
  EXPECT_TRUE(Logged("Colliding"));
  EXPECT_TRUE(drop->audioSource->isPlaying()) << "vase_crash";
  EXPECT_EQ(clown.alerts, 1) << "one crash, one alert";
  EXPECT_EQ(CountNamed("Vase shard"), 6);
}

TEST_F(WorldBreakableTest, TheVaseShotOnItsShelfCrashesAllTheSame) {
  WorldProbe& clown = Clown();
  GameObject& vase = Vase(Vector3(0, 1.1f, 0));
  auto* drop = vase.GetComponent<Dropable>();
  // More than the vase's health of 10. There is no floor and no frame runs afterwards, so the
  // crash sound and the alert must come from the break itself, not from a landing.
  Value shot(25.0f);
  engine->SendMessage(vase, "ApplyDamage", &shot);
  EXPECT_TRUE(vase.GetComponent<ZUL_Breakable>()->broken);
  EXPECT_TRUE(drop->audioSource->isPlaying());
  EXPECT_EQ(clown.alerts, 1);
  EXPECT_EQ(CountNamed("Vase shard"), 6);
}

}  // namespace
}  // namespace gh
