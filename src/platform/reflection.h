#pragma once
// Reflection: every component class lists its fields and callable methods once, by the names
// the game uses. The same table loads scenes and templates, copies templates, dispatches
// named messages and timed calls, binds UI events and serves the scenario runner.
//
//   struct Door : Component {
//     float speed = 1; bool locked = false;
//     void Open();
//     static void Reflect(ClassBuilder<Door>& c) {
//       c.field<&Door::speed>("speed").field<&Door::locked>("locked").method<&Door::Open>("Open");
//     }
//   };
//   registry.Register<Door>("Door");
//
// Type descriptions of plain field types (TypeOf<T>) are immutable tables built once per C++
// type. Class tables (ClassInfo) belong to a ClassRegistry, which also interns message names
// so that a named message resolves to a method slot with one indexed load.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "src/platform/value.h"

namespace gh {

class Component;
struct ClassInfo;
struct StructInfo;

// ---------------------------------------------------------------------------------------------
// Field types

enum class TypeKind {
  Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Enum,
  Object, Transform, Component, Template, Resource, List, Struct
};

struct TypeDesc {
  TypeKind kind;
  std::string_view name;
  // Scalars and references. `set` returns an empty string on success, else why it failed.
  Value (*get)(const void* p) = nullptr;
  std::string (*set)(void* p, const Value& v) = nullptr;
  // Lists
  const TypeDesc* element = nullptr;
  std::size_t (*size)(const void* p) = nullptr;
  void* (*at)(void* p, std::size_t i) = nullptr;
  void (*resize)(void* p, std::size_t n) = nullptr;
  // Structs and enums
  const StructInfo* structInfo = nullptr;
  const EnumInfo* enumInfo = nullptr;
};

struct EnumInfo {
  std::string_view name;
  std::vector<std::pair<std::string_view, int>> values;
  const std::string_view* NameOf(int v) const;
  const int* ValueOf(std::string_view n) const;
};

// A named template, resolved against content/templates/ when its scene loads.
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// A named resource file (sprite, clip, settings asset ...) below content/.
struct ResourceRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const ResourceRef&, const ResourceRef&) = default;
};

// ---------------------------------------------------------------------------------------------
// Fields and methods

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  bool isPublic = true;    // scene files set public fields; scripts and tests reach all
  bool isStatic = false;
  // A stored field has an address; a property is read and written through functions.
  void* (*address)(void* instance) = nullptr;
  Value (*getter)(void* instance) = nullptr;
  std::string (*setter)(void* instance, const Value& v) = nullptr;
  // A content rule beyond the type (a count that may not be negative ...): a scene or template
  // file whose value breaks it is refused, naming the file, object and field, with the reason
  // it returns. Empty: the value is good.
  std::string (*rule)(const Value& v) = nullptr;
};

// Content rules for FieldInfo::rule.
namespace rules {
std::string NotNegative(const Value& v);
}  // namespace rules

struct MethodInfo {
  std::string name;
  std::vector<const TypeDesc*> params;
  bool isStatic = false;
  // Converts the arguments, calls, stores the return value (if any) in *result.
  // Returns an empty string on success, else why the call could not be made.
  std::string (*invoke)(void* instance, std::span<const Value> args, Value* result) = nullptr;
  // The direct call of a component method without parameters: named messages take it.
  void (*call)(Component* c) = nullptr;
};

// Plain data records reflected inside components (list entries, settings groups).
struct StructInfo {
  std::string_view name;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view n) const;
};

enum Hook : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookOnGUI = 1u << 3,
};

struct ClassInfo {
  std::string name;
  const ClassInfo* base = nullptr;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::uint32_t hooks = 0;
  std::unique_ptr<Component> (*create)() = nullptr;   // null for abstract and pseudo classes
  void* (*instance)(Component* c) = nullptr;          // Component* -> pointer to this class
  struct MethodSlot {
    const MethodInfo* method = nullptr;
    void* (*instance)(Component* c) = nullptr;  // of the class that declares the method
    void (*call)(Component* c) = nullptr;       // the method's direct call, when it has one
  };
  std::vector<MethodSlot> dispatch;                    // message id -> method, if any

  // Own members first, then the bases'; *owner receives the declaring class.
  const FieldInfo* FindField(std::string_view n, const ClassInfo** owner = nullptr) const;
  const MethodInfo* FindMethod(std::string_view n, const ClassInfo** owner = nullptr) const;
  bool IsA(const ClassInfo& other) const;
};

