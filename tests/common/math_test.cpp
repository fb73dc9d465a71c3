/*
 * Pins the numeric behaviour of the shared quaternion, vector, colour and scalar math with tables
 * of inputs and hand-worked results. Most tests walk a local table and compare each row within a
 * tolerance, printing the inputs or a label on failure. Rotations are compared in two ways: by
 * where they send a vector, or as quaternions with the sign ignored. Smoothing is run over many
 * simulated frames, since its velocity carries over from one call to the next. The tests share no
 * state, so they can run in any order.
 */
#include "src/common/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace gh {
namespace {

::testing::AssertionResult Near(Vector3 got, Vector3 want, float tol = 1e-5f) {
  // The tolerance is absolute and applies to each component by itself. A NaN component makes its
  // comparison false, so it ends in the failure branch instead of slipping through.
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
      std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z
                                       << ") want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
  // The dot of two unit quaternions is the cosine of half the angle between them, and fabs folds q
  // and -q together. Normalising first means a difference in length is not seen here.
  const float d = std::fabs(Quaternion::Dot(a.normalized(), b.normalized()));
  // The default tolerance is looser than it looks: a cosine of 1 - 1e-5 is a half angle of about
  // 0.0045 radians, so rotations up to roughly half a degree apart still pass. Use Near or
  // Quaternion::Angle where finer agreement matters.
  if (d >= 1.0f - tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "|dot| = " << d << " for (" << a.x << ", " << a.y << ", " << a.z
                                       << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                       << ", " << b.w << ")";
}

// ---- Rotation conventions: left-handed, Y up, +Z forward, +X right ----

struct RotateCase {
  const char* what;
  Quaternion q;
  Vector3 v;
  Vector3 want;
};

TEST(QuaternionTest, RotatesByTheGameConventions) {
  // Worked example for the "x before y" row: pitch turns about the right axis and leaves right
  // alone, then yaw 90 carries it to (0, 0, -1). With yaw first, right would become back and the
  // pitch would then lift it to (0, 1, 0).
  const RotateCase cases[] = {
      {"positive yaw turns right", Quaternion::Euler(0, 90, 0), Vector3::forward(), {1, 0, 0}},
      {"negative yaw turns left", Quaternion::Euler(0, -90, 0), Vector3::forward(), {-1, 0, 0}},
      {"half turn faces back", Quaternion::Euler(0, 180, 0), Vector3::forward(), {0, 0, -1}},
      {"positive pitch looks down", Quaternion::Euler(90, 0, 0), Vector3::forward(), {0, -1, 0}},
      {"negative pitch looks up", Quaternion::Euler(-90, 0, 0), Vector3::forward(), {0, 1, 0}},
      {"positive roll lifts right", Quaternion::Euler(0, 0, 90), Vector3::right(), {0, 1, 0}},
      {"positive roll moves up to left", Quaternion::Euler(0, 0, 90), Vector3::up(), {-1, 0, 0}},
      {"yaw carries right to back", Quaternion::Euler(0, 90, 0), Vector3::right(), {0, 0, -1}},
      {"yaw 45", Quaternion::Euler(0, 45, 0), Vector3::forward(), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"angle-axis about up", Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), {1, 0, 0}},
      {"angle-axis normalises its axis", Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward(), {1, 0, 0}},
      {"angle-axis about zero axis is identity", Quaternion::AngleAxis(90, {}), Vector3::forward(), {0, 0, 1}},
      {"identity", Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
      {"length is kept", Quaternion::Euler(0, 90, 0), {0, 0, 4}, {4, 0, 0}},
      // Order: z first, then x, then y. Each row gives a different answer in any other order.
      {"x before y", Quaternion::Euler(90, 90, 0), Vector3::right(), {0, 0, -1}},
      {"z before y", Quaternion::Euler(0, 90, 90), Vector3::right(), {0, 1, 0}},
      {"z before x", Quaternion::Euler(90, 0, 90), Vector3::right(), {0, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.q * c.v, c.want)) << c.what;
}

TEST(QuaternionTest, EulerIsYawTimesPitchTimesRoll) {
  // Includes pitch near vertical, roll past 180 and whole turns, where the angles differ from zero
  // but the rotation does not.
  const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {89, -30, 200}, {0, 0, 0}, {360, 720, -360}};
  for (Vector3 e : angles) {
    // The rightmost factor acts first, so this product rolls about forward, then pitches about
    // right, then yaws about up.
    const Quaternion want = Quaternion::AngleAxis(e.y, Vector3::up()) *
                            Quaternion::AngleAxis(e.x, Vector3::right()) *
                            Quaternion::AngleAxis(e.z, Vector3::forward());
    // Ignoring the sign matters here because adding a full turn to one angle negates the
    // quaternion without changing the rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), want)) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(QuaternionTest, ProductAppliesRightOperandFirst) {
  const Quaternion qs[] = {Quaternion::Euler(10, 20, 30), Quaternion::Euler(-70, 5, 140),
                           Quaternion::AngleAxis(33, {1, 2, 3}), Quaternion::Euler(0, 90, 0)};
  const Vector3 v(0.3f, -1.2f, 2.0f);
  // Pairs each rotation with all four, itself included, so both orders of each pair are tried.
  for (Quaternion a : qs) {
    for (Quaternion b : qs) {
      // The vector is about 2.35 long and goes through two rotations on the right-hand side, so
      // rounding gets ten times the default tolerance.
      EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
    }
  }
  // Yaw then pitch is not pitch then yaw: a swapped product would pass the check above only by luck.
  const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Pitch acts first and sends forward down; yaw about the vertical then leaves it there.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), {0, -1, 0}));
  // Yaw acts first and sends forward to the right; pitch turns about that same axis and changes
  // nothing.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward(), {1, 0, 0}));
}

