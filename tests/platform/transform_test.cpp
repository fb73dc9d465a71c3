// Transform conventions: left-handed, Y up, forward +Z, right +X; Euler angles in degrees
// applied Z, then X, then Y, read back in [0, 360); parenting with and without keeping the
// world pose.

#include <cmath>
#include <limits>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using TransformTest = EngineTest;

// Allowed error for one component, in world units. Tests that pass values through several parent
// levels hand in a looser tolerance, since rounding adds up with each level.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vector3 got, Vector3 want, float tol = kTol) {
  // Each axis is compared by itself with <=, so a NaN in any component makes the comparison false
  // and the check fails instead of slipping through.
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

// Angles compare modulo 360 (359.99998 and 0 are the same reading).
::testing::AssertionResult NearAngles(Vector3 got, Vector3 want, float tol = 1e-3f) {
  // The difference is folded onto the shorter way round the circle: 359.99998 against 0 gives d =
  // 359.99998, and 360 - d = 0.00002 is within the tolerance. 0 and 360 therefore count as equal,
  // so a test that cares about the range has to check it separately.
  auto close = [&](float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d) <= tol;
  };
  if (close(got.x, want.x) && close(got.y, want.y) && close(got.z, want.z)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

// Every row is checked twice, once through the quaternion product and once through the axis a
// Transform reports, so the two cannot drift apart. Row {90, 90, 0} on forward: roll does nothing,
// pitch tips forward to down, and yaw leaves down where it is.
TEST_F(TransformTest, EulerRotationsOfTheAxesTable) {
  struct Case {
    Vector3 euler;
    Vector3 v;
    Vector3 want;
  };
  const Vector3 fwd = Vector3::forward(), right = Vector3::right(), up = Vector3::up();
  const Case cases[] = {
      // Yaw turns forward towards right (left-handed, Y up).
      {{0, 90, 0}, fwd, right},
      {{0, 90, 0}, right, Vector3::back()},
      {{0, -90, 0}, fwd, Vector3::left()},
      // Positive pitch tips forward down.
      {{90, 0, 0}, fwd, Vector3::down()},
      {{90, 0, 0}, up, fwd},
      // Positive roll turns up towards left.
      {{0, 0, 90}, up, Vector3::left()},
      {{0, 0, 90}, right, up},
      // Order Z, then X, then Y: each result differs from every other order.
      {{90, 90, 0}, fwd, Vector3::down()},  // Y first would give right
      {{0, 90, 90}, up, fwd},               // Y first would give left
      {{90, 0, 90}, right, fwd},            // X first would give up
      {{0, 0, 0}, fwd, fwd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.want));
    GameObject& o = Make("O");
    o.transform().SetEulerAngles(c.euler);
    // The reported axis is picked by comparing the row's vector with forward and right, and
    // anything else falls through to up. New rows must therefore start from one of those three
    // vectors.
    Vector3 axis = c.v == fwd ? o.transform().forward() : c.v == right ? o.transform().right() : o.transform().up();
    EXPECT_TRUE(Near(axis, c.want));
    engine->Destroy(o);
  }
}

