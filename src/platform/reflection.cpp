/*
 * Converts loosely typed Values to and from C++ fields, and resolves names to enum values, fields,
 * methods and classes. TypeOf<T>() reaches the type functions here, whose static tables carry a
 * get and a set. A set checks the Value first and writes last, so a refused Value leaves the field
 * as it was and comes back as a reason. The registry keeps the dispatch tables complete from two
 * sides: Add covers messages interned earlier, Intern covers classes added earlier. Both go
 * through FillDispatch, which searches the base chain with FindMethod.
 */
#include "src/platform/reflection.h"

#include <cmath>
#include <limits>

#include "src/common/format.h"
#include "src/platform/object.h"

namespace gh {

// ---------------------------------------------------------------------------------------------
// Lookups

const std::string_view* EnumInfo::NameOf(int v) const {
  // A linear scan, so when two names share a number the one listed first is returned. The pointer
  // leads into `values` and lasts only while that vector is unchanged.
  for (const auto& [n, value] : values)
    if (value == v) return &n;
  return nullptr;
}

const int* EnumInfo::ValueOf(std::string_view n) const {
  for (const auto& [entry, value] : values)
    if (entry == n) return &value;
  return nullptr;
}

const FieldInfo* StructInfo::FindField(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// A derived field hides a base field of the same name, because the walk starts at this class. The
// result points into a `fields` vector, so adding fields to that class later can invalidate it.
const FieldInfo* ClassInfo::FindField(std::string_view n, const ClassInfo** owner) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const FieldInfo& f : c->fields)
      if (f.name == n) {
        // Written only on a match: a caller that passes `owner` must initialise it if it reads it
        // after a failed lookup.
        if (owner) *owner = c;
        return &f;
      }
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n, const ClassInfo** owner) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const MethodInfo& m : c->methods)
      if (m.name == n) {
        if (owner) *owner = c;
        return &m;
      }
  return nullptr;
}

// Compares table addresses, not names, so both tables must come from the same registry. A class
// counts as being itself.
bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Scalar types

namespace detail {

std::string TypeMismatch(std::string_view expected, const Value& got) {
  return "expected " + std::string(expected) + ", got " + std::string(KindName(got.kind())) +
         (got.isNull() ? "" : " " + CutForLog(ToString(got)));
}

// For example, want 1 and got 3 give "takes 1 argument, given 3"; want 0 gives the plural "takes 0
// arguments".
std::string ArgCountError(std::size_t want, std::size_t got) {
  return "takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") + ", given " +
         std::to_string(got);
}

namespace {

// Float fields and the parts of vectors, rotations and colours hold finite floats: a value
// past the float range would become infinity, and one infinity spreads through every sum it
// enters (positions, physics, the camera).
bool FitsFloat(double d) { return std::fabs(d) <= std::numeric_limits<float>::max(); }

// One bad part refuses the whole value. NaN is refused as well as infinity, since a comparison
// with NaN is false.
template <class... F>
bool AllFitFloat(F... parts) { return (FitsFloat(parts) && ...); }

std::string NotFinite(std::string_view type, const Value& v) {
  return "value " + CutForLog(ToString(v)) + " is not a finite " + std::string(type) + " within the float range";
}

template <class T>
Value GetAs(const void* p) { return Value(*static_cast<const T*>(p)); }

// The list, struct and enum members of the description stay null. `get` and `set` are plain
// function pointers, so the lambdas passed here cannot capture anything.
TypeDesc Scalar(TypeKind kind, std::string_view name, Value (*get)(const void*),
                std::string (*set)(void*, const Value&)) {
  TypeDesc d{kind, name};
  d.get = get;
  d.set = set;
  return d;
}

}  // namespace

const TypeDesc* BoolType() {
  // Built on the first call and shared afterwards, so a type keeps one description address for the
  // whole run.
  static const TypeDesc d = Scalar(TypeKind::Bool, "bool", &GetAs<bool>, [](void* p, const Value& v) -> std::string {
    if (auto* b = v.as<bool>()) {
      *static_cast<bool*>(p) = *b;
      return {};
    }
    return TypeMismatch("bool", v);
  });
  return &d;
}

const TypeDesc* IntType() {
  static const TypeDesc d = Scalar(TypeKind::Int, "int", &GetAs<int>, [](void* p, const Value& v) -> std::string {
    // A double holds every int exactly, so both number kinds can share one range check. A whole
    // double is accepted: 3.0 stores 3, while 2.5 and NaN fail the floor test and are reported as
    // a mismatch. Infinity equals its own floor and is stopped by the range check instead.
    double n = 0;
    if (auto* i = v.as<std::int64_t>()) n = static_cast<double>(*i);
    else if (auto* f = v.as<double>(); f && std::floor(*f) == *f) n = *f;
    else return TypeMismatch("int", v);
    // Has to come before the cast, because converting an out-of-range double to int is undefined.
    // 2147483647 passes, 2147483648 does not.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      return "value " + ToString(v) + " is out of the int range";
    *static_cast<int*>(p) = static_cast<int>(n);
    return {};
  });
  return &d;
}