// ---- Euler angles read back ----

struct EulerCase {
  Vector3 in;
  Vector3 want;
};

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
  // Negative angles come back with 360 added, so -45 reads as 315, and 400 reads as 40. Pitch 120
  // leans past vertical, and the same rotation is reached by pitch 60 with yaw and roll both
  // turned by 180.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{10, 400, 0}, {10, 40, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-45, -45, -10}, {315, 315, 350}},
      {{0, 180, 0}, {0, 180, 0}},
      {{0, 0, 180}, {0, 0, 180}},
      {{120, 0, 0}, {60, 180, 180}},  // past vertical reads as the equivalent upright pitch
      {{89, 10, 20}, {89, 10, 20}},
  };
  for (const auto& c : cases) {
    const Vector3 got = Quaternion::Euler(c.in).eulerAngles();
    // This compares plain numbers, not angles on a circle: a reading of 359.9999 where 0 is wanted
    // fails, although the rotation is almost the same.
    EXPECT_TRUE(Near(got, c.want, 2e-3f)) << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
  }
}

TEST(QuaternionTest, EulerAnglesRoundTripIncludingStraightUpAndDown) {
  // At pitch 90 or -90, yaw and roll turn about the same line, so many angle triples give one
  // rotation. The values just short of vertical probe the switch into that case.
  const float pitches[] = {-90, -89.999f, -89.9f, -60, -1, 0, 0.001f, 45, 89.9f, 89.999f, 90};
  const float yaws[] = {0, 1, 90, 179.9f, 180, 270, -10, 359.99f};
  const float rolls[] = {0, 30, -90, 180, 359};
  for (float x : pitches) {
    for (float y : yaws) {
      for (float z : rolls) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 e = q.eulerAngles();
        // The trace is attached to any failure until the end of this loop body, so the checks
        // below need no message of their own.
        SCOPED_TRACE(::testing::Message() << "Euler(" << x << ", " << y << ", " << z << ") -> (" << e.x
                                          << ", " << e.y << ", " << e.z << ")");
        // Stops the test at once, since range and angle checks on NaN or infinity would only add
        // noise.
        ASSERT_TRUE(e.isFinite());
        for (float a : {e.x, e.y, e.z}) {
          EXPECT_GE(a, 0.0f);
          EXPECT_LT(a, 360.0f);
        }
        // The triple itself may differ from the input, so it is turned back into a quaternion and
        // the rotations are compared, to within a thousandth of a degree.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 1e-3f);
      }
    }
  }
}

