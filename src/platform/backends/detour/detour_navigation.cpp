// Navigation on Recast and Detour, in order: tuning constants and Recast's build objects; then
// DetourNavigation: the mesh (Build, Clear), queries (sample, path, raycast), agents (add,
// remove, destination, reset, warp), the engine service hooks (agents move at Animate), the
// benchmark's raw path, and the private side: refusal logging, agent placement and sync, path
// planning and steering; last the factory and RawDetourPath.

#include "src/platform/backends/detour/detour_navigation.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "src/common/format.h"

namespace gh {
namespace {

// The longest polygon corridor that one findPath or raycast can return. A longer route comes back
// cut short, and Search marks it truncated.
constexpr int kMaxPathPolys = 512;
// Sizes the straight-path buffers and each slot's reserved corners together, so a slot can hold a
// full search result without growing.
constexpr int kMaxCorners = 128;
constexpr int kMaxVisited = 16;
// The node pool handed to the query at init. It bounds how far one findPath can spread before it
// settles for the best polygon reached so far.
constexpr int kMaxSearchNodes = 4096;
// The single polygon flag in use. A default dtQueryFilter passes polygons with at least one flag
// bit set, so 0 hides a polygon from queries.
constexpr unsigned short kWalkableFlag = 1;
// How far from a point the mesh is looked for when placing an agent or a destination.
constexpr float kPlaceExtents[3] = {2, 2, 2};
// Steering reads the object's position each frame; a change beyond this means it was moved
// by something else and is placed on the mesh again.
constexpr float kMovedSq = 1e-6f;
// Agents stop this much inside their stopping distance, so that the straight distance to the
// destination is within it despite rounding.
constexpr float kStopInside = 1e-3f;

// Carries a Vector3 across to Detour, which reads and writes points as float[3]. A default P3
// serves as an output argument.
struct P3 {
  float v[3];
  explicit P3(Vector3 p) : v{p.x, p.y, p.z} {}
  P3() : v{0, 0, 0} {}
  Vector3 vec() const { return {v[0], v[1], v[2]}; }
};

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Recast's build objects, freed however the build ends.
struct RecastBuild {
  rcHeightfield* heightfield = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(heightfield);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// One mesh, one query object and a set of agent slots. The scratch buffers are shared by path
// searches, raycasts and steering, so calls must not overlap, and a search's corners must be
// copied out before the next search.
class DetourNavigation final : public Navigation, public EngineService {
 public:
  explicit DetourNavigation(Engine& engine) : engine_(engine) {
    // The buffers get their full size here because Detour writes through raw pointers with the k
    // limits as capacities. A smaller vector would be written past its end.
    polys_.resize(kMaxPathPolys);
    straight_.resize(3 * kMaxCorners);
    straightFlags_.resize(kMaxCorners);
    straightRefs_.resize(kMaxCorners);
    engine_.AddService(*this);
    // The first navigation made becomes the engine's default. A later one leaves it in place, and
    // the destructor withdraws only its own registration.
    if (!engine_.services().navigation) engine_.services().navigation = this;
  }

  ~DetourNavigation() override {
    // Agents may outlive this object, so their states are cleared to leave none with a pointer
    // back to it.
    for (AgentSlot& s : slots_)
      if (s.agent) s.agent->navState() = {};
    engine_.RemoveService(*this);
    if (engine_.services().navigation == this) engine_.services().navigation = nullptr;
  }

  // --- The mesh --------------------------------------------------------------------------------