const TypeDesc* FloatType() {
  static const TypeDesc d = Scalar(TypeKind::Float, "float", &GetAs<float>, [](void* p, const Value& v) -> std::string {
    // Bool is excluded by name, so true can never end up as 1.0 in a float field.
    if (!v.isNumber() || v.kind() == Value::Kind::Bool) return TypeMismatch("float", v);
    // Tested as a double, before narrowing: 1e39 is refused because the largest float is about
    // 3.4e38, while 0.1 passes and is rounded to the nearest float.
    if (!FitsFloat(v.number())) return NotFinite("float", v);
    *static_cast<float*>(p) = static_cast<float>(v.number());
    return {};
  });
  return &d;
}

const TypeDesc* StringType() {
  static const TypeDesc d = Scalar(TypeKind::String, "string", &GetAs<std::string>, [](void* p, const Value& v) -> std::string {
    if (auto* s = v.as<std::string>()) {
      *static_cast<std::string*>(p) = *s;
      return {};
    }
    return TypeMismatch("string", v);
  });
  return &d;
}

const TypeDesc* Vector2Type() {
  static const TypeDesc d = Scalar(TypeKind::Vector2, "vector2", &GetAs<Vector2>, [](void* p, const Value& v) -> std::string {
    // A Vector3 is accepted and loses its z: (1, 2, 3) stores (1, 2). Only the parts that are kept
    // are checked for range.
    Vector2 out;
    if (auto* a = v.as<Vector2>()) out = *a;
    else if (auto* b = v.as<Vector3>()) out = {b->x, b->y};
    else return TypeMismatch("vector2", v);
    if (!AllFitFloat(out.x, out.y)) return NotFinite("vector2", v);
    *static_cast<Vector2*>(p) = out;
    return {};
  });
  return &d;
}

const TypeDesc* Vector3Type() {
  static const TypeDesc d = Scalar(TypeKind::Vector3, "vector", &GetAs<Vector3>, [](void* p, const Value& v) -> std::string {
    // A Vector2 is accepted and gets z = 0, so (1, 2) stores (1, 2, 0).
    Vector3 out;
    if (auto* a = v.as<Vector3>()) out = *a;
    else if (auto* b = v.as<Vector2>()) out = {b->x, b->y, 0};
    else return TypeMismatch("vector", v);
    if (!out.isFinite()) return NotFinite("vector", v);
    *static_cast<Vector3*>(p) = out;
    return {};
  });
  return &d;
}

const TypeDesc* QuaternionType() {
  // Written as Euler angles in degrees, or as a quaternion.
  static const TypeDesc d = Scalar(TypeKind::Quaternion, "rotation", &GetAs<Quaternion>, [](void* p, const Value& v) -> std::string {
    Quaternion out;
    if (auto* q = v.as<Quaternion>()) out = *q;
    else if (auto* e = v.as<Vector3>()) {
      // Angles are checked before the conversion and the four resulting parts again below; a Value
      // that already holds a quaternion meets only the second check.
      if (!e->isFinite()) return NotFinite("rotation", v);
      out = Quaternion::Euler(*e);
    }
    else return TypeMismatch("rotation", v);
    if (!AllFitFloat(out.x, out.y, out.z, out.w)) return NotFinite("rotation", v);
    *static_cast<Quaternion*>(p) = out;
    return {};
  });
  return &d;
}

const TypeDesc* ColorType() {
  static const TypeDesc d = Scalar(TypeKind::Color, "color", &GetAs<Color>, [](void* p, const Value& v) -> std::string {
    // Three numbers make an opaque colour, with alpha 1. Parts are only checked to be finite
    // floats, not clamped to 0..1.
    Color out;
    if (auto* c = v.as<Color>()) out = *c;
    else if (auto* rgb = v.as<Vector3>()) out = {rgb->x, rgb->y, rgb->z, 1};
    else return TypeMismatch("color", v);
    if (!AllFitFloat(out.r, out.g, out.b, out.a)) return NotFinite("color", v);
    *static_cast<Color*>(p) = out;
    return {};
  });
  return &d;
}