TEST(QuaternionTest, EulerAnglesOfUnnormalisedAndTinyRotations) {
  const Quaternion q = Quaternion::Euler(20, 30, 40);
  // Length 3 instead of 1. The angles must depend only on the direction of the quaternion, not on
  // its scale.
  const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
  EXPECT_TRUE(Near(scaled.eulerAngles(), {20, 30, 40}, 2e-3f));
  // Just below zero must read as just below 360, never as 360 itself.
  const Vector3 e = Quaternion::Euler(0, -1e-5f, 0).eulerAngles();
  // Floats just under 360 are about 3e-5 apart, so adding 360 to -1e-5 rounds to exactly 360. A
  // plain wrap would therefore break the half-open range.
  EXPECT_LT(e.y, 360.0f);
  // An all-zero quaternion describes no rotation and cannot be normalised; it must read as zero
  // angles, not NaN.
  EXPECT_TRUE(Near(Quaternion(0, 0, 0, 0).eulerAngles(), {0, 0, 0}));
}

// ---- LookRotation and FromToRotation ----

struct LookCase {
  const char* what;
  // Neither vector has to be unit length, and up need not be perpendicular to forward.
  Vector3 forward, up;
  Quaternion want;
};

TEST(QuaternionTest, LookRotation) {
  // In the row with up (0, 1, 1), only the part of up perpendicular to forward counts, which is
  // (0, 1, 0), so the result stays identity. Up pointing right needs a roll of -90 because
  // positive roll moves up to the left.
  const LookCase cases[] = {
      {"forward is identity", Vector3::forward(), Vector3::up(), Quaternion::identity()},
      {"right is yaw 90", Vector3::right(), Vector3::up(), Quaternion::Euler(0, 90, 0)},
      {"back is yaw 180", Vector3::back(), Vector3::up(), Quaternion::Euler(0, 180, 0)},
      {"down-forward is pitch 45", {0, -1, 1}, Vector3::up(), Quaternion::Euler(45, 0, 0)},
      {"length of forward does not matter", {0, 0, 7}, Vector3::up(), Quaternion::identity()},
      {"up is only a hint", Vector3::forward(), {0, 1, 1}, Quaternion::identity()},
      {"up to the right rolls", Vector3::forward(), Vector3::right(), Quaternion::Euler(0, 0, -90)},
      {"zero forward is identity", Vector3::zero(), Vector3::up(), Quaternion::identity()},
      {"yaw and pitch", Quaternion::Euler(30, 60, 0) * Vector3::forward(), Vector3::up(),
       Quaternion::Euler(30, 60, 0)},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.want)) << c.what;
}

TEST(QuaternionTest, LookRotationWithForwardAlongUpStillFacesForward) {
  // With forward along up, the hint gives no roll. Only finiteness and the facing direction are
  // checked, so the choice of roll stays free.
  for (Vector3 f : {Vector3::up(), Vector3::down(), Vector3{0, 3, 0}}) {
    const Quaternion q = Quaternion::LookRotation(f, Vector3::up());
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
  }
  // A zero up vector gives no hint at all, yet forward must still be honoured.
  const Quaternion zeroUp = Quaternion::LookRotation(Vector3::right(), Vector3::zero());
  EXPECT_TRUE(Near(zeroUp * Vector3::forward(), Vector3::right()));
}

struct FromToCase {
  Vector3 from, to;
};

TEST(QuaternionTest, FromToRotationMapsFromOntoTo) {
  // The table mixes ordinary pairs, an identical pair and exact opposites. Opposites have no
  // unique turning axis, since any perpendicular one works, so the test checks where the vector
  // lands and not which quaternion was chosen.
  const FromToCase cases[] = {
      {Vector3::forward(), Vector3::right()}, {Vector3::up(), {1, 1, 0}},
      {{1, 2, 3}, {-3, 0.5f, 2}},             {Vector3::right(), Vector3::right()},
      {Vector3::right(), Vector3::left()},    {Vector3::forward(), Vector3::back()},
      {Vector3::up(), Vector3::down()},       {{0.3f, -0.2f, 0.9f}, {-0.3f, 0.2f, -0.9f}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // A rotation keeps length, so both sides are normalised before comparing: up to (1, 1, 0) can
    // only match in direction.
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized(), 1e-4f))
        << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") -> (" << c.to.x << ", " << c.to.y
        << ", " << c.to.z << ")";
  }
  // A zero vector has no direction to turn from, and the agreed answer is no rotation.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

// ---- Inverse, interpolation, angles ----

