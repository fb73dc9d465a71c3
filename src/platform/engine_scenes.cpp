// Building objects from scene data, copying live trees, and switching scenes.

#include <algorithm>
#include <map>

#include "src/platform/engine.h"
#include "src/platform/scene.h"

namespace gh {

namespace {

// Working state of one Build call. References in the data are ids, so objects are entered in `ids`
// as they are created, and field values are applied only once every object exists.
struct BuildContext {
  std::map<std::string, GameObject*, std::less<>> ids;
  struct Pending {
    const ComponentData* data;
    Component* component;
    std::string object;
  };
  std::vector<Pending> components;
  std::vector<GameObject*> roots;

  // Passed to ApplyField as a plain function with an untyped context. An id the data does not
  // define gives null.
  static GameObject* Resolve(const void* ctx, const std::string& id) {
    const auto& ids = static_cast<const BuildContext*>(ctx)->ids;
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  }
};

}  // namespace

// Works in two passes: create the whole tree with its components, then fill in fields, and only
// then wake the roots. `roots` is written on success only.
std::string Engine::Build(const SceneData& data, GameObject* parent, std::vector<GameObject*>* roots) {
  DeferRemovals defer(*this, false);  // the roots handed back stay valid
  BuildContext ctx;
  // Objects and components first, hooks held back, so that references anywhere in the file
  // resolve before any component wakes.
  bool wasBuilding = building_;
  building_ = true;
  auto create = [&](auto& self, const ObjectData& d, GameObject* under) -> GameObject& {
    GameObject& o = CreateObject(d.name, under);
    o.activeSelf_ = d.active;
    // Set directly because no activation hook may run yet; the parent is created first, so its own
    // flag is already final here.
    o.activeInHierarchy_ = d.active && (!under || under->activeInHierarchy_);
    o.tag_ = d.tag;
    o.layer_ = d.layer;
    o.transform_.localPosition_ = d.position;
    o.transform_.localRotation_ = Quaternion::Euler(d.rotation);
    o.transform_.localScale_ = d.scale;
    // With a duplicate id the object created last wins.
    if (!d.id.empty()) ctx.ids[d.id] = &o;
    // Keeps a pointer into `data`, which therefore has to stay alive until the fields are applied.
    for (const ComponentData& c : d.components)
      ctx.components.push_back({&c, &AttachComponent(o, c.cls->create(), *c.cls), d.name});
    for (const ObjectData& child : d.children) self(self, child, &o);
    return o;
  };
  for (const ObjectData& root : data.roots) {
    GameObject& o = create(create, root, parent);
    if (root.persistent && !parent) o.persistent_ = true;
    ctx.roots.push_back(&o);
  }
  for (const auto& p : ctx.components) {
    for (const FieldAssignment& a : p.data->fields) {
      std::string err = ApplyField(*a.field, a.owner->instance(p.component), a.value, &BuildContext::Resolve, &ctx);
      if (!err.empty()) {
        // One bad field discards everything built so far. building_ is still true here, and the
        // components have not been woken.
        for (GameObject* r : ctx.roots) RemoveNow(*r);
        building_ = wasBuilding;
        return data.file.string() + ": object '" + p.object + "', field '" + p.data->cls->name + "." +
               a.field->name + "': " + err;
      }
    }
  }
  building_ = wasBuilding;
  // A Build nested in another build leaves the waking to the outer one.
  if (!building_)
    for (GameObject* r : ctx.roots) AwakenTree(*r);
  if (roots) *roots = ctx.roots;
  return {};
}

// Wakes parents before children. The child count is read again on each turn because a hook run by
// Awaken may add children.
void Engine::AwakenTree(GameObject& object) {
  if (!object.activeInHierarchy_ || object.destroyRequested_) return;
  Awaken(object);
  for (std::size_t i = 0; i < object.children_.size(); ++i) AwakenTree(*object.children_[i]);
}

// Builds every root of the template but hands back only the first.
GameObject* Engine::Spawn(const TemplateRef& tmpl, GameObject* parent, std::string* error) {
  std::string err;
  auto data = scenes_->Template(tmpl.name, &err);
  if (data) {
    std::vector<GameObject*> built;
    err = Build(*data, parent, &built);
    if (err.empty() && !built.empty()) return built.front();
  }
  if (error) *error = err;
  LogError("Cannot copy template '" + tmpl.name + "': " + err);
  return nullptr;
}

// Mirrors Build: copy objects and components, then fields, then wake. Splitting the steps lets a
// field refer to an object that is copied later than its owner.
GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
  DeferRemovals defer(*this, false);  // the copy handed back stays valid
  std::map<const GameObject*, GameObject*> copies;
  std::vector<std::pair<const Component*, Component*>> pairs;
  bool wasBuilding = building_;
  building_ = true;
  auto copy = [&](auto& self, const GameObject& src, GameObject* under) -> GameObject& {
    GameObject& o = CreateObject(src.name_, under);
    o.activeSelf_ = src.activeSelf_;
    o.activeInHierarchy_ = src.activeSelf_ && (!under || under->activeInHierarchy_);
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.transform_.localPosition_ = src.transform_.localPosition_;
    o.transform_.localRotation_ = src.transform_.localRotation_;
    o.transform_.localScale_ = src.transform_.localScale_;
    copies[&src] = &o;
    for (const auto& c : src.components_) {
      if (c->destroyRequested_ || !c->class_->create) continue;
      Component& n = AttachComponent(o, c->class_->create(), *c->class_);
      n.enabled_ = c->enabled_;
      pairs.emplace_back(c.get(), &n);
    }
    for (const GameObject* child : src.children_)
      if (!child->destroyRequested_) self(self, *child, &o);
    return o;
  };
  GameObject& root = copy(copy, original, parent);
  // A copy without a parent takes the original's world position and rotation: an original at local
  // x 1 under an unrotated, unscaled parent at x 5 lands at x 6. The scale stays the local one.
  if (!parent) {
    root.transform_.localPosition_ = original.transform_.position();
    root.transform_.localRotation_ = original.transform_.rotation();
    root.transform_.Moved();
  }
  // References to objects outside the copied tree are not in the map and keep pointing at the same
  // object.
  struct Remap {
    const std::map<const GameObject*, GameObject*>* copies;
    static GameObject* Map(const void* ctx, GameObject* o) {
      const auto& m = *static_cast<const Remap*>(ctx)->copies;
      auto it = m.find(o);
      return it == m.end() ? o : it->second;
    }
  } remap{&copies};
  // Each class lists its own fields, so the walk goes up the bases to reach inherited ones.
  for (auto [src, dst] : pairs)
    for (const ClassInfo* cls = src->class_; cls; cls = cls->base)
      for (const FieldInfo& f : cls->fields)
        if (f.address && !f.isStatic)
          CopyFields(*f.type, f.address(cls->instance(const_cast<Component*>(src))), f.address(cls->instance(dst)),
                     &Remap::Map, &remap);
  building_ = wasBuilding;
  if (!building_) AwakenTree(root);
  return root;
}