  bool Build(std::span<const Vector3> vertices, std::span<const int> indices,
             const NavMeshSettings& settings) override {
    if (std::string why = settings.Check(); !why.empty()) return BuildFailed("settings: " + why);
    // Also rejects an empty index list. With each index then checked against the vertex count, at
    // least one vertex must exist, so the bounds computed below are real.
    if (indices.empty() || indices.size() % 3 != 0)
      return BuildFailed(std::to_string(indices.size()) + " indices do not make triangles");
    const int vertexCount = static_cast<int>(vertices.size());
    for (int i : indices)
      if (i < 0 || i >= vertexCount)
        return BuildFailed("index " + std::to_string(i) + " outside the " + std::to_string(vertexCount) + " vertices");
    // Starts inside out, so the first vertex sets both ends on each axis.
    float bmin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, bmax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    std::vector<float> verts(3 * vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      if (!vertices[i].isFinite()) return BuildFailed("vertex " + std::to_string(i) + " is not finite");
      const float p[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
      for (int k = 0; k < 3; ++k) {
        verts[3 * i + k] = p[k];
        bmin[k] = std::min(bmin[k], p[k]);
        bmax[k] = std::max(bmax[k], p[k]);
      }
    }

    // The same geometry and settings always build the same mesh: a kept one serves.
    const std::uint64_t key = MeshKey(vertices, indices, settings);
    std::vector<std::uint8_t> kept;
    // A kept copy that Detour refuses, for instance one with the wrong header, is no error:
    // control falls through to a full build, which writes the entry again.
    if (cache().Read("navmesh", key, kept) && Adopt(kept.data(), static_cast<int>(kept.size()), settings, true))
      return true;

    // Lengths in world units become whole cells here. With cellSize 0.25, ch is 0.125: an
    // agentHeight of 1.8 gives ceil(14.4) = 15 cells, a maxClimb of 0.4 gives floor(3.2) = 3, and
    // an agentRadius of 0.6 gives ceil(2.4) = 3.
    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellSize * 0.5f;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up so that the agent fits wherever the mesh lets it go. The climb
    // below rounds down so that no step higher than maxClimb is admitted.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, hence the division by the area of one cell. At cellSize
    // 0.25 the minimum is 0.5 / 0.0625 = 8 cells and the merge limit is 64.
    cfg.minRegionArea = static_cast<int>(0.5f / (cfg.cs * cfg.cs));   // islands under half a square unit go
    cfg.mergeRegionArea = static_cast<int>(4.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Room above the highest surface for the agent to stand on it.
    cfg.bmax[1] += settings.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because two large int sides could overflow. The limit is
    // 16,777,216 cells, which at cellSize 0.25 is a square of 1024 by 1024 units.
    if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL)
      return BuildFailed("the geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                         " cells of " + FormatFloat(cfg.cs) + "; use a larger cellSize");

    rcContext ctx(false);
    RecastBuild b;
    const int triCount = static_cast<int>(indices.size() / 3);
    // Zero is Recast's null area. rcMarkWalkableTriangles changes only the triangles within the
    // slope limit, so the steep ones stay unwalkable but are still rasterised as obstacles.
    std::vector<unsigned char> areas(triCount, 0);
    b.heightfield = rcAllocHeightfield();
    if (!b.heightfield ||
        !rcCreateHeightfield(&ctx, *b.heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return BuildFailed("out of memory for the height field");
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, indices.data(), triCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, indices.data(), areas.data(), triCount,
                              *b.heightfield, cfg.walkableClimb))
      return BuildFailed("rasterising the triangles failed");
    // The order matters: this filter can turn spans walkable, such as a kerb low enough to step
    // on, and the next two take walkability away at ledges and under low ceilings. Run last, it
    // could bring back spans they had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.heightfield);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.heightfield);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.heightfield);

    b.compact = rcAllocCompactHeightfield();
    if (!b.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.heightfield, *b.compact))
      return BuildFailed("building the compact height field failed");
    // The height field is no longer needed once the compact one exists, so its memory goes back
    // before the remaining stages. The null keeps RecastBuild's destructor from freeing it twice.
    rcFreeHeightField(b.heightfield);
    b.heightfield = nullptr;
    // Pulls the walkable area back from walls and edges by the agent's radius. Paths can then
    // treat the agent as a point, with no radius test in queries or steering.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return BuildFailed("eroding the walkable area failed");
    // rcBuildRegions grows its regions from this distance field, so it has to be built first, and
    // after the erosion that changes the area it measures.
    if (!rcBuildDistanceField(&ctx, *b.compact)) return BuildFailed("building the distance field failed");
    if (!rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return BuildFailed("building the regions failed");
    b.contours = rcAllocContourSet();
    if (!b.contours || !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
      return BuildFailed("building the contours failed");
    b.polys = rcAllocPolyMesh();
    if (!b.polys || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys))
      return BuildFailed("building the polygons failed");
    // Recast reports success for an empty polygon mesh. Without this test dtCreateNavMeshData
    // would refuse it and the log would blame the mesh's size.
    if (b.polys->npolys == 0) return BuildFailed("nothing in the geometry is walkable");
    b.detail = rcAllocPolyMeshDetail();
    if (!b.detail ||
        !rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
      return BuildFailed("building the detail mesh failed");
    // Recast leaves the polygon flags to the caller. Left at 0, the query filter would reject
    // every polygon and no point would ever be found on the mesh.
    for (int i = 0; i < b.polys->npolys; ++i) b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // The pointers borrow from b, and dtCreateNavMeshData copies what they refer to into one
    // block, so b can be freed when Build returns. Fields not set stay zero, which means no
    // off-mesh connections and tile 0, 0.
    dtNavMeshCreateParams params{};
    params.verts = b.polys->verts;
    params.vertCount = b.polys->nverts;
    params.polys = b.polys->polys;
    params.polyAreas = b.polys->areas;
    params.polyFlags = b.polys->flags;
    params.polyCount = b.polys->npolys;
    params.nvp = b.polys->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, b.polys->bmin);
    rcVcopy(params.bmax, b.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return BuildFailed("the mesh is too large for one tile");
    // Written before Adopt, which hands the block to the mesh or frees it. Detour also links the
    // tile's polygons inside that block, so afterwards it would no longer be the bytes just built.
    cache().Write("navmesh", key, {data, static_cast<std::size_t>(dataSize)});
    return Adopt(data, dataSize, settings, false);
  }

  // A hash of everything a build reads, with the layout's version.
  static std::uint64_t MeshKey(std::span<const Vector3> vertices, std::span<const int> indices,
                               const NavMeshSettings& s) {
    const float tuning[5] = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize};
    std::uint64_t h = ContentHash("navmesh 1 detour " + std::to_string(DT_NAVMESH_VERSION));
    h = ContentHashOf(std::span<const float>(tuning), h);
    h = ContentHashOf(vertices, h);
    return ContentHashOf(indices, h);
  }

  // Makes Detour mesh data (one tile, from dtCreateNavMeshData or a kept copy of it) the mesh.
  // A kept copy is copied first: the mesh frees its data. False (logged only for a fresh
  // build) when Detour refuses it.
  bool Adopt(const unsigned char* bytes, int size, const NavMeshSettings& settings, bool kept) {
    // For a fresh build the block came from dtCreateNavMeshData and ownership passes in here, so
    // dropping const is allowed. A kept copy belongs to the caller's vector and is replaced below
    // by memory from dtAlloc, which the mesh can release with dtFree.
    unsigned char* data = const_cast<unsigned char*>(bytes);
    if (kept) {
      data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
      if (!data) return false;
      std::memcpy(data, bytes, static_cast<std::size_t>(size));
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      // The mesh owns the data only once init has succeeded. Until then it must be freed here,
      // while on the later failure paths the mesh's deleter releases it.
      dtFree(data);
      return kept ? false : BuildFailed("loading the mesh failed");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes)))
      return kept ? false : BuildFailed("the mesh query failed");
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.get())->getTile(0);
    if (!tile || !tile->header) return kept ? false : BuildFailed("loading the mesh failed");

