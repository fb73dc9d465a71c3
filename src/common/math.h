#pragma once
// Vectors, quaternions and scalar helpers with the conventions the game logic assumes:
// left-handed, Y up, forward +Z, right +X; Euler angles in degrees applied Z, then X, then Y;
// angles read back in [0, 360); Lerp and Slerp clamp their fraction to [0, 1].

#include <cmath>
#include <cstdint>

namespace gh {

namespace mathf {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest normal float, not a rounding tolerance: adding it to 1 leaves 1. Approximately uses
// eight times this value as its floor near zero.
inline constexpr float kEpsilon = 1.17549435e-38f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);    // clamped to [0, 1]; 0 when a == b
// Returns target itself once it is within maxDelta, so repeated steps end exactly there: 0 toward
// 10 by 4 gives 4, 8, 10. A negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);             // t wrapped into [0, length)
// Rises from 0 to length, then falls back: with length 3, t = 5 gives 3 - |5 - 3| = 1.
float PingPong(float t, float length);
// From 350 to 10 the raw difference -340 wraps to 20, so the turn crosses 0 instead of going back.
float DeltaAngle(float current, float target);   // shortest signed difference in (-180, 180]
// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// The caller must keep velocity between calls, since it carries the spring's motion. It is reset
// to 0 on reaching the target, and a deltaTime of 0 or less changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 3.402823466e+38f);
float Sign(float v);                             // 1 for v >= 0, else -1
// The tolerance grows with the larger magnitude: around 1000 it is about 0.001.
bool Approximately(float a, float b);
}  // namespace mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}
  float magnitude() const;
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;  // zero for vectors shorter than 1e-5
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(Vector3 b) { x += b.x; y += b.y; z += b.z; return *this; }
  Vector3& operator-=(Vector3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order sets the sign: right x up is forward, up x right is back. Parallel inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b);
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static float Angle(Vector3 a, Vector3 b);             // degrees in [0, 180]
  // Positive when Cross(from, to) points along axis: forward to right about up is 90, right to
  // forward is -90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // planeNormal need not be unit length, as its squared length is divided out; a near-zero normal
  // returns v unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by z degrees about Z, then x about X, then y about Y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis);
  // A zero forward gives identity. When up is parallel to forward it cannot fix the roll, so
  // FromToRotation supplies the rotation.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);   // t clamped, normalised
  // Turns by the fraction maxDeg / angle, at most 1: 30 degrees of a 90 degree gap is a third of
  // the way.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDeg);
  static float Angle(Quaternion a, Quaternion b);                // degrees in [0, 180]
  static float Dot(Quaternion a, Quaternion b);

  // Looking straight up or down, yaw and roll share an axis, so the whole turn is reported in y
  // and z is 0.
  Vector3 eulerAngles() const;  // each component in [0, 360)
  Quaternion normalized() const;

  // Inline: transforms compose and apply these on every pose read.
  friend Quaternion operator*(Quaternion a, Quaternion b) {  // apply b, then a
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), the expanded form of q v q^-1 for a unit q.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  friend constexpr bool operator==(Quaternion a, Quaternion b) = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color Lerp(Color a, Color b, float t);  // t clamped
  friend constexpr bool operator==(Color a, Color b) = default;
};

}  // namespace gh
