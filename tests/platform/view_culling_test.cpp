// The renderer skips objects whose bounding sphere lies wholly outside the camera's view: a
// wrong plane would drop visible objects from the picture or keep hidden ones.

#include <gtest/gtest.h>

#include "src/platform/backends/sdl_gl/gl_math.h"

namespace gh {
namespace {

struct Case {
  const char* name;
  Vector3 center;
  float radius;
  bool visible;
};

// A camera at the origin looking along +z (60 degrees up and down, 16:9, near 0.3, far 20),
// and the same camera turned to look along +x.
TEST(ViewCulling, SpheresInsideOrTouchingTheViewAreKeptTheRestCulled) {
  const Mat4 projection = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 20);
  const Frustum ahead(projection * Mat4::View({0, 0, 0}, Quaternion::Euler(0, 0, 0)));
  const Frustum right(projection * Mat4::View({0, 0, 0}, Quaternion::Euler(0, 90, 0)));
  const Case cases[] = {
      {"straight ahead", {0, 0, 5}, 0.5f, true},
      {"behind the camera", {0, 0, -5}, 0.5f, false},
      {"behind, large enough to reach the near plane", {0, 0, -1}, 1.5f, true},
      {"past the far plane", {0, 0, 25}, 1, false},
      {"past the far plane but reaching into the view", {0, 0, 20.5f}, 1, true},
      {"far off to the left", {-30, 0, 5}, 1, false},
      {"centre just outside the left edge, reaching in", {-5.5f, 0, 5}, 1, true},
      {"above the view", {0, 10, 5}, 1, false},
      {"a wall the camera stands inside", {0, 0, 0}, 30, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ahead.SphereVisible(c.center, c.radius), c.visible) << c.name;
  // Turned to +x: what was ahead is now off to the side, and the other way round.
  EXPECT_FALSE(right.SphereVisible({0, 0, 5}, 0.5f));
  EXPECT_TRUE(right.SphereVisible({5, 0, 0}, 0.5f));
  EXPECT_FALSE(right.SphereVisible({-5, 0, 0}, 0.5f));
}

}  // namespace
}  // namespace gh