    // Nothing in the object changes before this point, so a failed build leaves the previous mesh,
    // its settings and the agents' paths working.
    query_ = std::move(query);  // the old query points into the old mesh: replace it first
    mesh_ = std::move(mesh);
    settings_ = settings;
    polygonCount_ = tile->header->polyCount;
    // Polygon references held by the slots belong to the old mesh. The new version makes Sync
    // place each agent again at its next use, and its path is then planned again from there.
    ++meshVersion_;
    return true;
  }

  // Unlike Adopt, which lets agents plan again on the new mesh, this drops their paths at once.
  // The agents keep their slots and are placed again once a mesh is built.
  void Clear() override {
    query_.reset();
    mesh_.reset();
    polygonCount_ = 0;
    ++meshVersion_;
    for (AgentSlot& s : slots_)
      if (s.agent) DropPath(s);
  }

  bool hasMesh() const override { return query_ != nullptr; }
  const NavMeshSettings& settings() const override { return settings_; }
  int polygonCount() const override { return polygonCount_; }
  std::uint64_t pathSearches() const override { return searches_; }

  // --- Queries ---------------------------------------------------------------------------------

  bool SamplePosition(Vector3 point, float maxDistance, Vector3* onMesh) override {
    if (!point.isFinite() || !std::isfinite(maxDistance))
      return QueryIgnored("SamplePosition at " + FormatVector(point) + " within " + FormatFloat(maxDistance));
    if (!query_ || maxDistance < 0) return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    P3 p(point), nearest;
    // findNearestPoly also succeeds when the box holds no polygon and then leaves ref at 0, so
    // both are tested.
    if (dtStatusFailed(query_->findNearestPoly(p.v, extents, &filter_, &ref, nearest.v)) || !ref) return false;
    // Detour searches a box, whose corners lie beyond maxDistance. With maxDistance 1, a point
    // offset by (0.9, 0, 0.9) is inside the box but 1.27 away, and is refused here.
    if (Vector3::Distance(point, nearest.vec()) > maxDistance) return false;
    if (onMesh) *onMesh = nearest.vec();
    return true;
  }

  // Writes as many corners as the span holds, the first being the start snapped to the mesh. The
  // status describes the path found, not the part that fitted. cornerCount is set to 0 first, so
  // each Invalid return leaves it at 0.
  NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::span<Vector3> corners, int* cornerCount) override {
    if (cornerCount) *cornerCount = 0;
    if (!from.isFinite() || !to.isFinite()) {
      QueryIgnored("CalculatePath from " + FormatVector(from) + " to " + FormatVector(to));
      return NavPathStatus::Invalid;
    }
    dtPolyRef startRef = 0, endRef = 0;
    P3 start, end;
    if (!Locate(from, &startRef, &start) || !Locate(to, &endRef, &end)) return NavPathStatus::Invalid;
    PathSearch found = Search(startRef, start, endRef, end);
    if (found.count == 0) return NavPathStatus::Invalid;
    const int n = std::min(found.count, static_cast<int>(corners.size()));
    for (int i = 0; i < n; ++i) corners[i] = Corner(i);
    if (cornerCount) *cornerCount = n;
    return found.status;
  }

