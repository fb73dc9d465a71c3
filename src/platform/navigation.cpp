/*
 * Connects components to the installed navigation service: it checks build settings, forwards
 * agent calls and hands the scene's triangles over for the mesh build. An agent's state is shared
 * with the service, and its navigation pointer tells whether the agent has joined. Joining happens
 * in OnEnable or, when the service was set later, in the first SetDestination or Warp.
 */
#include "src/platform/navigation.h"

#include <cmath>

#include "src/common/format.h"
#include "src/platform/physics.h"

namespace gh {

std::string NavMeshSettings::Check() const {
  // The finite test is needed for NaN, which would pass v < 0 and the range checks below because
  // each comparison with it is false.
  auto bad = [](float v) { return !std::isfinite(v) || v < 0; };
  if (bad(agentRadius)) return "agentRadius " + FormatFloat(agentRadius) + " is not a size";
  // Zero passes bad(), so radius, climb and slope may be 0, while the height needs its own test.
  if (bad(agentHeight) || agentHeight <= 0) return "agentHeight " + FormatFloat(agentHeight) + " is not a size";
  if (bad(maxClimb)) return "maxClimb " + FormatFloat(maxClimb) + " is not a size";
  if (bad(maxSlope) || maxSlope >= 90) return "maxSlope " + FormatFloat(maxSlope) + " is not in [0, 90)";
  // Below a centimetre the voxel grid of a house runs to hundreds of millions of cells.
  if (bad(cellSize) || cellSize < 0.01f) return "cellSize " + FormatFloat(cellSize) + " is below 0.01";
  return {};
}

const EnumInfo& EnumTraits<NavPathStatus>::Info() {
  // The numbers must match the enumerators' values, which count up from 0 in order of declaration.
  static const EnumInfo info{"NavPathStatus", {{"Complete", 0}, {"Partial", 1}, {"Invalid", 2}}};
  return info;
}

Vector3 NavMeshAgent::destination() const {
  return state_.hasPath ? state_.destination : transform().position();
}

namespace {
// Returns false so that a caller can log and fail in one statement. The reason tells a disabled
// agent from an absent service.
bool Unsteered(const NavMeshAgent& agent, const std::string& what) {
  const char* why = agent.isActiveAndEnabled() ? ": no navigation service; " : ": disabled; ";
  agent.engine().LogWarning("NavMeshAgent on " + agent.gameObject().name() + why + what + " ignored");
  return false;
}

// An agent enabled before the service was set joins it on its first call.
void Join(NavMeshAgent& agent) {
  Navigation* nav = agent.engine().services().navigation;
  // The pointer test keeps an agent from being added twice. A disabled agent is left out, so the
  // caller's own check then reports it.
  if (!agent.navState().navigation && nav && agent.isActiveAndEnabled()) nav->AddAgent(agent);
}
}  // namespace

bool NavMeshAgent::SetDestination(Vector3 target) {
  Join(*this);
  if (!state_.navigation) return Unsteered(*this, "destination " + FormatVector(target));
  return state_.navigation->SetDestination(*this, target);
}

// Does not join: without a service, clearing hasPath is enough, since destination,
// remainingDistance and pathStatus test it first.
void NavMeshAgent::ResetPath() {
  if (state_.navigation) state_.navigation->ResetPath(*this);
  else state_.hasPath = false;
}

bool NavMeshAgent::Warp(Vector3 position) {
  Join(*this);
  if (!state_.navigation) return Unsteered(*this, "warp to " + FormatVector(position));
  return state_.navigation->Warp(*this, position);
}

void NavMeshAgent::OnEnable() {
  if (Navigation* nav = engine().services().navigation) nav->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  // A service that goes first clears the pointer of each of its agents.
  if (state_.navigation) state_.navigation->RemoveAgent(*this);
  // Must follow RemoveAgent, because the reset wipes the slot that ties the agent to the service's
  // record. It also drops the path, so an agent enabled again starts without one.
  state_ = {};
}

void NavMeshAgent::Reflect(ClassBuilder<NavMeshAgent>& c) {
  c.field<&NavMeshAgent::speed>("speed")
      .field<&NavMeshAgent::angularSpeed>("angularSpeed")
      .field<&NavMeshAgent::acceleration>("acceleration")
      .field<&NavMeshAgent::stoppingDistance>("stoppingDistance")
      .field<&NavMeshAgent::autoBraking>("autoBraking")
      .field<&NavMeshAgent::isStopped>("isStopped")
      .field<&NavMeshAgent::radius>("radius")
      .field<&NavMeshAgent::height>("height")
      .property<&NavMeshAgent::destination>("destination")
      .property<&NavMeshAgent::velocity>("velocity")
      .property<&NavMeshAgent::hasPath>("hasPath")
      .property<&NavMeshAgent::pathPending>("pathPending")
      .property<&NavMeshAgent::remainingDistance>("remainingDistance")
      .property<&NavMeshAgent::pathStatus>("pathStatus")
      .method<&NavMeshAgent::SetDestination>("SetDestination")
      .method<&NavMeshAgent::ResetPath>("ResetPath")
      .method<&NavMeshAgent::Warp>("Warp");
}

// Corners are not shared between faces: a box adds 24 vertices and 36 indices. For the top face of
// a box at the origin with half extents 1, a = (-1,1,-1), b = (-1,1,1) and c = (1,1,1), so Cross(b
// - a, c - a) = (0,4,0), which points up and out.
void AppendBoxTriangles(Vector3 center, Vector3 halfExtents, std::vector<Vector3>& vertices, std::vector<int>& indices) {
  // Per face: its normal n and the axes v, u with Cross(v, u) = n, so that each triangle
  // (a, b, c) has Cross(b - a, c - a) along n.
  struct Face {
    Vector3 n, v, u;
  };
  static constexpr Face kFaces[6] = {
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const Vector3 h = halfExtents;
  for (const Face& f : kFaces) {
    // Scaling the unit normal by h keeps just the half extent along that axis, which moves from
    // the box centre to the face centre.
    const Vector3 centre = center + Vector3::Scale(f.n, h);
    const Vector3 u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
    // Taken before the pushes, so the indices stay right when the lists already hold geometry. The
    // second face of a first box has base 4 and adds 4, 5, 6, 4, 6, 7.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(centre - u - v);
    vertices.push_back(centre - u + v);
    vertices.push_back(centre + u + v);
    vertices.push_back(centre + u - v);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  }
}

bool BuildFromScene(Engine& engine, const NavMeshSettings& settings, int layerMask) {
  Navigation* nav = engine.services().navigation;
  if (!nav) {
    engine.LogError("Navigation: no navigation service to build the scene's mesh");
    return false;
  }
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  CollectStaticGeometry(engine, vertices, indices, layerMask);
  // The collected triangles go on unchecked, even when there are none; judging them and the
  // settings is left to the service.
  return nav->Build(vertices, indices, settings);
}

bool NavMeshSurface::Build() { return BuildFromScene(engine(), settings, layerMask); }

void RegisterNavigationComponents(ClassRegistry& registry) {
  registry.Register<NavMeshAgent>("NavMeshAgent");
  registry.Register<NavMeshSurface>("NavMeshSurface");
}

}  // namespace gh
