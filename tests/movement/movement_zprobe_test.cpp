// TEMPORARY probe (reviewer), removed before hand-off.
#include <cstdio>
#include "tests/movement/movement_world.h"
namespace gh::test {
namespace {
// Prints what downward sphere casts from the player's capsule report, and what they cost, as
// figures to read rather than checks: neither test asserts anything. The first casts on flat
// ground, on a slope and at steps across a ledge; the second times repeated casts from several
// origins. Both take radius and layers from the same controller setup, so their output can be
// compared.
class MovementZProbe : public MovementTest {};
TEST_F(MovementZProbe, SphereCastOrigins) {
  // The box tilts 20 degrees about x, so a cast that lands on its top face should print a normal y
  // near cos 20, 0.940.
  BuildScene(R"({ "objects": [ { "name": "Slope", "tag": "Wood", "position": [30, 0, 0], "rotation": [-20, 0, 0],
    "components": [ { "type": "BoxCollider", "fields": { "size": [6, 1, 20] } } ] } ] })");
  Frames(2);
  Physics* ph = engine->services().physics;
  auto probe = [&](const char* what) {
    Transform& t = player->transform();
    for (int k = 0; k < 2; ++k) {
      // The first pass casts from the transform's position, the second from the capsule's centre
      // in world space.
      Vector3 o = k == 0 ? t.position() : t.TransformPoint(cc->center);
      RaycastHit h;
      bool hit = ph->SphereCast(o, cc->radius, Vector3::down(), &h, cc->height * 0.5f, kAllLayers, QueryTriggers::Ignore);
      std::printf("%s %s: pos y %.3f hit %d dist %.3f normal (%.3f %.3f %.3f) obj %s\n", what, k == 0 ? "feet" : "centre",
                  t.position().y, hit, h.distance, h.normal.x, h.normal.y, h.normal.z,
                  h.collider ? h.collider->gameObject().name().c_str() : "-");
    }
  };
  probe("flat");
  Settle({30, 3, 0}); Frames(60);
  probe("slope");
  for (float z : {-27.3f, -27.1f, -26.95f, -26.8f, -26.7f}) {
    Teleport({0, 1.05f, z}); Frames(1);
    std::printf("z %.2f grounded %d\n", z, cc->isGrounded());
    probe("ledge");
  }
}
}  // namespace
}  // namespace gh::test
#include <chrono>
namespace gh::test {
namespace {
TEST_F(MovementZProbe, SphereCastCost) {
  Physics* ph = engine->services().physics;
  Transform& t = player->transform();
  auto time = [&](const char* what, Vector3 o, float dist) {
    RaycastHit h;
    auto a = std::chrono::steady_clock::now();
    int hits = 0;
    // Only the last cast's result stays in h, so the printed normal is one sample while hits sums
    // all 2000.
    for (int i = 0; i < 2000; ++i) hits += ph->SphereCast(o, cc->radius, Vector3::down(), &h, dist, kAllLayers, QueryTriggers::Ignore);
    auto b = std::chrono::steady_clock::now();
    std::printf("%s: %.2f us per cast, hits %d normal y %.3f\n", what, std::chrono::duration<double, std::micro>(b - a).count() / 2000, hits, h.normal.y);
  };
  time("feet", t.position(), 0.9f);
  time("centre", t.TransformPoint(cc->center), 0.9f);
  // Starts 0.55 lower with 0.35 to go, so it ends 0.9 below the centre, just where the centre cast
  // ends.
  time("hemisphere", t.TransformPoint(cc->center) - Vector3{0, 0.55f, 0}, 0.35f);
  time("just below capsule", t.position() + Vector3{0, 0.3f, 0}, 0.6f);
  // Comes last because the capsule stays off afterwards; the same centre cast then shows its share
  // of the cost.
  cc->SetEnabled(false);
  Frames(1);
  time("centre, capsule off", t.TransformPoint(cc->center), 0.9f);
}
}  // namespace
}  // namespace gh::test