  // True only when a mesh edge stops the ray. False covers both a clear ray and one that could not
  // be cast; where hit is given, it is written in each case.
  bool Raycast(Vector3 from, Vector3 to, NavMeshHit* hit) override {
    NavMeshHit result;
    if (!from.isFinite() || !to.isFinite()) {
      QueryIgnored("Raycast from " + FormatVector(from) + " to " + FormatVector(to));
      if (hit) *hit = result;
      return false;
    }
    dtPolyRef startRef = 0;
    P3 start;
    if (!Locate(from, &startRef, &start)) {
      if (hit) *hit = result;
      return false;
    }
    P3 end(to), normal;
    float t = FLT_MAX;
    int visited = 0;
    if (dtStatusFailed(query_->raycast(startRef, start.v, end.v, &filter_, &t, normal.v, polys_.data(), &visited,
                                       kMaxPathPolys))) {
      if (hit) *hit = result;
      return false;
    }
    const Vector3 s = start.vec();
    // Detour leaves t at FLT_MAX when the ray reaches its end unblocked. Otherwise t is the
    // fraction of the way: from x = 0 to x = 10 with t = 0.4, the hit is at x = 4.
    if (t == FLT_MAX) {
      result.position = to;
    } else {
      result.position = Vector3::LerpUnclamped(s, to, t);
      result.normal = normal.vec();
      result.hit = true;
    }
    // Measured from the start as snapped to the mesh, which can differ from the point the caller
    // passed.
    result.distance = Vector3::Distance(s, result.position);
    if (hit) *hit = result;
    return result.hit;
  }

  // --- Agents ----------------------------------------------------------------------------------

  void AddAgent(NavMeshAgent& agent) override {
    NavMeshAgent::State& st = agent.navState();
    if (st.navigation == this) return;
    std::size_t index = 0;
    while (index < slots_.size() && slots_[index].agent) ++index;
    if (index == slots_.size()) {
      slots_.emplace_back();
      slots_.back().corners.reserve(kMaxCorners);  // once per slot: steering never allocates
    }
    AgentSlot& s = slots_[index];
    // Clearing the corners keeps their capacity, so a reused slot still has the room reserved when
    // it was created.
    s.Reset();
    s.agent = &agent;
    st = {};
    st.slot = static_cast<int>(index);
    st.navigation = this;
  }

  void RemoveAgent(NavMeshAgent& agent) override {
    // The slot is emptied, not erased, because other agents store their slot by index. The agent's
    // own state is cleared even when no slot is found.
    if (AgentSlot* s = SlotOf(agent)) s->Reset();
    agent.navState() = {};
  }

  // True when a path was planned, including a Partial one that ends short of the target. A refusal
  // leaves an earlier path in force where it can still be planned.
  bool SetDestination(NavMeshAgent& agent, Vector3 target) override {
    AgentSlot* s = SlotOf(agent);
    if (!s) return false;
    if (!target.isFinite()) return Ignored(*s, Refusal::NotFinite, "destination " + FormatVector(target) + " is not finite");
    if (!query_) return Ignored(*s, Refusal::NoMesh, "no navigation mesh; destination " + FormatVector(target));
    bool relocated = false;
    // Sync comes before planning because Plan starts from the slot's polygon and position, which
    // are stale if the object was moved or the mesh replaced.
    if (!Sync(*s, &relocated))
      return Ignored(*s, Refusal::AgentOffMesh, "not on the navigation mesh; destination " + FormatVector(target));
    // The same destination again with nothing changed: keep the path, no search.
    if (agent.navState().hasPath && target == s->requested && !relocated) return Accepted(*s);
    const PlanResult planned = Plan(*s, target);
    // Plan changes the slot only on success, so s->requested is still the earlier destination here
    // and RePlan heads for it from the new place.
    if (planned != PlanResult::Planned && relocated) RePlan(*s);  // the kept path started elsewhere
    switch (planned) {
      case PlanResult::Planned: return Accepted(*s);
      case PlanResult::TargetOffMesh:
        return Ignored(*s, Refusal::TargetOffMesh, "destination " + FormatVector(target) + " is off the navigation mesh");
      case PlanResult::NoPath: break;
    }
    return Ignored(*s, Refusal::NoPath, "no path to " + FormatVector(target));
  }

  void ResetPath(NavMeshAgent& agent) override {
    if (AgentSlot* s = SlotOf(agent)) DropPath(*s);
  }