TEST(QuaternionTest, InverseUndoesRotationEvenWhenNotUnitLength) {
  const Quaternion q = Quaternion::Euler(10, 70, -30);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}, 1e-4f));
  // Length 2 separates a true inverse from a mere conjugate: multiplying by the conjugate would
  // give w = 4, the squared length, where 1 is wanted.
  const Quaternion twice(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  const Quaternion prod = twice * Quaternion::Inverse(twice);
  // The parts are read directly because SameRotation normalises its inputs and would hide a wrong
  // scale.
  EXPECT_NEAR(prod.w, 1.0f, 1e-5f);
  // This is a squared length, so 1e-8 allows a vector part of about 1e-4.
  EXPECT_NEAR(prod.x * prod.x + prod.y * prod.y + prod.z * prod.z, 0.0f, 1e-8f);
  EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::identity());
}

TEST(QuaternionTest, SlerpAndLerpClampAndTakeTheShortWay) {
  const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  // Both functions have the same signature and must agree on these inputs. At t = 0.5 symmetry
  // puts them on the same rotation, so one expected value serves for both.
  for (auto interp : {&Quaternion::Slerp, &Quaternion::Lerp}) {
    // Values of t below 0 or above 1 must stop at the ends and not extrapolate.
    EXPECT_TRUE(SameRotation(interp(a, b, -1.0f), a));
    EXPECT_TRUE(SameRotation(interp(a, b, 0.0f), a));
    EXPECT_TRUE(SameRotation(interp(a, b, 1.0f), b));
    EXPECT_TRUE(SameRotation(interp(a, b, 5.0f), b));
    EXPECT_TRUE(SameRotation(interp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // -b is the same rotation as b: halfway must still be 45 degrees, not the long way round.
    EXPECT_TRUE(SameRotation(interp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  }
  // Slerp turns at constant rate; a normalised lerp does not.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, Quaternion::Euler(0, 160, 0), 0.25f)), 40.0f, 1e-3f);
  // With equal ends the angle between them is zero, where the usual slerp formula would divide by
  // the sine of zero.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(b, b, 0.3f), b));
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
  // The step is in degrees: 30 of the 90 available.
  EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to));
  // Starting at the target leaves no distance to divide the step by, and must still return the
  // target.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 10), to));
}

struct AngleCase {
  const char* what;
  Quaternion a, b;
  float want;
};

TEST(QuaternionTest, AngleBetweenRotations) {
  const Quaternion q = Quaternion::Euler(20, 30, 40);
  // For the 0.01 degree row, the cosine of the half angle is about 1 - 4e-9, which rounds to 1 in
  // float. An arccosine of the dot would then give 0 and miss the tolerance.
  const AngleCase cases[] = {
      {"same", q, q, 0},
      {"q and -q", q, Quaternion(-q.x, -q.y, -q.z, -q.w), 0},
      {"unnormalised copy", q, Quaternion(q.x * 2, q.y * 2, q.z * 2, q.w * 2), 0},
      {"yaw 90", Quaternion::identity(), Quaternion::Euler(0, 90, 0), 90},
      {"yaw 180", Quaternion::identity(), Quaternion::Euler(0, 180, 0), 180},
      {"yaw 270 is 90 the other way", Quaternion::identity(), Quaternion::Euler(0, 270, 0), 90},
      {"tiny angle survives", Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up()), 0.01f},
      {"relative", Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 50, 0), 40},
  };
  for (const auto& c : cases) EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.want, 1e-4f) << c.what;
}

// ---- Vector angles ----

struct VecAngleCase {
  const char* what;
  Vector3 a, b;
  float want;
};

TEST(Vector3Test, AngleInDegreesWithoutNaN) {
  // The tiny row is 0.001 degrees, too small for a float cosine to show. The large row squares
  // 1e20 to 1e40, past the float maximum, so lengths computed without care would overflow. A zero
  // vector counts as angle 0.
  const VecAngleCase cases[] = {
      {"perpendicular", Vector3::forward(), Vector3::right(), 90},
      {"parallel", {1, 2, 3}, {2, 4, 6}, 0},
      {"opposite", {1, 2, 3}, {-1, -2, -3}, 180},
      {"45", {1, 0, 0}, {1, 1, 0}, 45},
      {"zero vector", Vector3::zero(), Vector3::up(), 0},
      {"both zero", Vector3::zero(), Vector3::zero(), 0},
      {"tiny angle", {1, 0, 0}, {1, 1.745329e-5f, 0}, 0.001f},
      {"large vectors", {1e20f, 0, 0}, {0, 1e20f, 0}, 90},
  };
  for (const auto& c : cases) {
    const float got = Vector3::Angle(c.a, c.b);
    EXPECT_FALSE(std::isnan(got)) << c.what;
    EXPECT_NEAR(got, c.want, 1e-4f) << c.what;
  }
}