const TypeDesc* ObjectRefType() {
  static const TypeDesc d = Scalar(TypeKind::Object, "object reference", &GetAs<Ref<GameObject>>,
                                   [](void* p, const Value& v) -> std::string {
    // A component Value is accepted too and stored through v.object(); a null Value clears the
    // reference.
    auto& out = *static_cast<Ref<GameObject>*>(p);
    if (v.isNull()) out = nullptr;
    else if (v.kind() == Value::Kind::Object || v.kind() == Value::Kind::Component) out = v.object();
    else return TypeMismatch("object reference", v);
    return {};
  });
  return &d;
}

const TypeDesc* TransformRefType() {
  static const TypeDesc d = Scalar(TypeKind::Transform, "transform reference",
                                   [](const void* p) -> Value {
                                     // A Value carries a transform as a Ref to its object, and the
                                     // setter below goes back from object to transform. The test
                                     // on `r` comes first because an absent Ref must not be
                                     // dereferenced.
                                     const auto& r = *static_cast<const Ref<Transform>*>(p);
                                     return Ref<GameObject>(r ? &r->gameObject() : nullptr);
                                   },
                                   [](void* p, const Value& v) -> std::string {
    // An object that has gone by now stores an absent reference and still counts as success; only
    // a Value of another kind is an error.
    auto& out = *static_cast<Ref<Transform>*>(p);
    if (v.isNull()) out = nullptr;
    else if (v.kind() == Value::Kind::Object || v.kind() == Value::Kind::Component)
      out = v.object() ? &v.object()->transform() : nullptr;
    else return TypeMismatch("transform reference", v);
    return {};
  });
  return &d;
}

const TypeDesc* TemplateRefType() {
  static const TypeDesc d = Scalar(TypeKind::Template, "template",
                                   [](const void* p) -> Value { return static_cast<const TemplateRef*>(p)->name; },
                                   [](void* p, const Value& v) -> std::string {
    // Only the name is kept, and nothing here checks that such a template exists. Null empties the
    // name, which makes the TemplateRef test false.
    auto& out = *static_cast<TemplateRef*>(p);
    if (v.isNull()) out.name.clear();
    else if (auto* s = v.as<std::string>()) out.name = *s;
    else return TypeMismatch("template name", v);
    return {};
  });
  return &d;
}

const TypeDesc* ResourceRefType() {
  static const TypeDesc d = Scalar(TypeKind::Resource, "resource",
                                   [](const void* p) -> Value { return static_cast<const ResourceRef*>(p)->name; },
                                   [](void* p, const Value& v) -> std::string {
    // Works as for templates: the name is stored unchecked, and null empties it.
    auto& out = *static_cast<ResourceRef*>(p);
    if (v.isNull()) out.name.clear();
    else if (auto* s = v.as<std::string>()) out.name = *s;
    else return TypeMismatch("resource name", v);
    return {};
  });
  return &d;
}

// Shared by all component reference types. `accepts` is the caller's dynamic_cast test for its own
// class; the caller then rebuilds its typed Ref from the slot and generation of `out`.
std::string SetComponentRef(Ref<Component>& out, const Value& v, bool (*accepts)(Component*),
                            std::string_view typeName) {
  if (v.isNull()) {
    out = nullptr;
    return {};
  }
  if (auto* c = v.as<Ref<Component>>()) {
    // An absent component Ref skips the type test, as there is no component to ask, and is stored
    // as it is.
    if (*c && !accepts(c->get())) return "component " + (*c)->classInfo().name + " does not fit this " + std::string(typeName) + " reference";
    out = *c;
    return {};
  }
  // The kind is tested before v.object() so that only object Values come this way. If the object
  // is gone, control falls through to the mismatch at the end.
  if (GameObject* o = v.as<Ref<GameObject>>() ? v.object() : nullptr) {
    // The first fitting component in the object's order wins, so with two colliders on an object a
    // Collider reference gets the earlier one.
    for (const auto& c : o->components())
      if (accepts(c.get())) {
        out = c.get();
        return {};
      }
    return "object " + o->name() + " has no component that fits this reference";
  }
  return TypeMismatch(typeName, v);
}

std::string EnumSet(int& out, const Value& v, const EnumInfo& info) {
  // Enum tables are compared by address, and a Value without a type is taken on trust: neither
  // case looks the number up in the table.
  if (auto* e = v.as<EnumValue>(); e && (e->type == &info || !e->type)) {
    out = e->value;
    return {};
  }
  // Names must match exactly, including case.
  if (auto* s = v.as<std::string>()) {
    if (const int* value = info.ValueOf(*s)) {
      out = *value;
      return {};
    }
    return "'" + CutForLog(*s) + "' is not a value of " + std::string(info.name);
  }
  if (auto* i = v.as<std::int64_t>()) {
    if (info.NameOf(static_cast<int>(*i))) {
      out = static_cast<int>(*i);
      return {};
    }
    return std::to_string(*i) + " is not a value of " + std::string(info.name);
  }
  return TypeMismatch(info.name, v);
}

}  // namespace detail

