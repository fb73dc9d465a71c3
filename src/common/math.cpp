#include "src/common/math.h"

#include <algorithm>
#include <cmath>

namespace gh {

namespace mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;  // no period to wrap into
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length (e.g. a tiny negative t); that is the start of the next period.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;  // arrived: hand back the caller's angle
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;  // no time passed: nothing moves, velocity kept
  smoothTime = std::max(0.0001f, smoothTime);
  maxSpeed = std::max(0.0f, maxSpeed);
  // Critically damped spring, integrated with a rational approximation of exp(-omega * dt).
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;  // target pulled in so the spring never exceeds maxSpeed
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = goal + (change + temp) * decay;
  // Reaching or crossing the target from either side ends there, at rest, instead of overshooting.
  const float before = current - target, after = out - target;
  if (before == 0.0f || (before > 0.0f && after <= 0.0f) || (before < 0.0f && after >= 0.0f)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

}  // namespace mathf

// ---- Vector2 ----

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
  const float m = magnitude();
  return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// ---- Vector3 ----

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
  const float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  const Vector3 to = target - current;
  const float dist = to.magnitude();
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + to * (maxDelta / dist);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
  // atan2(|a x b|, a . b) in double stays accurate near 0 and 180, where acos of a dot loses it,
  // and never leaves [0, 180].
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  const double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
  const double dot = ax * bx + ay * by + az * bz;
  if (cross == 0.0 && dot == 0.0) return 0.0f;  // a zero vector has no direction
  return static_cast<float>(std::atan2(cross, dot) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  const float sqr = planeNormal.sqrMagnitude();
  if (sqr < 1e-15f) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  maxLength = std::max(0.0f, maxLength);  // a negative limit would flip the vector
  const float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

// ---- Quaternion ----

namespace {

constexpr double kDegD = 3.14159265358979323846 / 180.0;

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  double dot = Quaternion::Dot(a, b);
  double sign = 1.0;
  if (dot < 0.0) {  // q and -q are the same rotation; take the short way round
    dot = -dot;
    sign = -1.0;
  }
  double wa, wb;
  if (dot > 0.9995) {  // nearly parallel: sin(theta) vanishes, a normalised lerp is exact enough
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(std::min(dot, 1.0));
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  wb *= sign;
  return Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                    static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w))
      .normalized();
}

// Wraps degrees into [0, 360) after the float conversion, so values just below 0 never read 360.
float WrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  const double half = deg * kDegD * 0.5;
  const double s = std::sin(half);
  return {static_cast<float>(n.x * s), static_cast<float>(n.y * s), static_cast<float>(n.z * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  const Vector3 r = Vector3::Cross(up, f).normalized();
  if (r == Vector3::zero()) return FromToRotation(Vector3::forward(), f);  // up gives no roll
  const Vector3 u = Vector3::Cross(f, r);
  // The rotation maps right, up, forward onto r, u, f: those are the matrix columns.
  const double m00 = r.x, m01 = u.x, m02 = f.x;
  const double m10 = r.y, m11 = u.y, m12 = f.y;
  const double m20 = r.z, m21 = u.z, m22 = f.z;
  const double trace = m00 + m11 + m22;
  double x, y, z, w;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                    static_cast<float>(w))
      .normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::Dot(a, b);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to a.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n == 0.0f) return identity();  // a zero quaternion has no inverse; leave things unrotated
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  const float wb = Dot(a, b) < 0.0f ? -t : t;  // short way round
  const float wa = 1.0f - t;
  return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDeg) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDeg / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The relative rotation conj(a) * b turns by 2 * atan2(|xyz|, |w|); unlike acos of the dot this
  // keeps small angles and works for quaternions that are not exactly unit length.
  const double ax = a.x, ay = a.y, az = a.z, aw = a.w, bx = b.x, by = b.y, bz = b.z, bw = b.w;
  const double rw = aw * bw + ax * bx + ay * by + az * bz;
  const double rx = aw * bx - ax * bw - ay * bz + az * by;
  const double ry = aw * by - ay * bw - az * bx + ax * bz;
  const double rz = aw * bz - az * bw - ax * by + ay * bx;
  const double v = std::sqrt(rx * rx + ry * ry + rz * rz);
  if (v == 0.0) return 0.0f;
  return static_cast<float>(2.0 * std::atan2(v, std::fabs(rw)) / kDegD);
}

float Quaternion::Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of R = Ry(y) * Rx(x) * Rz(z), in double so the decomposition is exact to the
  // float inputs. Its entries give: m12 = -sin x, (m02, m22) = cos x (sin y, cos y),
  // (m10, m11) = cos x (sin z, cos z).
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n == 0.0) return Vector3::zero();
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double cosX = std::hypot(m10, m11);
  const double ex = std::atan2(-m12, cosX);
  double ey, ez;
  if (cosX > 1e-9) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis. Put it all in yaw;
    // with z = 0, m00 = cos y and m20 = -sin y.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  return {WrapDegrees(ex / kDegD), WrapDegrees(ey / kDegD), WrapDegrees(ez / kDegD)};
}

Quaternion Quaternion::normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

// ---- Color ----

Color Color::Lerp(Color a, Color b, float t) {
  t = mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace gh