TEST(Vector3Test, SignedAngleIsPositiveForTurningRight) {
  struct Case {
    const char* what;
    Vector3 from, to, axis;
    float want;
  };
  // The axis decides the sign. Forward to down is positive about right, which matches positive
  // pitch looking down.
  const Case cases[] = {
      {"right about up", Vector3::forward(), Vector3::right(), Vector3::up(), 90},
      {"left about up", Vector3::forward(), Vector3::left(), Vector3::up(), -90},
      {"down about right", Vector3::forward(), Vector3::down(), Vector3::right(), 90},
      {"same", Vector3::forward(), Vector3::forward(), Vector3::up(), 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.want, 1e-4f) << c.what;
}

// ---- Vector helpers ----

TEST(Vector3Test, NormalizedIsZeroForTinyVectors) {
  struct Case {
    Vector3 v;
    Vector3 want;
  };
  // The rows at 1e-5 and 2e-5 bracket the cutoff: the first is treated as zero, the second becomes
  // a full unit vector.
  const Case cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, 0, 0}, {0, 0, 0}},     {{1e-6f, 0, 0}, {0, 0, 0}},
      {{1e-5f, 0, 0}, {0, 0, 0}},   {{2e-5f, 0, 0}, {1, 0, 0}}, {{0, -7, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.v.normalized(), c.want)) << c.v.x << " " << c.v.y << " " << c.v.z;
  EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2());
  EXPECT_FLOAT_EQ(Vector2(3, 4).normalized().y, 0.8f);
}

TEST(Vector3Test, ClampProjectMove) {
  // The length is 5 and the limit 2, so each component is scaled by 0.4.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 0, 4}, 2), {1.2f, 0, 1.6f}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0.3f, 0, 0.4f}, 2), {0.3f, 0, 0.4f}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 0, 4}, 0), {0, 0, 0}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 0, 4}, -1), {0, 0, 0}));  // never flips

  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up()), {1, 0, 3}));
  // The length of the normal must cancel out. The dot is 20 and the squared length 100, so 0.2
  // times the normal removes exactly the 2 in y.
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 10, 0}), {1, 0, 3}));
  // A zero normal defines no plane, so the vector comes back unchanged.
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero()), {1, 2, 3}));

  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
  // The step of 3 is longer than the distance of 1, so the move ends on the target.
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 3), {1, 1, 1}));

  EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2), {10, 20, 30}));
  EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, -1), {0, 0, 0}));
  // The unclamped form runs on past the end: t = 2 gives twice the span.
  EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2), {20, 40, 60}));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);

  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3), Color::white());
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), -3), Color::black());
  // Alpha is blended along with the three colour channels.
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 9), Vector2(2, 4));

  EXPECT_TRUE(Vector3(1, 2, 3).isFinite());
  EXPECT_FALSE(Vector3(1, std::numeric_limits<float>::quiet_NaN(), 3).isFinite());
  EXPECT_FALSE(Vector3(std::numeric_limits<float>::infinity(), 0, 0).isFinite());
}

// ---- Scalar helpers ----

struct ScalarCase {
  const char* what;
  // Computed while the table is being built, so all helper calls have run before the first
  // comparison.
  float got;
  float want;
};

