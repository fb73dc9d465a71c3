#pragma once
// Navigation: a walkable mesh built from the scene's static geometry, path queries on it, and
// agents that walk their objects along paths on it. The mesh and the steering live in a
// backend; components reach it through engine.services().navigation.
//
// Paths are computed at once (never pending). Each frame's animation point the backend moves
// every enabled agent along the corners of its path with the frame's game time, turns its
// object toward the direction of travel and keeps it on the mesh.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/file_cache.h"

namespace gh {

class NavMeshAgent;

// How the mesh is built. The agent size is baked in: walls are kept agentRadius away, spaces
// lower than agentHeight and steps higher than maxClimb are not walkable.
struct NavMeshSettings {
  static constexpr std::string_view kTypeName = "NavMeshSettings";
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxClimb = 0.4f;   // highest ledge an agent steps up or down, units
  float maxSlope = 45;     // steepest walkable slope, degrees
  float cellSize = 0.15f;  // horizontal voxel size; the vertical one is half of it
  static void Reflect(StructBuilder<NavMeshSettings>& s) {
    s.field<&NavMeshSettings::agentRadius>("agentRadius")
        .field<&NavMeshSettings::agentHeight>("agentHeight")
        .field<&NavMeshSettings::maxClimb>("maxClimb")
        .field<&NavMeshSettings::maxSlope>("maxSlope")
        .field<&NavMeshSettings::cellSize>("cellSize");
  }
  // Empty when usable, else what is wrong.
  std::string Check() const;
};

// Complete: the path ends at the destination. Partial: the destination cannot be reached and
// the path ends at the nearest reachable point. Invalid: no path.
enum class NavPathStatus { Complete, Partial, Invalid };
template <>
struct EnumTraits<NavPathStatus> {
  static const EnumInfo& Info();
};

struct NavMeshHit {
  Vector3 position;  // where the query ended on the mesh
  Vector3 normal;    // of the mesh edge that was hit (zero when nothing was hit)
  float distance = 0;
  bool hit = false;
};

class Navigation {
 public:
  virtual ~Navigation() = default;
  // Where built meshes are kept between runs, keyed by their geometry and settings (none by
  // default): building the same mesh again reads the kept one.
  void SetCache(FileCache cache) { cache_ = std::move(cache); }

  // Replaces the mesh with one built from triangles (three indices into `vertices` each,
  // wound so that Cross(b - a, c - a) points out of the solid). On bad input or a failed
  // build the old mesh stays, the log says why and the result is false.
  virtual bool Build(std::span<const Vector3> vertices, std::span<const int> indices,
                     const NavMeshSettings& settings) = 0;
  virtual void Clear() = 0;
  virtual bool hasMesh() const = 0;
  virtual const NavMeshSettings& settings() const = 0;
  virtual int polygonCount() const = 0;

  // The nearest point of the mesh within maxDistance of `point`.
  virtual bool SamplePosition(Vector3 point, float maxDistance, Vector3* onMesh) = 0;
  // Corners of the shortest path, start and end included, into `corners`; *cornerCount
  // receives how many were written (the path is cut short when the buffer is).
  virtual NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::span<Vector3> corners,
                                      int* cornerCount) = 0;
  // Walks a straight line along the mesh surface from `from` toward `to`; true when a mesh
  // edge blocks it before `to` (hit->position is then where).
  virtual bool Raycast(Vector3 from, Vector3 to, NavMeshHit* hit) = 0;

  // Path searches run so far (agents and CalculatePath), for tests and profiling.
  virtual std::uint64_t pathSearches() const = 0;

  // Used by NavMeshAgent.
  virtual void AddAgent(NavMeshAgent& agent) = 0;
  virtual void RemoveAgent(NavMeshAgent& agent) = 0;
  virtual bool SetDestination(NavMeshAgent& agent, Vector3 target) = 0;
  virtual void ResetPath(NavMeshAgent& agent) = 0;
  virtual bool Warp(NavMeshAgent& agent, Vector3 position) = 0;

 protected:
  const FileCache& cache() const { return cache_; }

 private:
  FileCache cache_;
};

// An agent that walks its object on the navigation mesh. The game sets the tuning fields and
// the stop flag and calls SetDestination; the rest is read back.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           // top speed, units per second
  float angularSpeed = 120;     // degrees per second the object turns toward its travel direction
  float acceleration = 8;       // units per second squared
  float stoppingDistance = 0;   // stops this far (along the path) from the destination
  bool autoBraking = true;      // slows down so that it stops at the stopping distance
  bool isStopped = false;       // halts at once while set; the path stays
  // The agent's own size. The mesh keeps walls NavMeshSettings::agentRadius away, so these
  // should not exceed the build settings.
  float radius = 0.5f;
  float height = 2;

  // The destination on the mesh; without a path, the object's own position.
  Vector3 destination() const;
  Vector3 velocity() const { return state_.velocity; }
  bool hasPath() const { return state_.hasPath; }
  bool pathPending() const { return false; }
  // Along the path from the object to its end; 0 without a path.
  float remainingDistance() const { return state_.hasPath ? state_.remainingDistance : 0.0f; }
  NavPathStatus pathStatus() const { return state_.hasPath ? state_.pathStatus : NavPathStatus::Invalid; }

  // Plans a path to the point of the mesh nearest `target`. A target that cannot be reached
  // gives a partial path to the nearest reachable point. False, with a log line and nothing
  // changed, for a non-finite target, one off the mesh, or an agent off the mesh.
  bool SetDestination(Vector3 target);
  void ResetPath();
  // Moves the object to `position` on the mesh at once, keeping its destination.
  bool Warp(Vector3 position);

  void OnEnable() override;
  void OnDisable() override;

  // Written by the navigation service only.
  struct State {
    Vector3 destination;
    Vector3 velocity;
    float remainingDistance = 0;
    bool hasPath = false;
    NavPathStatus pathStatus = NavPathStatus::Invalid;
    int slot = -1;                     // the service's record of this agent
    Navigation* navigation = nullptr;  // the service that steers it, while enabled
  };
  State& navState() { return state_; }

  static void Reflect(ClassBuilder<NavMeshAgent>& c);

 private:
  State state_;
};

// Builds the scene's mesh when the scene loads: its Awake runs once the whole scene exists,
// before any Start, so agents can be sent off from their Start on.
class NavMeshSurface : public Component {
 public:
  NavMeshSettings settings;
  int layerMask = -1;  // layers whose static colliders make the mesh
  void Awake() override { Build(); }
  bool Build();
  static void Reflect(ClassBuilder<NavMeshSurface>& c) {
    c.field<&NavMeshSurface::settings>("settings")
        .field<&NavMeshSurface::layerMask>("layerMask")
        .method<&NavMeshSurface::Build>("Build");
  }
};

// Appends an axis-aligned box as 12 triangles wound outward, for building meshes by hand.
void AppendBoxTriangles(Vector3 center, Vector3 halfExtents, std::vector<Vector3>& vertices, std::vector<int>& indices);

// Builds the mesh from the scene's static colliders on the layers of layerMask.
bool BuildFromScene(Engine& engine, const NavMeshSettings& settings, int layerMask = -1);

void RegisterNavigationComponents(ClassRegistry& registry);

}  // namespace gh
