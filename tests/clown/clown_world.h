#pragma once
// A small world for clown tests: a floor on the navigation mesh, optional walls, a player with
// aim points on its head, chest and feet, and a clown with every part its template has.

#include <string>
#include <vector>

#include "src/clown/chain_saw.h"
#include "src/clown/death_look.h"
#include "src/clown/final_attack.h"
#include "src/clown/ray_of_sight.h"
#include "src/clown/scary_clown_ai.h"
#include "src/clown/smooth_look_at.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"
#include "tests/game_fixture.h"

namespace gh::test {

struct ClownRig {
  GameObject* object = nullptr;
  ScaryClownAI* ai = nullptr;
  RayofSight* sight = nullptr;
  FinalAttack* attack = nullptr;
  ChainSaw* saw = nullptr;
  NavMeshAgent* agent = nullptr;
  SmoothLookAt* neck = nullptr;
  GameObject* neckDefault = nullptr;
  GameObject* start = nullptr;
  GameObject* eye = nullptr;
  std::vector<GameObject*> idle;
  std::vector<GameObject*> lookArounds;
};

struct PlayerRig {
  GameObject* object = nullptr;
  CharacterController* controller = nullptr;
  RayFindObjects* aims = nullptr;
};

class ClownWorld : public GameTest {
 public:
  // A static box; on layer 23 the clown's sight passes through it.
  GameObject& Wall(std::string name, Vector3 center, Vector3 size, int layer = 0) {
    GameObject& w = Make(std::move(name));
    w.transform().SetPosition(center);
    w.SetLayer(layer);
    w.AddComponent<BoxCollider>().size = size;
    return w;
  }

  // A 60 by 60 floor whose top is at y 0, and the navigation mesh over it and any walls made
  // before. Call after the walls.
  void Floor() {
    Wall("Floor", {0, -0.5f, 0}, {60, 1, 60});
    Make("NavMesh").AddComponent<NavMeshSurface>();
    ASSERT_TRUE(engine->services().navigation->hasMesh());
  }

  PlayerRig MakePlayer(Vector3 at) {
    PlayerRig p;
    p.object = &Make("Player");
    p.object->SetTag("Player");
    p.object->transform().SetPosition(at);
    p.controller = &p.object->AddComponent<CharacterController>();
    p.controller->radius = 0.4f;
    p.controller->height = 1.8f;
    p.controller->center = {0, 0.9f, 0};
    p.aims = &p.object->AddComponent<RayFindObjects>();
    const struct {
      const char* name;
      float height;
    } points[] = {{"Head", 1.6f}, {"Chest", 1.2f}, {"Feet", 0.2f}};
    for (const auto& point : points) {
      GameObject& aim = Make(point.name, p.object);
      aim.transform().SetLocalPosition({0, point.height, 0});
      p.aims->Objects.push_back(&aim);
    }
    return p;
  }

  // A clown whose start point is `start` facing +Z (or `yaw` degrees), idle points at `idle`.
  ClownRig MakeClown(Vector3 start, std::vector<Vector3> idle, float yaw = 0) {
    ClownRig c;
    c.object = &Make("ClownEnemy");
    c.object->SetLayer(RayofSight::kIgnoredLayer);
    c.object->transform().SetPosition(start);
    c.object->AddComponent<Animator>().controller = "Clown";
    c.agent = &c.object->AddComponent<NavMeshAgent>();
    c.agent->radius = 0.4f;
    c.agent->acceleration = 40;
    Rigidbody& body = c.object->AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    CapsuleCollider& trigger = c.object->AddComponent<CapsuleCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 1, 0};

    c.start = &Make("StartPoint", c.object);
    c.start->transform().SetPosition(start);
    c.start->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    for (std::size_t i = 0; i < idle.size(); ++i) {
      GameObject& p = Make("Idle" + std::to_string(i), c.object);
      p.transform().SetPosition(idle[i]);
      c.idle.push_back(&p);
    }
    GameObject& neck = Make("Neck", c.object);
    neck.transform().SetLocalPosition({0, 1.7f, 0});
    c.neck = &neck.AddComponent<SmoothLookAt>();
    c.neckDefault = &Make("NeckDefaultLook", c.object);
    c.neckDefault->transform().SetLocalPosition({0, 1.7f, 3});
    for (int i = 0; i < 3; ++i) {
      GameObject& l = Make("LookArround" + std::to_string(i), c.object);
      l.transform().SetLocalPosition({static_cast<float>(i - 1) * 3, 1.7f, 2});
      c.lookArounds.push_back(&l);
    }
    c.eye = &Make("Eye", c.object);
    c.eye->transform().SetLocalPosition({0, 1.6f, 0.2f});

    GameObject& saw = Make("ChainSaw", c.object);
    saw.SetLayer(RayofSight::kIgnoredLayer);
    saw.AddComponent<Animator>().controller = "ClownChainSaw";
    c.saw = &saw.AddComponent<ChainSaw>();
    for (Ref<AudioSource>* s : {&c.saw->ChainSawStartAudio, &c.saw->ChainSawLoopAudio, &c.saw->ChainSawStopAudio}) {
      AudioSource& a = saw.AddComponent<AudioSource>();
      a.playOnAwake = false;
      *s = &a;
    }
    c.saw->ChainSawStartAudio->clip = ResourceRef{"chainsaw_start"};
    c.saw->ChainSawLoopAudio->clip = ResourceRef{"chainsaw"};
    c.saw->ChainSawLoopAudio->loop = true;
    c.saw->ChainSawStopAudio->clip = ResourceRef{"chainsaw_stop"};

    c.attack = &c.object->AddComponent<FinalAttack>();
    c.attack->Saw = c.saw;
    c.attack->DeathLook = &neck;

    c.ai = &c.object->AddComponent<ScaryClownAI>();
    c.ai->InitialPosition = c.start;
    for (GameObject* p : c.idle) c.ai->IdleStartPositions.push_back(p);
    for (GameObject* l : c.lookArounds) c.ai->LookArrounds.push_back(l);
    c.ai->Neck = c.neck;
    c.ai->NeckDefaultLook = c.neckDefault;
    c.ai->SourceScareShotClip = ResourceRef{"sting"};
    c.ai->SourceScareLoopClip = ResourceRef{"chase_loop"};
    c.sight = &c.object->AddComponent<RayofSight>();
    c.sight->Eye = c.eye;
    return c;
  }

  void Place(GameObject& o, Vector3 at) {
    o.transform().SetPosition(at);
    engine->Teleported(o);
    engine->services().physics->SyncTransforms();
  }

  // Runs one sight pass by hand (the component is disabled so frames run none of their own).
  void Pass(ClownRig& c) {
    engine->services().physics->SyncTransforms();
    c.sight->LateUpdate();
  }
  // Takes the sight off the frame so that tests run its passes one at a time.
  void HandSight(ClownRig& c) { c.sight->SetEnabled(false); }

  static bool AnimatorBool(const ClownRig& c, std::string_view name) {
    return c.object->GetComponent<Animator>()->GetBool(name);
  }

  int Count(std::string_view line) const {
    int n = 0;
    for (const auto& l : log.lines)
      if (l.text == line) ++n;
    return n;
  }
};

}  // namespace gh::test
