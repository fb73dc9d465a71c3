/*
 * Reads a Value back out in the forms other code asks for: a plain number, the object it belongs
 * to, or text. The functions go by the variant's current alternative, so a kind without a numeric
 * reading gives 0 and one that refers to nothing gives a null object. References are resolved
 * through get() at the moment of the call, so a reference that no longer resolves prints as
 * "null".
 */
#include "src/platform/value.h"

#include "src/common/format.h"
#include "src/platform/object.h"
#include "src/platform/reflection.h"

namespace gh {

double Value::number() const {
  switch (kind()) {
    case Kind::Bool: return *as<bool>() ? 1 : 0;
    // Beyond 2^53 a double cannot hold each whole number: 9007199254740993 comes back as
    // 9007199254740992.
    case Kind::Int: return static_cast<double>(*as<std::int64_t>());
    case Kind::Float: return *as<double>();
    case Kind::Enum: return as<EnumValue>()->value;
    default: return 0;
  }
}

GameObject* Value::object() const {
  if (auto* o = as<Ref<GameObject>>()) return o->get();
  // get() is tested first because gameObject() would otherwise be called through a null pointer.
  if (auto* c = as<Ref<Component>>()) return c->get() ? &(*c)->gameObject() : nullptr;
  return nullptr;
}

std::string_view KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Int: return "int";
    case Value::Kind::Float: return "float";
    case Value::Kind::String: return "string";
    case Value::Kind::Vector2: return "vector2";
    case Value::Kind::Vector3: return "vector";
    case Value::Kind::Quaternion: return "quaternion";
    case Value::Kind::Color: return "color";
    case Value::Kind::Enum: return "enum";
    case Value::Kind::Object: return "object";
    case Value::Kind::Component: return "component";
  }
  return "?";
}

std::string ToString(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return std::string(FormatBool(*v.as<bool>()));
    case Value::Kind::Int: return std::to_string(*v.as<std::int64_t>());
    case Value::Kind::Float: return FormatFloat(*v.as<double>());
    // Strings get no quotes, so the text "null" and a null value print alike; check the kind where
    // that matters.
    case Value::Kind::String: return *v.as<std::string>();
    case Value::Kind::Vector2: {
      Vector2 p = *v.as<Vector2>();
      return "(" + FormatFloat(p.x) + ", " + FormatFloat(p.y) + ")";
    }
    case Value::Kind::Vector3: return FormatVector(*v.as<Vector3>());
    case Value::Kind::Quaternion: {
      Quaternion q = *v.as<Quaternion>();
      return "(" + FormatFloat(q.x) + ", " + FormatFloat(q.y) + ", " + FormatFloat(q.z) + ", " +
             FormatFloat(q.w) + ")";
    }
    case Value::Kind::Color: return FormatColor(*v.as<Color>());
    case Value::Kind::Enum: {
      const EnumValue& e = *v.as<EnumValue>();
      // The name needs both a known type and a matching entry. Without either, the number is
      // printed, so a value of 3 with no type gives "3".
      if (e.type)
        if (const std::string_view* n = e.type->NameOf(e.value)) return std::string(*n);
      return std::to_string(e.value);
    }
    case Value::Kind::Object: {
      GameObject* o = v.object();
      return o ? "@" + o->name() : "null";
    }
    case Value::Kind::Component: {
      Component* c = v.as<Ref<Component>>()->get();
      return c ? "@" + c->gameObject().name() + " (" + c->classInfo().name + ")" : "null";
    }
  }
  return "?";
}

}  // namespace gh