  bool Warp(NavMeshAgent& agent, Vector3 position) override {
    AgentSlot* s = SlotOf(agent);
    if (!s) return false;
    if (!position.isFinite()) return Ignored(*s, Refusal::NotFinite, "warp to " + FormatVector(position) + " is not finite");
    if (!query_) return Ignored(*s, Refusal::NoMesh, "no navigation mesh; warp to " + FormatVector(position));
    dtPolyRef ref = 0;
    P3 onMesh;
    if (!Locate(position, &ref, &onMesh))
      return Ignored(*s, Refusal::WarpOffMesh, "warp to " + FormatVector(position) + " is off the navigation mesh");
    Transform& t = agent.transform();
    t.SetPosition(onMesh.vec());
    // The position is read back from the transform, not reused from onMesh, so that rounding in
    // the transform does not look like an outside move to the next Sync. Place must precede
    // RePlan, which plans from the slot.
    Place(*s, ref, onMesh.vec(), t.position());
    s->speed = 0;
    agent.navState().velocity = {};
    RePlan(*s);
    return Accepted(*s);
  }

  // --- Engine service --------------------------------------------------------------------------

  // Agents move with the frame's game time, after the updates that set their destinations.
  void Animate(Engine& engine) override {
    const float dt = engine.time().deltaTime();
    for (AgentSlot& s : slots_)
      if (s.agent) Steer(s, dt);
  }

  void ObjectRemoved(Engine&, GameObject& object) override {
    // RemoveAgent only empties the slot, so the loop's references stay valid, and more than one
    // agent on the object would be handled.
    for (AgentSlot& s : slots_)
      if (s.agent && &s.agent->gameObject() == &object) RemoveAgent(*s.agent);
  }

  void Teleported(Engine&, GameObject& object) override {
    for (AgentSlot& s : slots_) {
      if (!s.agent) continue;
      Transform& t = s.agent->transform();
      // An agent below the teleported object in the hierarchy moved along with it, so it is warped
      // too. Warp snaps it to the mesh, zeroes its speed and plans its path again.
      if (&t == &object.transform() || t.IsChildOf(object.transform())) Warp(*s.agent, t.position());
    }
  }

  // The benchmark's baseline: Detour alone, on the same buffers.
  int RawPath(Vector3 from, Vector3 to, float* corners, int maxCorners) {
    if (!query_) return 0;
    P3 a(from), b(to), start, end;
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(a.v, kPlaceExtents, &filter_, &startRef, start.v);
    query_->findNearestPoly(b.v, kPlaceExtents, &filter_, &endRef, end.v);
    int n = 0;
    // The lookups' statuses are not read: a point off the mesh leaves its reference at 0, findPath
    // then fails and n stays 0.
    query_->findPath(startRef, endRef, start.v, end.v, &filter_, polys_.data(), &n, kMaxPathPolys);
    if (n == 0) return 0;
    int count = 0;
    // The corner limit is capped at kMaxCorners because the flag and reference buffers hold no
    // more, however large the caller's array is.
    query_->findStraightPath(start.v, end.v, polys_.data(), n, corners, straightFlags_.data(), straightRefs_.data(),
                             &count, std::min(maxCorners, kMaxCorners));
    return count;
  }

 private:
  // Why a call was turned down. Ignored compares it with the slot's last refusal to tell a repeat
  // from a new problem.
  enum class Refusal { None, NotFinite, NoMesh, AgentOffMesh, TargetOffMesh, NoPath, WarpOffMesh };

  struct AgentSlot {
    NavMeshAgent* agent = nullptr;  // null: a free slot
    dtPolyRef poly = 0;             // the polygon under the agent; 0 when not placed
    Vector3 position;               // the agent's point on the mesh
    Vector3 seen;                   // the object's position as steering left it
    std::uint32_t meshVersion = 0;  // of the mesh `poly` belongs to
    Vector3 requested;              // the destination as asked
    std::vector<Vector3> corners;   // the path's corners after the start
    std::size_t next = 0;           // the corner walked toward
    bool truncated = false;         // the path stops short for lack of room: plan again at its end
    float speed = 0;                // along the path
    bool warnedPlace = false;       // one log line per spell off the mesh
    bool warnedTuning = false;
    Refusal refused = Refusal::None;  // the last refused call, and on which frame
    std::int64_t refusedFrame = 0;
    // Frees the slot. position, seen and requested keep old values, which are not read while poly
    // is 0 and the agent has no path.
    void Reset() {
      agent = nullptr;
      poly = 0;
      meshVersion = 0;
      corners.clear();
      next = 0;
      truncated = false;
      speed = 0;
      warnedPlace = warnedTuning = false;
      refused = Refusal::None;
    }
  };

  enum class PlanResult { Planned, TargetOffMesh, NoPath };

  struct PathSearch {
    int count = 0;  // corners in straight_
    NavPathStatus status = NavPathStatus::Invalid;
    bool truncated = false;
  };

  // Logs and returns false, so that each failing step of a build can report and leave in one
  // statement.
  bool BuildFailed(const std::string& why) {
    engine_.LogError("Navigation: mesh build ignored: " + why);
    return false;
  }