// ---------------------------------------------------------------------------------------------
// Scene switches

void Engine::ClearScene() {
  // Collected first, since removing a root changes roots_.
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots_)
    if (r && !r->persistent_) doomed.push_back(r);
  bool wasInFrame = inFrame_;
  inFrame_ = true;  // removal hooks that remove more objects queue them
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) RemoveNow(**it);
  // Carries out what those hooks queued, before the new scene is built.
  FlushRemovals();
  inFrame_ = wasInFrame;
}

std::string Engine::LoadNow(const SceneData& data) {
  DeferRemovals defer(*this, true);
  ClearScene();
  for (EngineService* s : services_) s->SceneCleared(*this);
  // Set before Build so that hooks woken by it already see the new scene's name.
  activeScene_ = data.name;
  std::string err = Build(data, nullptr, nullptr);
  if (!err.empty()) LogError(err);
  return err;
}

std::string Engine::LoadScene(std::string_view name) {
  std::string err;
  auto data = scenes_->Scene(name, &err);
  if (!data) {
    LogError(err);
    return err;
  }
  // An empty result here means only that the data was read. A second request in the same frame
  // replaces the first.
  if (inFrame_) {
    // Objects are being walked: the switch happens when the frame ends.
    pendingSceneData_ = std::move(data);
    return {};
  }
  return LoadNow(*data);
}

// Reads nothing yet; the work starts at the next AdvanceAsyncLoads. The caller shares the object,
// polls it and may hold back allowActivation.
std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->scene = std::string(name);
  asyncLoads_.push_back(load);
  return load;
}

void Engine::AdvanceAsyncLoads() {
  if (pendingSceneData_) {
    // Taken out of the member first, so that a LoadScene made by a hook during the switch is kept
    // as a new request.
    auto data = std::move(pendingSceneData_);
    pendingSceneData_.reset();
    LoadNow(*data);
  }
  // One step per frame: read and check the file, then wait for activation, then switch.
  for (std::size_t i = 0; i < asyncLoads_.size();) {
    // Refers to the shared object, not the vector's slot, so it survives a hook that appends
    // another load.
    SceneLoad& l = *asyncLoads_[i];
    // A load takes at least two passes: the first leaves progress at 0.9, a later one switches and
    // sets it to 1. A failed read ends at once with progress still 0.
    if (!l.data && l.error.empty()) {
      l.data = scenes_->Scene(l.scene, &l.error);
      if (!l.data) {
        LogError(l.error);
        l.done = true;
      } else {
        l.progress = 0.9f;
      }
    } else if (l.data && l.allowActivation) {
      l.error = LoadNow(*l.data);
      l.data.reset();
      l.progress = 1;
      l.done = true;
    }
    // Erasing moves the next load into slot i, so the index stays put.
    if (l.done) asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

}  // namespace gh