std::string rules::NotNegative(const Value& v) {
  // Zero passes, and so does anything that is not a number: a wrong type is for the field's own
  // `set` to report.
  if (v.isNumber() && v.number() < 0) return "must not be negative, got " + ToString(v);
  return {};
}

// ---------------------------------------------------------------------------------------------
// Registry

ClassRegistry::ClassRegistry() {
  Register<Component>("Component");
  Register<Collider>("Collider");

  // Built by hand and put straight into `classes_` without Add, so neither Find returns it;
  // transformClass() is the way to it. `create` and `instance` stay null, which is what marks a
  // pseudo class for FillDispatch.
  auto transform = std::make_unique<ClassInfo>();
  transform->name = "Transform";
  {
    ClassBuilder<Transform> b(*transform);
    // Entries with a getter alone, such as lossyScale and forward, have a null setter and are
    // read-only.
    b.property<&Transform::position, &Transform::SetPosition>("position")
        .property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition")
        .property<&Transform::rotation, &Transform::SetRotation>("rotation")
        .property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation")
        .property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles")
        .property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles")
        .property<&Transform::localScale, &Transform::SetLocalScale>("localScale")
        .property<&Transform::lossyScale>("lossyScale")
        .property<&Transform::forward>("forward")
        .property<&Transform::right>("right")
        .property<&Transform::up>("up");
  }
  // Taken before the move. Moving the unique_ptr does not move the ClassInfo, so the pointer stays
  // valid as long as `classes_` owns it.
  transform_ = transform.get();
  classes_.push_back(std::move(transform));

  auto object = std::make_unique<ClassInfo>();
  object->name = "GameObject";
  {
    ClassBuilder<GameObject> b(*object);
    // activeInHierarchy has no setter here; activeSelf is the writable one.
    b.property<&GameObject::name, &GameObject::SetName>("name")
        .property<&GameObject::tag, &GameObject::SetTag>("tag")
        .property<&GameObject::layer, &GameObject::SetLayer>("layer")
        .property<&GameObject::activeSelf, &GameObject::SetActive>("activeSelf")
        .property<&GameObject::activeInHierarchy>("activeInHierarchy");
  }
  object_ = object.get();
  classes_.push_back(std::move(object));
}

// The table must arrive complete, with base, methods and `instance` set, because the dispatch loop
// reads all three.
ClassInfo& ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
  ClassInfo& ref = *info;
  // Adding a name or type again redirects the lookup to the new table, while the old one stays
  // alive in `classes_`.
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  classes_.push_back(std::move(info));
  for (MessageId id = 0; id < static_cast<MessageId>(messages_.size()); ++id) FillDispatch(ref, id);
  return ref;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Gives null for an unregistered type. Get<T>() dereferences this result directly, so T has to be
// registered before Get is used.
const ClassInfo* ClassRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

MessageId ClassRegistry::Intern(std::string_view messageName) {
  auto it = messageIds_.find(messageName);
  if (it != messageIds_.end()) return it->second;
  // Ids are dense and start at 0, so an id is also the index into `messages_`. The first three
  // names get 0, 1 and 2, and interning the second again returns 1.
  auto id = static_cast<MessageId>(messages_.size());
  // Must precede the FillDispatch loop, which reads the name back from `messages_` by id.
  messages_.emplace_back(messageName);
  messageIds_.emplace(std::string(messageName), id);
  for (auto& cls : classes_) FillDispatch(*cls, id);
  return id;
}

void ClassRegistry::FillDispatch(ClassInfo& info, MessageId id) {
  // Growing comes before the pseudo class exit, so that an interned id is a valid index there too
  // and finds an empty slot. With 2 slots, id 4 grows the table to 5.
  if (info.dispatch.size() <= static_cast<std::size_t>(id)) info.dispatch.resize(static_cast<std::size_t>(id) + 1);
  if (!info.instance) return;  // pseudo classes take no messages
  const ClassInfo* owner = nullptr;
  const MethodInfo* m = info.FindMethod(messages_[static_cast<std::size_t>(id)], &owner);
  // The slot keeps the declaring class's `instance`, not this class's: the method casts its void
  // pointer to the declaring class, whose address may differ from the derived object's. A method
  // with parameters gets a slot with a null `call` and has to go through `invoke`. The slot points
  // into `methods`, so that list must not grow afterwards.
  info.dispatch[static_cast<std::size_t>(id)] = {m, m ? owner->instance : nullptr, m ? m->call : nullptr};
}

}  // namespace gh