// Angles are set locally and read back from the stored rotation, so a row may come back as a
// different but equal reading: -30 as 330, 370 as 10, 720 as 0. At a pitch of -90 yaw and roll
// turn about the same axis, and the expected reading there keeps both at 0.
TEST_F(TransformTest, EulerAnglesReadBackBetween0And360) {
  struct Case {
    Vector3 set;
    Vector3 want;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{-90, 0, 0}, {270, 0, 0}},    {{0, -30, 0}, {0, 330, 0}},
      {{0, 370, 0}, {0, 10, 0}},      {{0, 360, 0}, {0, 0, 0}},      {{0, 720, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}},
      {{0, 0, -0.001f}, {0, 0, 359.999f}}, {{45, 180, 0}, {45, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
    GameObject& o = Make("O");
    o.transform().SetLocalEulerAngles(c.set);
    Vector3 e = o.transform().localEulerAngles();
    // NearAngles takes 360 for 0, so the half-open range needs its own check. A yaw set to 360 has
    // to read as 0, not as 360.
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    EXPECT_TRUE(NearAngles(e, c.want));
    // The object has no parent, so its world angles must equal its local ones.
    EXPECT_TRUE(NearAngles(o.transform().eulerAngles(), c.want));
    engine->Destroy(o);
  }
}

// The parent's scale applies first, then its rotation, then its position. For the child, (1, 0, 0)
// doubles to (2, 0, 0), yaw 90 turns it to (0, 0, -2), and the offset gives (1, 0, -2).
TEST_F(TransformTest, ChildPoseUnderARotatedScaledParent) {
  GameObject& parent = Make("P");
  parent.transform().SetPosition({1, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = Make("C", &parent);
  child.transform().SetLocalPosition({1, 0, 0});
  // Local +X of the parent points along world -Z, two units per local unit.
  EXPECT_TRUE(Near(child.transform().position(), {1, 0, -2}));
  EXPECT_TRUE(Near(child.transform().lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(child.transform().forward(), Vector3::right()));
  EXPECT_TRUE(Near(parent.transform().TransformPoint({0, 0, 1}), {3, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1}));
  // Directions take the rotation only. With the parent's scale or position mixed in, the result
  // would not be the unit vector expected here.
  EXPECT_TRUE(Near(parent.transform().TransformDirection(Vector3::forward()), Vector3::right()));
  EXPECT_TRUE(Near(parent.transform().InverseTransformDirection(Vector3::right()), Vector3::forward()));

  // The same steps run backwards: (1, 5, 4) minus the parent's position is (0, 5, 4), undoing the
  // yaw gives (-4, 5, 0), and halving gives (-2, 2.5, 0).
  child.transform().SetPosition({1, 5, 4});
  EXPECT_TRUE(Near(child.transform().localPosition(), {-2, 2.5f, 0}));
  child.transform().SetEulerAngles({0, 0, 0});
  // Facing world forward under a parent yawed by 90 takes a local yaw of -90, which reads back as
  // 270.
  EXPECT_TRUE(NearAngles(child.transform().localEulerAngles(), {0, 270, 0}));
}

// A non-uniformly scaled ancestor stretches its children's positions along its own axes, after
// the rotations below it: a point goes through every level's scale, rotation and offset in turn.
TEST_F(TransformTest, PositionsComposeEveryLevelUnderNonUniformScale) {
  // The scale sits one level above the rotation on purpose. Multiplying the scales down the chain
  // and applying them along the child's own axes would stretch the wrong axis here.
  GameObject& grand = Make("G");
  grand.transform().SetLocalScale({2, 1, 1});
  GameObject& parent = Make("P", &grand);
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  GameObject& child = Make("C", &parent);
  child.transform().SetLocalPosition({0, 0, 1});
  // The parent turns local +Z onto +X, which the grandparent doubles.
  EXPECT_TRUE(Near(child.transform().position(), {2, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().TransformPoint({0, 0, 1}), {2, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().InverseTransformPoint({2, 0, 0}), {0, 0, 1}));
  // Going inwards, the grandparent's scale halves x from 4 to 2, and undoing the parent's yaw
  // moves that 2 from x to z.
  child.transform().SetPosition({4, 0, 0});
  EXPECT_TRUE(Near(child.transform().localPosition(), {0, 0, 2}));
}

TEST_F(TransformTest, WorldLocalRoundTripsTable) {
  struct Level {
    Vector3 position, euler, scale;
  };
  // Each chain lists its levels from the outermost down, and the empty one leaves the leaf without
  // a parent. The last chain mixes rotation with uneven scale, so positions there survive only if
  // each level is undone in turn.
  const std::vector<std::vector<Level>> chains = {
      {},
      {{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}},
      {{{1, 2, 3}, {0, 45, 0}, {1, 1, 1}}},
      {{{-4, 0, 2}, {30, 60, 10}, {2, 2, 2}}},
      {{{1, 0, 0}, {0, 90, 0}, {3, 3, 3}}, {{0, 1, 0}, {45, 0, 0}, {0.5f, 0.5f, 0.5f}}},
      {{{5, 5, 5}, {10, 20, 30}, {1, 2, 1}}, {{0, 0, 2}, {0, 0, 0}, {2, 1, 1}}},
  };
  const Vector3 worldPoints[] = {{0, 0, 0}, {1, 2, 3}, {-7, 0.5f, 11}};
  const Vector3 worldEulers[] = {{0, 0, 0}, {0, 90, 0}, {20, 200, 5}};
  for (std::size_t i = 0; i < chains.size(); ++i) {
    SCOPED_TRACE(i);
    GameObject* parent = nullptr;
    GameObject* root = nullptr;
    for (const Level& l : chains[i]) {
      GameObject& o = Make("L", parent);
      o.transform().SetLocalPosition(l.position);
      o.transform().SetLocalEulerAngles(l.euler);
      o.transform().SetLocalScale(l.scale);
      if (!root) root = &o;
      parent = &o;
    }
    GameObject& leaf = Make("Leaf", parent);
    for (Vector3 p : worldPoints) {
      leaf.transform().SetPosition(p);
      EXPECT_TRUE(Near(leaf.transform().position(), p, 1e-3f));
      // This ties the two directions together: the local position that SetPosition worked out,
      // sent through the parent's TransformPoint, has to land on the requested world point.
      // Without a parent there is nothing to compare.
      if (parent) {
        EXPECT_TRUE(Near(parent->transform().TransformPoint(leaf.transform().localPosition()), p, 1e-3f));
      }
      // Here p serves as a point in the leaf's own space, sent out to the world and back. Any
      // point would do, since only the round trip matters.
      EXPECT_TRUE(Near(leaf.transform().InverseTransformPoint(leaf.transform().TransformPoint(p)), p, 1e-3f));
    }
    for (Vector3 e : worldEulers) {
      leaf.transform().SetEulerAngles(e);
      EXPECT_TRUE(NearAngles(leaf.transform().eulerAngles(), e, 2e-2f));
    }
    // Destroying the top of the chain is enough to clear a row. For the empty chain no root was
    // recorded, so the leaf itself goes.
    engine->Destroy(root ? *root : leaf);
  }
}

// Both modes start from the same two poses and differ only in the flag. Keeping the world pose
// rewrites the local values, so world scale 4 under a parent of scale 2 becomes local scale 2,
// while keeping the local values moves the object in the world.
TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  struct Case {
    const char* name;
    bool keepWorld;
  };
  for (const Case& c : {Case{"keep world", true}, Case{"keep local", false}}) {
    SCOPED_TRACE(c.name);
    GameObject& parent = Make("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& o = Make("O");
    o.transform().SetPosition({1, 2, 3});
    o.transform().SetEulerAngles({0, 30, 0});
    o.transform().SetLocalScale({4, 4, 4});

    o.transform().SetParent(&parent.transform(), c.keepWorld);
    EXPECT_EQ(o.parent(), &parent);
    EXPECT_EQ(o.transform().parent(), &parent.transform());
    if (c.keepWorld) {
      EXPECT_TRUE(Near(o.transform().position(), {1, 2, 3}));
      EXPECT_TRUE(NearAngles(o.transform().eulerAngles(), {0, 30, 0}));
      EXPECT_TRUE(Near(o.transform().lossyScale(), {4, 4, 4}));
      EXPECT_TRUE(Near(o.transform().localScale(), {2, 2, 2}));
    } else {
      EXPECT_TRUE(Near(o.transform().localPosition(), {1, 2, 3}));
      EXPECT_TRUE(NearAngles(o.transform().localEulerAngles(), {0, 30, 0}));
      EXPECT_TRUE(Near(o.transform().localScale(), {4, 4, 4}));
      // Local (1, 2, 3) doubles to (2, 4, 6), yaw 90 turns that into (6, 4, -2), and the parent's
      // x of 10 makes it (16, 4, -2).
      EXPECT_TRUE(Near(o.transform().position(), {10 + 2 * 3, 4, -2 * 1}));
    }
    // Whichever world position the first half produced must survive the detach. Afterwards the two
    // objects are separate roots, so each one is destroyed on its own.
    Vector3 world = o.transform().position();
    o.transform().SetParent(nullptr, true);
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_TRUE(Near(o.transform().position(), world));
    engine->Destroy(o);
    engine->Destroy(parent);
  }
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
  GameObject& a = Make("A");
  GameObject& b = Make("B", &a);
  GameObject& c = Make("C", &b);
  // This would close a loop from A through B and C back to A, and a walk up the parents would
  // never end. The call must change nothing, log one error naming the object, and leave root() of
  // C at A.
  a.transform().SetParent(&c.transform());
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.parent(), &b);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("A"), std::string::npos);
  EXPECT_TRUE(c.transform().IsChildOf(a.transform()));
  EXPECT_FALSE(a.transform().IsChildOf(c.transform()));
  EXPECT_EQ(&c.transform().root(), &a.transform());
}

// Paths start below the transform they are asked of and match one child per segment. "Hand" finds
// nothing because it is a grandchild, the empty path gives the transform itself, and the inactive
// Leg is still walked through to reach Foot.
TEST_F(TransformTest, FindByChildPath) {
  GameObject& body = Make("Body");
  GameObject& arm = Make("Arm", &body);
  GameObject& hand = Make("Hand", &arm);
  GameObject& leg = Make("Leg", &body);
  leg.SetActive(false);
  GameObject& foot = Make("Foot", &leg);
  struct Case {
    const char* path;
    GameObject* want;
  };
  const Case cases[] = {
      {"Arm", &arm}, {"Arm/Hand", &hand}, {"Leg/Foot", &foot}, {"Hand", nullptr},
      {"Arm/Foot", nullptr}, {"Arm/Hand/Finger", nullptr}, {"", &body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Transform* t = body.transform().Find(c.path);
    EXPECT_EQ(t ? &t->gameObject() : nullptr, c.want);
  }
  // Inactive children count too, and children keep the order they were added in, so Leg is at
  // index 1.
  EXPECT_EQ(body.transform().childCount(), 2u);
  EXPECT_EQ(&body.transform().GetChild(1), &leg.transform());
}

// One bad component refuses the whole write: {nan, 0, 0} must not let the two zeros through to y
// and z. Every row is checked against the same starting pose, which holds only as long as no
// earlier row changed it.
TEST_F(TransformTest, NonFiniteValuesAreRefusedWithALogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  GameObject& parent = Make("Parent");
  GameObject& o = Make("Probe", &parent);
  o.transform().SetLocalPosition({1, 2, 3});
  o.transform().SetLocalEulerAngles({0, 45, 0});
  struct Case {
    const char* name;
    std::function<void(Transform&)> act;
  };
  const std::vector<Case> cases = {
      {"local position", [&](Transform& t) { t.SetLocalPosition({nan, 0, 0}); }},
      {"position", [&](Transform& t) { t.SetPosition({0, inf, 0}); }},
      {"translate", [&](Transform& t) { t.Translate({0, 0, nan}); }},
      {"rotation", [&](Transform& t) { t.SetRotation(Quaternion(nan, 0, 0, 1)); }},
      {"euler", [&](Transform& t) { t.SetEulerAngles({nan, 0, 0}); }},
      {"scale", [&](Transform& t) { t.SetLocalScale({1, inf, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied before each row so that exactly one new line can be demanded. The ASSERT
    // also guards the index into the list below it.
    ClearLog();
    c.act(o.transform());
    EXPECT_TRUE(Near(o.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(NearAngles(o.transform().localEulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(Near(o.transform().localScale(), {1, 1, 1}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Probe"), std::string::npos);
  }
}

// LookAt takes a world point, not a direction: from (1, 0, 1) the point (5, 0, 1) lies along +X,
// which is yaw 90. Rotate then adds another 90 to reach 180, facing back.
TEST_F(TransformTest, LookAtAndRotate) {
  GameObject& o = Make("O");
  o.transform().SetPosition({1, 0, 1});
  o.transform().LookAt({1, 0, 5});
  EXPECT_TRUE(Near(o.transform().forward(), Vector3::forward()));
  o.transform().LookAt({5, 0, 1});
  EXPECT_TRUE(Near(o.transform().forward(), Vector3::right()));
  EXPECT_TRUE(NearAngles(o.transform().eulerAngles(), {0, 90, 0}));
  o.transform().Rotate({0, 90, 0});
  EXPECT_TRUE(Near(o.transform().forward(), Vector3::back()));
  o.transform().LookAt(o.transform().position());  // no direction: unchanged
  EXPECT_TRUE(Near(o.transform().forward(), Vector3::back()));
}

// World values are kept between reads: each kind of change must reach the descendants read
// before it, and the pose version must move with them.
TEST_F(TransformTest, ReadPosesFollowEveryChangeAboveThem) {
  GameObject& root = Make("Root");
  GameObject& mid = Make("Mid", &root);
  GameObject& leaf = Make("Leaf", &mid);
  mid.transform().SetLocalPosition({0, 0, 1});
  leaf.transform().SetLocalPosition({1, 0, 0});
  GameObject& other = Make("Other");
  other.transform().SetLocalPosition({0, 10, 0});
  struct Case {
    const char* change;
    void (*apply)(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other);
    Vector3 leafPosition;
  };
  // Rows run in order on the same objects, so each expected position builds on the rows before it.
  // The leaf starts at (1, 0, 1); moving the root gives (6, 0, 1), turning it gives (6, 0, -1),
  // and doubling it gives (7, 0, -2). Reordering or inserting a row changes every later
  // expectation.
  const Case cases[] = {
      {"root moved", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalPosition({5, 0, 0}); },
       {6, 0, 1}},
      {"root turned", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalEulerAngles({0, 90, 0}); },
       {6, 0, -1}},
      {"root scaled", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalScale({2, 2, 2}); },
       {7, 0, -2}},
      {"mid reparented, local kept",
       [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.transform().SetParent(&o.transform(), false); },
       {1, 10, 1}},
      {"leaf to the root level", [](GameObject&, GameObject&, GameObject& l, GameObject&) { l.transform().SetParent(nullptr); },
       {1, 10, 1}},
      {"other moved after the leaf left", [](GameObject&, GameObject&, GameObject&, GameObject& o) { o.transform().SetLocalPosition({0, 20, 0}); },
       {1, 10, 1}},
  };
  for (const Case& k : cases) {
    const Vector3 before = leaf.transform().position();  // the cache is filled before each change
    const std::uint32_t version = leaf.transform().poseVersion();
    k.apply(root, mid, leaf, other);
    EXPECT_TRUE(Near(leaf.transform().position(), k.leafPosition)) << k.change;
    // The last two rows expect the position they start from, so their version is not checked.
    // Where the leaf did move, the version only has to differ; no direction or step is required.
    const bool moved = !Near(before, k.leafPosition, 1e-6f);
    if (moved) {
      EXPECT_NE(leaf.transform().poseVersion(), version) << k.change;
    }
  }
}

}  // namespace
}  // namespace gh::test