// ---------------------------------------------------------------------------------------------
// Type descriptions of C++ field types

template <class T, class = void>
struct TypeOfImpl;  // specialised below and for enums and reflected structs

template <class T>
const TypeDesc* TypeOf() { return TypeOfImpl<std::remove_cvref_t<T>>::Get(); }

// Enums are reflected by specialising EnumTraits<E> with `static const EnumInfo& Info()`.
template <class E>
struct EnumTraits;

namespace detail {
const TypeDesc* BoolType();
const TypeDesc* IntType();
const TypeDesc* FloatType();
const TypeDesc* StringType();
const TypeDesc* Vector2Type();
const TypeDesc* Vector3Type();
const TypeDesc* QuaternionType();
const TypeDesc* ColorType();
const TypeDesc* ObjectRefType();
const TypeDesc* TransformRefType();
const TypeDesc* TemplateRefType();
const TypeDesc* ResourceRefType();
std::string SetComponentRef(Ref<Component>& out, const Value& v, bool (*accepts)(Component*),
                            std::string_view typeName);
std::string EnumSet(int& out, const Value& v, const EnumInfo& info);
std::string TypeMismatch(std::string_view expected, const Value& got);

template <class T>
struct HasReflect {
  template <class U>
  static auto test(int) -> decltype(&U::Reflect, std::true_type{});
  template <class>
  static std::false_type test(...);
  static constexpr bool value = decltype(test<T>(0))::value;
};
}  // namespace detail

template <> struct TypeOfImpl<bool> { static const TypeDesc* Get() { return detail::BoolType(); } };
template <> struct TypeOfImpl<int> { static const TypeDesc* Get() { return detail::IntType(); } };
template <> struct TypeOfImpl<float> { static const TypeDesc* Get() { return detail::FloatType(); } };
template <> struct TypeOfImpl<std::string> { static const TypeDesc* Get() { return detail::StringType(); } };
template <> struct TypeOfImpl<Vector2> { static const TypeDesc* Get() { return detail::Vector2Type(); } };
template <> struct TypeOfImpl<Vector3> { static const TypeDesc* Get() { return detail::Vector3Type(); } };
template <> struct TypeOfImpl<Quaternion> { static const TypeDesc* Get() { return detail::QuaternionType(); } };
template <> struct TypeOfImpl<Color> { static const TypeDesc* Get() { return detail::ColorType(); } };
template <> struct TypeOfImpl<Ref<GameObject>> { static const TypeDesc* Get() { return detail::ObjectRefType(); } };
template <> struct TypeOfImpl<Ref<Transform>> { static const TypeDesc* Get() { return detail::TransformRefType(); } };
template <> struct TypeOfImpl<TemplateRef> { static const TypeDesc* Get() { return detail::TemplateRefType(); } };
template <> struct TypeOfImpl<ResourceRef> { static const TypeDesc* Get() { return detail::ResourceRefType(); } };

template <class E>
struct TypeOfImpl<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc* Get() {
    static const TypeDesc desc = [] {
      TypeDesc d{TypeKind::Enum, EnumTraits<E>::Info().name};
      d.enumInfo = &EnumTraits<E>::Info();
      d.get = [](const void* p) -> Value {
        return EnumValue{&EnumTraits<E>::Info(), static_cast<int>(*static_cast<const E*>(p))};
      };
      d.set = [](void* p, const Value& v) -> std::string {
        int raw = 0;
        std::string err = detail::EnumSet(raw, v, EnumTraits<E>::Info());
        if (err.empty()) *static_cast<E*>(p) = static_cast<E>(raw);
        return err;
      };
      return d;
    }();
    return &desc;
  }
};

// References to components: any class derived from Component.
template <class T>
struct TypeOfImpl<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const TypeDesc* Get() {
    static const TypeDesc desc = [] {
      TypeDesc d{TypeKind::Component, "component reference"};
      d.get = [](const void* p) -> Value { return Ref<Component>(*static_cast<const Ref<T>*>(p)); };
      d.set = [](void* p, const Value& v) -> std::string {
        Ref<Component> raw;
        std::string err = detail::SetComponentRef(
            raw, v, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, "component");
        if (err.empty()) *static_cast<Ref<T>*>(p) = Ref<T>::FromSlot(raw.slot(), raw.generation());
        return err;
      };
      return d;
    }();
    return &desc;
  }
};