  bool QueryIgnored(const std::string& what) {
    engine_.LogWarning("Navigation: " + what + " is not finite; ignored");
    return false;
  }

  // A refused call logs one line; the same refusal again on the same or the next frame (a
  // destination re-issued every frame) stays quiet until a call succeeds.
  bool Ignored(AgentSlot& s, Refusal why, const std::string& what) {
    const std::int64_t frame = engine_.time().frameCount;
    // Refused for the same reason on frames 10, 11 and 12, only frame 10 logs, since the stored
    // frame moves along each time. The next refusal on frame 14 logs again, as 14 - 12 is more
    // than 1. A different reason logs at once.
    if (why != s.refused || frame - s.refusedFrame > 1)
      engine_.LogWarning("NavMeshAgent on " + s.agent->gameObject().name() + ": " + what + "; ignored");
    s.refused = why;
    s.refusedFrame = frame;
    return false;
  }

  static bool Accepted(AgentSlot& s) {
    s.refused = Refusal::None;
    return true;
  }

  // The slot index in the agent's state is trusted only if the state names this navigation, the
  // index is in range and the slot points back to the same agent. Otherwise null, and callers do
  // nothing or return false.
  AgentSlot* SlotOf(NavMeshAgent& agent) {
    const NavMeshAgent::State& st = agent.navState();
    if (st.navigation != this || st.slot < 0 || st.slot >= static_cast<int>(slots_.size())) return nullptr;
    AgentSlot& s = slots_[st.slot];
    return s.agent == &agent ? &s : nullptr;
  }

  // Finds the nearest polygon within kPlaceExtents of the point, and the point on it. False
  // without a mesh or when the box holds none, a case in which Detour reports success with a
  // reference of 0.
  bool Locate(Vector3 point, dtPolyRef* ref, P3* onMesh) const {
    if (!query_) return false;
    P3 p(point);
    *ref = 0;
    return dtStatusSucceed(query_->findNearestPoly(p.v, kPlaceExtents, &filter_, ref, onMesh->v)) && *ref;
  }

  void Place(AgentSlot& s, dtPolyRef ref, Vector3 onMesh, Vector3 seen) {
    s.poly = ref;
    s.position = onMesh;
    s.seen = seen;
    s.meshVersion = meshVersion_;
    s.warnedPlace = false;
  }

  // Places the agent again when its object was moved by something else or the mesh changed
  // (*relocated tells; its path then starts elsewhere). False while it is off the mesh.
  bool Sync(AgentSlot& s, bool* relocated) {
    *relocated = false;
    const Vector3 pos = s.agent->transform().position();
    // Both parts are needed: poly is 0 for an agent never placed or lost, and an old version marks
    // a reference into a mesh that is gone.
    const bool placed = s.poly && s.meshVersion == meshVersion_;
    if (placed && (pos - s.seen).sqrMagnitude() <= kMovedSq) return true;
    dtPolyRef ref = 0;
    P3 onMesh;
    if (!pos.isFinite() || !Locate(pos, &ref, &onMesh)) {
      // With poly at 0 the lookup is tried again on each call, even if the object stays put. The
      // path is kept, so once the agent is back on the mesh, relocated makes the caller plan it
      // again.
      s.poly = 0;
      if (!s.warnedPlace)
        engine_.LogWarning("NavMeshAgent on " + s.agent->gameObject().name() + ": position " + FormatVector(pos) +
                           " is off the navigation mesh; it stands still");
      s.warnedPlace = true;
      return false;
    }
    Place(s, ref, onMesh.vec(), pos);
    *relocated = true;
    return true;
  }

  // Plans again to the same requested destination from the slot's present place. If that fails the
  // path is dropped, because its corners began somewhere else. Without a path it does nothing.
  void RePlan(AgentSlot& s) {
    if (s.agent->navState().hasPath && Plan(s, s.requested) != PlanResult::Planned) DropPath(s);
  }

  void DropPath(AgentSlot& s) {
    NavMeshAgent::State& st = s.agent->navState();
    st.hasPath = false;
    st.pathStatus = NavPathStatus::Invalid;
    st.remainingDistance = 0;
    st.velocity = {};
    s.corners.clear();
    s.next = 0;
    s.truncated = false;
    s.speed = 0;
  }

  Vector3 Corner(int i) const { return {straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]}; }

