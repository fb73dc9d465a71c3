#pragma once
// A dynamically typed value: what reflection reads and writes, what named messages carry and
// what scripts compare. Only the reflection and messaging paths use it; components keep
// their fields as plain C++ types.

#include <cstdint>
#include <string>
#include <variant>

#include "src/common/math.h"
#include "src/platform/ref.h"

namespace gh {

struct EnumInfo;

struct EnumValue {
  const EnumInfo* type = nullptr;
  int value = 0;
  friend bool operator==(const EnumValue&, const EnumValue&) = default;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2,
                               Vector3, Quaternion, Color, EnumValue, Ref<GameObject>, Ref<Component>>;
  enum class Kind { Null, Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Enum, Object, Component };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(int v) : data_(std::int64_t{v}) {}
  Value(std::int64_t v) : data_(v) {}
  Value(float v) : data_(double{v}) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(Vector2 v) : data_(v) {}
  Value(Vector3 v) : data_(v) {}
  Value(Quaternion v) : data_(v) {}
  Value(Color v) : data_(v) {}
  Value(EnumValue v) : data_(v) {}
  Value(Ref<GameObject> v) : data_(std::in_place_type<Ref<GameObject>>, v) {}
  Value(Ref<Component> v) : data_(std::in_place_type<Ref<Component>>, v) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
  template <class T>
  const T* as() const { return std::get_if<T>(&data_); }
  double number() const;  // Int, Float, Bool (0/1) or an enum's value; 0 otherwise
  const Storage& storage() const { return data_; }

  // The object a reference-like value belongs to: an object, or a component's object.
  GameObject* object() const;

 private:
  Storage data_;
};

std::string_view KindName(Value::Kind kind);
// Text form for messages and "get": numbers as the log lines print them, strings as they are.
std::string ToString(const Value& v);

}  // namespace gh