template <class E>
struct TypeOfImpl<std::vector<E>> {
  static const TypeDesc* Get() {
    static const TypeDesc desc = [] {
      TypeDesc d{TypeKind::List, "list"};
      d.element = TypeOf<E>();
      d.size = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
      d.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
      d.resize = [](void* p, std::size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
      return d;
    }();
    return &desc;
  }
};

// ---------------------------------------------------------------------------------------------
// Builders: one short declaration per class

namespace detail {

template <class T>
T* Self(void* instance) { return static_cast<T*>(instance); }

template <class Owner, auto Member>
void* MemberAddress(void* instance) { return &(Self<Owner>(instance)->*Member); }

template <auto Static>
void* StaticAddress(void*) { return Static; }

template <class F>
struct MethodTraits;
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Ret = R; using Cls = C; static constexpr bool kStatic = false;
  using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct MethodTraits<R (*)(A...)> {
  using Ret = R; using Cls = void; static constexpr bool kStatic = true;
  using Args = std::tuple<std::remove_cvref_t<A>...>;
};

std::string ArgCountError(std::size_t want, std::size_t got);

template <class Owner, auto Method>
std::string Invoke(void* instance, std::span<const Value> args, Value* result) {
  using Traits = MethodTraits<decltype(Method)>;
  using Args = typename Traits::Args;
  constexpr std::size_t n = std::tuple_size_v<Args>;
  if (args.size() != n) return ArgCountError(n, args.size());
  Args converted{};
  std::string err;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((err.empty() ? (void)(err = TypeOf<std::tuple_element_t<I, Args>>()->set(&std::get<I>(converted), args[I]))
                  : (void)0), ...);
  }(std::make_index_sequence<n>{});
  if (!err.empty()) return err;
  auto call = [&]() -> decltype(auto) {
    if constexpr (Traits::kStatic) {
      (void)instance;
      return std::apply(Method, std::move(converted));
    } else {
      return std::apply([&](auto&&... a) -> decltype(auto) { return (Self<Owner>(instance)->*Method)(std::move(a)...); },
                        std::move(converted));
    }
  };
  if constexpr (std::is_void_v<typename Traits::Ret>) {
    call();
  } else {
    auto r = call();
    if (result) {
      if constexpr (std::is_constructible_v<Value, decltype(r)>) *result = Value(r);
      else *result = TypeOf<std::remove_cvref_t<decltype(r)>>()->get(&r);
    }
  }
  return {};
}

template <class Owner, auto Method>
void CallWithoutArguments(Component* c) {
  if constexpr (MethodTraits<decltype(Method)>::kStatic) {
    (void)c;
    Method();
  } else {
    (static_cast<Owner*>(c)->*Method)();
  }
}

template <class Owner, auto Method>
MethodInfo MakeMethod(std::string_view name) {
  using Traits = MethodTraits<decltype(Method)>;
  MethodInfo m;
  if constexpr (std::tuple_size_v<typename Traits::Args> == 0 && std::is_base_of_v<Component, Owner>)
    m.call = &CallWithoutArguments<Owner, Method>;
  m.name = std::string(name);
  m.isStatic = Traits::kStatic;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (m.params.push_back(TypeOf<std::tuple_element_t<I, typename Traits::Args>>()), ...);
  }(std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
  m.invoke = &Invoke<Owner, Method>;
  return m;
}

template <class Owner, auto Member>
FieldInfo MakeField(std::string_view name, bool isPublic) {
  FieldInfo f;
  f.name = std::string(name);
  f.isPublic = isPublic;
  if constexpr (std::is_member_object_pointer_v<decltype(Member)>) {
    using FieldT = std::remove_cvref_t<decltype(std::declval<Owner&>().*Member)>;
    f.type = TypeOf<FieldT>();
    f.address = &MemberAddress<Owner, Member>;
  } else {
    using FieldT = std::remove_cvref_t<decltype(*Member)>;
    f.type = TypeOf<FieldT>();
    f.isStatic = true;
    f.address = &StaticAddress<Member>;
  }
  return f;
}

template <class Owner, auto Getter, auto Setter>
FieldInfo MakeProperty(std::string_view name) {
  using GetTraits = MethodTraits<decltype(Getter)>;
  using ValueT = std::remove_cvref_t<typename GetTraits::Ret>;
  FieldInfo f;
  f.name = std::string(name);
  f.type = TypeOf<ValueT>();
  f.getter = [](void* instance) -> Value {
    ValueT v = (Self<Owner>(instance)->*Getter)();
    return TypeOf<ValueT>()->get(&v);
  };
  if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
    f.setter = [](void* instance, const Value& value) -> std::string {
      ValueT v{};
      std::string err = TypeOf<ValueT>()->set(&v, value);
      if (err.empty()) (Self<Owner>(instance)->*Setter)(v);
      return err;
    };
  }
  return f;
}

}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  template <auto Member>
  ClassBuilder& field(std::string_view name) {
    info_.fields.push_back(detail::MakeField<T, Member>(name, true));
    return *this;
  }
  template <auto Member>
  ClassBuilder& privateField(std::string_view name) {
    info_.fields.push_back(detail::MakeField<T, Member>(name, false));
    return *this;
  }
  template <auto Getter, auto Setter = nullptr>
  ClassBuilder& property(std::string_view name) {
    info_.fields.push_back(detail::MakeProperty<T, Getter, Setter>(name));
    return *this;
  }
  template <auto Method>
  ClassBuilder& method(std::string_view name) {
    info_.methods.push_back(detail::MakeMethod<T, Method>(name));
    return *this;
  }
  // The content rule of the field declared just before.
  ClassBuilder& rule(std::string (*check)(const Value& v)) {
    if (!info_.fields.empty()) info_.fields.back().rule = check;
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class T>
class StructBuilder {
 public:
  explicit StructBuilder(StructInfo& info) : info_(info) {}
  template <auto Member>
  StructBuilder& field(std::string_view name) {
    info_.fields.push_back(detail::MakeField<T, Member>(name, true));
    return *this;
  }

 private:
  StructInfo& info_;
};

// Plain structs with `static void Reflect(StructBuilder<T>&)` and a `static constexpr
// std::string_view kTypeName` are reflected as nested records.
template <class T>
struct TypeOfImpl<T, std::enable_if_t<std::is_class_v<T> && detail::HasReflect<T>::value &&
                                      !std::is_base_of_v<Component, T>>> {
  static const TypeDesc* Get() {
    static const StructInfo info = [] {
      StructInfo s;
      s.name = T::kTypeName;
      StructBuilder<T> b(s);
      T::Reflect(b);
      return s;
    }();
    static const TypeDesc desc = [] {
      TypeDesc d{TypeKind::Struct, T::kTypeName};
      d.structInfo = &info;
      return d;
    }();
    return &desc;
  }
};

// ---------------------------------------------------------------------------------------------
// The registry: class name -> class table and factory

using MessageId = std::int32_t;

class ClassRegistry {
 public:
  ClassRegistry();
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  // T must derive from Component and may declare `static void Reflect(ClassBuilder<T>&)`.
  // Base is the reflected base class whose fields and methods T inherits (Component by default).
  template <class T, class Base = Component>
  ClassInfo& Register(std::string_view name);

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  template <class T>
  const ClassInfo& Get() const { return *Find(typeid(T)); }
  std::span<const std::unique_ptr<ClassInfo>> classes() const { return classes_; }

  // Message names are interned once; the id indexes every class's dispatch table.
  MessageId Intern(std::string_view messageName);
  const std::string& MessageName(MessageId id) const { return messages_[static_cast<std::size_t>(id)]; }

  // Pseudo classes that address an object's transform and the object itself in paths.
  const ClassInfo& transformClass() const { return *transform_; }
  const ClassInfo& objectClass() const { return *object_; }

 private:
  ClassInfo& Add(std::unique_ptr<ClassInfo> info);
  void FillDispatch(ClassInfo& info, MessageId id);

  std::vector<std::unique_ptr<ClassInfo>> classes_;
  // Looked up by string_view without building a string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::vector<std::string> messages_;
  std::unordered_map<std::string, MessageId, NameHash, std::equal_to<>> messageIds_;
  ClassInfo* transform_ = nullptr;
  ClassInfo* object_ = nullptr;
};

// Which per-frame hooks a class overrides: only those components are ticked.
template <class T>
std::uint32_t HooksOf();

}  // namespace gh
