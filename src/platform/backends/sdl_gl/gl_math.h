#pragma once
// Column-major 4x4 matrices for OpenGL, from the engine's left-handed transforms.

#include <cmath>

#include "src/common/math.h"

namespace gh {

struct Mat4 {
  float m[16] = {};

  static Mat4 Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }

  static Mat4 Rotation(Quaternion q) {
    Mat4 r = Identity();
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z); r.at(0, 1) = 2 * (x * y - z * w);     r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);     r.at(1, 1) = 1 - 2 * (x * x + z * z); r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);     r.at(2, 1) = 2 * (y * z + x * w);     r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
  }

  static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Mat4 r = Rotation(q);
    for (int row = 0; row < 3; ++row) {
      r.at(row, 0) *= s.x;
      r.at(row, 1) *= s.y;
      r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
    return r;
  }

  // World to eye space: the inverse camera pose, then Z flipped, since GL's eye looks down -Z
  // while our cameras look down +Z.
  static Mat4 View(Vector3 position, Quaternion rotation) {
    Mat4 inv = Rotation(Quaternion::Inverse(rotation));
    Vector3 p = Quaternion::Inverse(rotation) * position;
    inv.at(0, 3) = -p.x; inv.at(1, 3) = -p.y; inv.at(2, 3) = -p.z;
    for (int c = 0; c < 4; ++c) inv.at(2, c) = -inv.at(2, c);
    return inv;
  }

  static Mat4 Perspective(float fovDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    float f = 1.0f / std::tan(fovDeg * 0.5f * mathf::kDeg2Rad);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    r.at(3, 2) = -1;
    return r;
  }

  // The inverse transpose of the upper 3x3, column-major, for normals under any scale.
  void NormalMatrix(float out[9]) const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det; its transpose is the cofactor matrix / det.
    float cof[3][3] = {{A, B, C},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
  }
};

// The six planes of a view-projection's clip volume, normalised, facing inwards: a sphere
// wholly outside one plane cannot be seen.
struct Frustum {
  float planes[6][4];

  explicit Frustum(const Mat4& viewProj) {
    for (int p = 0; p < 6; ++p) {
      const int row = p / 2;
      const float sign = (p % 2) ? -1.0f : 1.0f;
      float* plane = planes[p];
      for (int c = 0; c < 4; ++c) plane[c] = viewProj.at(3, c) + sign * viewProj.at(row, c);
      float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      if (length > 0)
        for (int c = 0; c < 4; ++c) plane[c] /= length;
    }
  }
  bool SphereVisible(Vector3 center, float radius) const {
    for (const auto& p : planes)
      if (p[0] * center.x + p[1] * center.y + p[2] * center.z + p[3] < -radius) return false;
    return true;
  }
};

}  // namespace gh