TEST(MathfTest, ScalarHelpers) {
  // DeltaAngle picks +180 for a half turn in either direction. PingPong(5, 2) has period 4, so 5
  // acts like 1. LerpAngle from 350 to 10 goes up through 20 degrees and returns 360 unwrapped,
  // while MoveTowardsAngle returns the target as given, 10 and not 370, once it is within reach.
  const ScalarCase cases[] = {
      {"DeltaAngle(1080, 90)", mathf::DeltaAngle(1080, 90), 90},
      {"DeltaAngle(0, 270)", mathf::DeltaAngle(0, 270), -90},
      {"DeltaAngle(0, 180)", mathf::DeltaAngle(0, 180), 180},
      {"DeltaAngle(180, 0)", mathf::DeltaAngle(180, 0), 180},
      {"DeltaAngle(350, 10)", mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle(-720, -730)", mathf::DeltaAngle(-720, -730), -10},
      {"Repeat(-1, 360)", mathf::Repeat(-1, 360), 359},
      {"Repeat(725, 360)", mathf::Repeat(725, 360), 5},
      {"Repeat(360, 360)", mathf::Repeat(360, 360), 0},
      {"Repeat(tiny negative, 360)", mathf::Repeat(-1e-8f, 360), 0},
      {"Repeat(5, 0)", mathf::Repeat(5, 0), 0},
      {"PingPong(3, 2)", mathf::PingPong(3, 2), 1},
      {"PingPong(5, 2)", mathf::PingPong(5, 2), 1},
      {"PingPong(1.5, 2)", mathf::PingPong(1.5f, 2), 1.5f},
      {"InverseLerp(2, 2, 7)", mathf::InverseLerp(2, 2, 7), 0},
      {"InverseLerp(0, 10, 5)", mathf::InverseLerp(0, 10, 5), 0.5f},
      {"InverseLerp(0, 10, 20)", mathf::InverseLerp(0, 10, 20), 1},
      {"InverseLerp(10, 0, 2)", mathf::InverseLerp(10, 0, 2), 0.8f},
      {"Lerp(0, 10, 2)", mathf::Lerp(0, 10, 2), 10},
      {"Lerp(0, 10, -1)", mathf::Lerp(0, 10, -1), 0},
      {"LerpUnclamped(0, 10, 2)", mathf::LerpUnclamped(0, 10, 2), 20},
      {"LerpAngle(350, 10, 0.5)", mathf::LerpAngle(350, 10, 0.5f), 360},
      {"LerpAngle(0, 90, 2)", mathf::LerpAngle(0, 90, 2), 90},
      {"MoveTowards(0, 10, 3)", mathf::MoveTowards(0, 10, 3), 3},
      {"MoveTowards(0, -10, 3)", mathf::MoveTowards(0, -10, 3), -3},
      {"MoveTowards(0, 2, 3)", mathf::MoveTowards(0, 2, 3), 2},
      {"MoveTowards(5, 5, 3)", mathf::MoveTowards(5, 5, 3), 5},
      {"MoveTowardsAngle(350, 10, 5)", mathf::MoveTowardsAngle(350, 10, 5), 355},
      {"MoveTowardsAngle(350, 10, 50)", mathf::MoveTowardsAngle(350, 10, 50), 10},
      {"MoveTowardsAngle(10, 350, 5)", mathf::MoveTowardsAngle(10, 350, 5), 5},
      {"Clamp(5, 0, 3)", mathf::Clamp(5.0f, 0.0f, 3.0f), 3},
      {"Clamp(-1, 0, 3)", mathf::Clamp(-1.0f, 0.0f, 3.0f), 0},
      {"Clamp(int)", static_cast<float>(mathf::Clamp(7, 1, 4)), 4},
      {"Clamp01(1.5)", mathf::Clamp01(1.5f), 1},
      {"Sign(0)", mathf::Sign(0), 1},
      {"Sign(-0.5)", mathf::Sign(-0.5f), -1},
      {"Sign(2)", mathf::Sign(2), 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(MathfTest, RepeatStaysBelowLength) {
  // Tiny negatives are the hard inputs: 360 - 1e-8 rounds to 360, which lies outside the half-open
  // range. The large values check that many wraps still land inside it.
  for (float t : {-1e-8f, -1e-6f, -360.0f, -720.00001f, 1e7f, -1e7f}) {
    const float r = mathf::Repeat(t, 360);
    EXPECT_GE(r, 0.0f) << t;
    EXPECT_LT(r, 360.0f) << t;
  }
}

TEST(MathfTest, Approximately) {
  struct Case {
    float a, b;
    bool want;
  };
  // The tolerance grows with the inputs: at 1e6 a gap of 0.5 passes and 2 fails. Around zero only
  // a minute floor remains, between 5e-38 and 1e-37, so 1e-6 does not count as zero.
  const Case cases[] = {
      {1.0f, 1.0f, true},          {1.0f, 1.0000001f, true},    {1.0f, 1.00001f, false},
      {0.0f, 0.0f, true},          {0.0f, 5e-38f, true},        {0.0f, 1e-37f, false},        {0.0f, 1e-6f, false},
      {1e6f, 1e6f + 0.5f, true},   {1e6f, 1e6f + 2.0f, false},  {-3.0f, -3.0000001f, true},
  };
  for (const auto& c : cases) EXPECT_EQ(mathf::Approximately(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// ---- SmoothDamp ----

struct DampRun {
  // The position after each frame; the starting point is not included.
  std::vector<float> positions;
  // The velocity left after the last frame.
  float velocity;
};

DampRun RunSmoothDamp(float from, float to, float velocity, float smoothTime, float dt, int frames,
                      float maxSpeed = std::numeric_limits<float>::max()) {
  DampRun run{{}, velocity};
  float x = from;
  for (int i = 0; i < frames; ++i) {
    // SmoothDamp updates the velocity in place, and the next frame needs that value. Resetting it
    // between calls would lose the motion built up so far.
    x = mathf::SmoothDamp(x, to, run.velocity, smoothTime, dt, maxSpeed);
    run.positions.push_back(x);
  }
  return run;
}

TEST(MathfTest, SmoothDampArrivesFromEitherSideWithoutOvershoot) {
  struct Case {
    const char* what;
    float from, to, velocity;
  };
  const Case cases[] = {
      {"rising", 0, 10, 0},
      {"falling", 10, -5, 0},
      {"already moving fast toward target", 0, 1, 100},
      {"moving away first", 0, 1, -20},
  };
  for (const auto& c : cases) {
    // 600 frames at 1/60 are 10 seconds, over thirty times the smoothing time, so the motion has
    // settled by the end.
    const DampRun run = RunSmoothDamp(c.from, c.to, c.velocity, 0.3f, 1.0f / 60, 600);
    for (float x : run.positions) {
      // The forbidden side depends on the direction of travel. Starting with velocity away from
      // the target is allowed, as only passing the target fails.
      if (c.to > c.from) EXPECT_LE(x, c.to) << c.what;
      else EXPECT_GE(x, c.to) << c.what;
    }
    EXPECT_NEAR(run.positions.back(), c.to, 1e-4f) << c.what;
    EXPECT_NEAR(run.velocity, 0.0f, 1e-3f) << c.what;
  }
}

TEST(MathfTest, SmoothDampRespectsMaxSpeed) {
  const float dt = 1.0f / 60, maxSpeed = 2.0f;
  // In 5 seconds at speed 2 the value can cover only about 10 of the 100 units, so it stays far
  // from the target and the limit keeps mattering.
  const DampRun run = RunSmoothDamp(0, 100, 0, 0.5f, dt, 300, maxSpeed);
  float prev = 0;
  for (float x : run.positions) {
    // The speed is measured from the positions themselves, with 1% slack for rounding.
    EXPECT_LE((x - prev) / dt, maxSpeed * 1.01f);
    prev = x;
  }
  EXPECT_GT(run.positions.back(), 5.0f);  // it does still move at close to that speed
}

TEST(MathfTest, SmoothDampDegenerateTimesStayFinite) {
  float v = 1.0f;
  // No time has passed, so neither position nor velocity may change.
  EXPECT_FLOAT_EQ(mathf::SmoothDamp(3, 10, v, 0.3f, 0.0f), 3.0f);
  EXPECT_FLOAT_EQ(v, 1.0f);
  v = 0;
  // Already on target with a zero time step, a velocity taken as distance over time would be 0 /
  // 0.
  EXPECT_FLOAT_EQ(mathf::SmoothDamp(10, 10, v, 0.3f, 0.0f), 10.0f);
  EXPECT_FALSE(std::isnan(v));
  v = 0;
  // A zero smoothing time must not turn into a division by zero, nor carry the value past the
  // target.
  const float x = mathf::SmoothDamp(0, 10, v, 0.0f, 1.0f / 60);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(v));
  EXPECT_LE(x, 10.0f);
}

}  // namespace
}  // namespace gh