  // findPath and findStraightPath into polys_ and straight_.
  PathSearch Search(dtPolyRef startRef, const P3& start, dtPolyRef endRef, const P3& end) {
    PathSearch out;
    int n = 0;
    ++searches_;
    const dtStatus status =
        query_->findPath(startRef, endRef, start.v, end.v, &filter_, polys_.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(status) || n == 0) return out;
    // The route needed more than kMaxPathPolys polygons and only its first part is in polys_.
    out.truncated = dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    const bool reached = polys_[n - 1] == endRef;
    // A path that cannot reach ends at the point of its last polygon nearest the destination.
    P3 pathEnd = end;
    // Without this the straight path would aim at a destination outside the corridor. Clamping to
    // the last polygon gives it an end that the corridor contains.
    if (!reached) query_->closestPointOnPoly(polys_[n - 1], end.v, pathEnd.v, nullptr);
    const dtStatus straight = query_->findStraightPath(start.v, pathEnd.v, polys_.data(), n, straight_.data(),
                                                       straightFlags_.data(), straightRefs_.data(), &out.count,
                                                       kMaxCorners);
    if (dtStatusFailed(straight)) {
      out.count = 0;
      return out;
    }
    if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) out.truncated = true;
    // Partial is kept for a path that ends in another polygon than the destination's without a
    // buffer having run out.
    out.status = reached || out.truncated ? NavPathStatus::Complete : NavPathStatus::Partial;
    return out;
  }

  // The slot and the agent's state are written only after both the lookup and the search succeed,
  // so a failed plan leaves the earlier path as it was. The caller must have placed the agent
  // first, as the search starts at s.poly.
  PlanResult Plan(AgentSlot& s, Vector3 target) {
    dtPolyRef endRef = 0;
    P3 end;
    if (!Locate(target, &endRef, &end)) return PlanResult::TargetOffMesh;
    PathSearch found = Search(s.poly, P3(s.position), endRef, end);
    // A single corner still counts as planned: the agent is already there, the corner list is
    // empty and the remaining distance is 0.
    if (found.count == 0) return PlanResult::NoPath;
    s.corners.clear();
    for (int i = 1; i < found.count; ++i) s.corners.push_back(Corner(i));  // corner 0 is the start
    s.next = 0;
    s.truncated = found.truncated;
    s.requested = target;
    NavMeshAgent::State& st = s.agent->navState();
    // The agent is shown the destination as snapped to the mesh, while s.requested keeps the point
    // as asked, so that an identical request can be recognised and planned again.
    st.destination = end.vec();
    st.hasPath = true;
    st.pathStatus = found.status;
    st.remainingDistance = Remaining(s);
    return PlanResult::Planned;
  }

  // Length of the walk still ahead, corner by corner and not in a straight line. From (0,0,0) with
  // corners (3,0,0) and (3,0,4) left, it is 3 + 4 = 7; with none left it is 0.
  float Remaining(const AgentSlot& s) const {
    float d = 0;
    Vector3 at = s.position;
    for (std::size_t i = s.next; i < s.corners.size(); ++i) {
      d += Vector3::Distance(at, s.corners[i]);
      at = s.corners[i];
    }
    return d;
  }

  // A step along the surface; the mesh clamps it at its edges.
  Vector3 MoveOnMesh(AgentSlot& s, Vector3 from, Vector3 to) {
    P3 a(from), b(to), result;
    int visited = 0;
    if (dtStatusFailed(query_->moveAlongSurface(s.poly, a.v, b.v, &filter_, result.v, visited_, &visited, kMaxVisited)))
      return from;
    // The last polygon listed becomes the slot's polygon, so that the next step starts its walk
    // from there. Were s.poly not kept up, later steps would start from a polygon the agent has
    // left.
    if (visited > 0) s.poly = visited_[visited - 1];
    // moveAlongSurface does not adjust the height to the surface, so it is read from the polygon's
    // detail mesh. If that fails, the height of the step's target is used.
    float h = 0;
    if (dtStatusSucceed(query_->getPolyHeight(s.poly, result.v, &h))) result.v[1] = h;
    else result.v[1] = to.y;
    return result.vec();
  }

  // Keeps a NaN, infinite or negative setting out of the speed and distance arithmetic, where it
  // would spread into the position. One warning is logged for the slot's whole use, whichever
  // setting is wrong first.
  float Tuning(AgentSlot& s, float value, const char* name) {
    if (std::isfinite(value) && value >= 0) return value;
    if (!s.warnedTuning)
      engine_.LogWarning("NavMeshAgent on " + s.agent->gameObject().name() + ": " + name + " " + FormatFloat(value) +
                         " is not a finite non-negative value; 0 is used");
    s.warnedTuning = true;
    return 0;
  }

  // Halts without touching the path, so a stopped agent sets off again from rest when it may move.
  void Stand(AgentSlot& s) {
    s.speed = 0;
    s.agent->navState().velocity = {};
  }

  // One frame for one agent: bring its place and path up to date, choose a speed, walk that
  // distance along the corners, then write the position, velocity and rotation back.
  void Steer(AgentSlot& s, float dt) {
    NavMeshAgent& agent = *s.agent;
    NavMeshAgent::State& st = agent.navState();
    // Also keeps the division by dt below from dividing by zero.
    if (dt <= 0) return;  // paused time: nothing moves, nothing changes
    bool relocated = false;
    if (!query_ || !Sync(s, &relocated)) return Stand(s);
    if (relocated) RePlan(s);
    if (st.hasPath && s.truncated && s.next >= s.corners.size()) RePlan(s);
    if (!st.hasPath) return Stand(s);

    const float topSpeed = Tuning(s, agent.speed, "speed");
    const float accel = Tuning(s, agent.acceleration, "acceleration");
    const float stop = Tuning(s, agent.stoppingDistance, "stoppingDistance");
    const float turn = Tuning(s, agent.angularSpeed, "angularSpeed");
    float remaining = Remaining(s);
    st.remainingDistance = remaining;
    // isStopped leaves the path in place; the agent resumes it, accelerating from 0, once the flag
    // is cleared.
    if (agent.isStopped || remaining <= stop) return Stand(s);

    // The distance left to walk before halting. With 5 remaining and a stopping distance of 2 it
    // is 5 - 1.999 = 3.001. The max keeps a stopping distance of 0 from asking for a point beyond
    // the path's end.
    const float toGo = remaining - std::max(0.0f, stop - kStopInside);
    float cap = topSpeed;
    // The highest speed from which the agent can still brake to rest over toGo, from v squared = 2
    // a d. With acceleration 8 and 1 unit to go it is sqrt(16) = 4, and it falls to 0 as toGo
    // does.
    if (agent.autoBraking) cap = std::min(cap, std::sqrt(2 * accel * toGo));
    s.speed = std::min(s.speed + accel * dt, cap);
    // Limiting the step to toGo keeps a fast agent or a long frame from running past the stopping
    // point.
    float step = std::min(s.speed * dt, toGo);

    const Vector3 start = s.position;
    Vector3 at = start, heading;
    // One frame can pass several corners. With a step of 3, a corner 2 away and the next 5 beyond
    // it, the first pass uses up 2 and advances next, and the second covers the last 1 as a fifth
    // of that leg.
    while (step > 0 && s.next < s.corners.size()) {
      const Vector3 corner = s.corners[s.next];
      const Vector3 toCorner = corner - at;
      const float length = toCorner.magnitude();
      // A corner the agent already stands on gives no direction, so the heading of the previous
      // leg is kept.
      if (length > 1e-6f) heading = toCorner;
      if (length <= step) {
        at = MoveOnMesh(s, at, corner);
        step -= length;
        ++s.next;
      } else {
        at = MoveOnMesh(s, at, at + toCorner * (step / length));
        step = 0;
      }
    }

    Transform& t = agent.transform();
    t.SetPosition(at);
    s.position = at;
    // Read back after the write for the same reason as in Warp: Sync compares the transform's own
    // value with this one.
    s.seen = t.position();
    // Taken from the distance really covered, so it drops when the mesh holds the agent back or a
    // corner is cut into the frame, unlike s.speed.
    st.velocity = (at - start) / dt;
    remaining = Remaining(s);
    st.remainingDistance = remaining;
    if (remaining <= stop) Stand(s);  // arrived: it stands still from this frame on

    // Only the horizontal part of the heading turns the object, so it stays upright on slopes. A
    // frame with no horizontal movement is skipped because LookRotation needs a direction.
    const Vector3 flat(heading.x, 0, heading.z);
    if (flat.sqrMagnitude() > 1e-10f)
      t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), turn * dt));
  }

  Engine& engine_;
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
  // Declared after mesh_ so that it is destroyed first, since the query holds a pointer into the
  // mesh.
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  dtQueryFilter filter_;
  NavMeshSettings settings_;
  int polygonCount_ = 0;
  // Starts at 1 so that a fresh slot, whose version is 0, does not match. Adopt and Clear both
  // raise it.
  std::uint32_t meshVersion_ = 1;
  std::uint64_t searches_ = 0;
  // Grows but never shrinks, and agents refer to it by index, so a growing vector may move its
  // slots without breaking them.
  std::vector<AgentSlot> slots_;
  // Scratch buffers of the queries, sized once.
  std::vector<dtPolyRef> polys_;
  std::vector<float> straight_;
  std::vector<unsigned char> straightFlags_;
  std::vector<dtPolyRef> straightRefs_;
  dtPolyRef visited_[kMaxVisited] = {};
};

}  // namespace

std::unique_ptr<Navigation> MakeDetourNavigation(Engine& engine) { return std::make_unique<DetourNavigation>(engine); }

int RawDetourPath(Navigation& detourNavigation, Vector3 from, Vector3 to, float* corners, int maxCorners) {
  // Any other Navigation implementation yields null here and a result of 0 corners.
  auto* nav = dynamic_cast<DetourNavigation*>(&detourNavigation);
  return nav ? nav->RawPath(from, to, corners, maxCorners) : 0;
}

}  // namespace gh
