/*
 * Builds vertex and index lists on the CPU for a shape chosen by name. MakePrimitive picks the
 * builder: flat shapes are assembled from Quad calls, round ones by Revolve, which sweeps a
 * profile of Ring values about the Y axis. Both append indices that count from the start of the
 * same MeshData, so a builder can add further parts to a mesh, as Cylinder does with its caps.
 */
#include "src/platform/backends/sdl_gl/primitives.h"

#include <cmath>

namespace gh {

namespace {

// `right` and `up` are half extents, so the quad spans twice their length. The normal is stored as
// given, not derived from them, so the caller must keep the three consistent.
void Quad(MeshData& m, Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
  // Taken before the pushes, so the indices still point at this quad's corners when the mesh
  // already holds others.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({center - right - up, normal, {0, 0}});
  m.vertices.push_back({center + right - up, normal, {1, 0}});
  m.vertices.push_back({center + right + up, normal, {1, 1}});
  m.vertices.push_back({center - right + up, normal, {0, 1}});
  for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
}

// Faces share no corners: 6 x 4 = 24 vertices, which lets each face keep its own flat normal and
// full 0 to 1 texture range.
MeshData Cube() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  Quad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  Quad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  Quad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  Quad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  Quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  return m;
}

// A surface of revolution about Y: `profile(t)` gives (radius, height, normal y) for t in [0,1].
template <class F>
MeshData Revolve(int rings, int segments, F profile) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    auto [radius, y, ny] = profile(t);
    // The horizontal part that gives the normal unit length; the clamp keeps rounding from passing
    // a negative number to sqrt.
    float nr = std::sqrt(std::max(0.0f, 1 - ny * ny));
    // Runs to `segments` inclusive: the last vertex repeats the first one's position but has u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * mathf::kPi;
      float cx = std::cos(a), sz = std::sin(a);
      m.vertices.push_back({{radius * cx, y, radius * sz}, {nr * cx, ny, nr * sz},
                            {static_cast<float>(s) / static_cast<float>(segments), t}});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The stride is segments + 1 because of the seam vertex: with 24 segments, r = 1 and s = 0
      // give i0 = 25 and i1 = 50.
      auto i0 = static_cast<std::uint32_t>(r * (segments + 1) + s);
      auto i1 = i0 + static_cast<std::uint32_t>(segments + 1);
      for (std::uint32_t k : {i0, i1, i0 + 1, i0 + 1, i1, i1 + 1}) m.indices.push_back(k);
    }
  return m;
}

struct Ring {
  float radius, y, ny;
};

// `rings` and `segments` set the smoothness: the small variants (a button, a finger) cost a
// quarter of the triangles, which a software rasteriser feels on a body of many parts.
MeshData Sphere(int rings = 16, int segments = 24) {
  return Revolve(rings, segments, [](float t) {
    float phi = (t - 0.5f) * mathf::kPi;
    return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)};
  });
}

MeshData Capsule(int rings = 24, int segments = 24) {
  // Two hemispheres of radius 0.5 joined by a 1-high band: 2 high in all.
  return Revolve(rings, segments, [](float t) {
    float phi = (t - 0.5f) * mathf::kPi;
    // No ring is made for the band itself: with 24 rings, y jumps from about -0.57 at ring 11 to
    // 0.5 at ring 12, and the quads between them form it.
    float y = 0.5f * std::sin(phi) + (t < 0.5f ? -0.5f : 0.5f);
    return Ring{0.5f * std::cos(phi), y, std::sin(phi)};
  });
}

MeshData Cylinder() {
  MeshData m = Revolve(1, 24, [](float t) { return Ring{0.5f, t * 2 - 1, 0}; });
  for (float y : {-1.0f, 1.0f}) {
    auto center = static_cast<std::uint32_t>(m.vertices.size());
    // The caps get vertices of their own because their normals differ from the side's; y is -1 or
    // 1, so it also serves as the normal's y.
    m.vertices.push_back({{0, y, 0}, {0, y, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= 24; ++s) {
      float a = static_cast<float>(s) / 24 * 2 * mathf::kPi;
      m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, y, 0},
                            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (std::uint32_t s = 0; s < 24; ++s)
      for (std::uint32_t k : {center, center + 1 + s, center + 2 + s}) m.indices.push_back(k);
  }
  return m;
}

}  // namespace

MeshData MakePrimitive(std::string_view name) {
  if (name == "Cube") return Cube();
  if (name == "Sphere") return Sphere();
  if (name == "Capsule") return Capsule();
  if (name == "SphereLow") return Sphere(8, 12);
  if (name == "CapsuleLow") return Capsule(12, 12);
  if (name == "Cylinder") return Cylinder();
  MeshData m;
  if (name == "Plane") Quad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  if (name == "Quad") Quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace gh
