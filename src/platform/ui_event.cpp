/*
 * Carries out the calls that scene data attaches to a control's event. Each call goes through the
 * same two steps: Find turns the class and method names into a reflected method and the instance
 * to run it on, then Arguments builds a list of at most one value for it. InvokeBinding then runs
 * the method, while CheckBinding stops short of that and only reports what would not fit. Errors
 * travel as text, an empty string meaning success, and InvokeBindings logs them and carries on
 * with the next call.
 */
#include "src/platform/ui_event.h"

#include <charconv>

#include "src/common/format.h"
#include "src/platform/engine.h"

namespace gh {

void UiBinding::Reflect(StructBuilder<UiBinding>& s) {
  s.field<&UiBinding::target>("target")
      .field<&UiBinding::component>("component")
      .field<&UiBinding::method>("method")
      .field<&UiBinding::argument>("argument")
      .field<&UiBinding::objectArgument>("objectArgument");
}

namespace {

// Kinds that a call fills from objectArgument, never from the written text.
bool IsReference(TypeKind k) { return k == TypeKind::Object || k == TypeKind::Transform || k == TypeKind::Component; }

// The written argument as a value of the parameter's kind; false when it does not read as one.
bool ParseArgument(const std::string& text, const TypeDesc& param, Value& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  switch (param.kind) {
    case TypeKind::Bool:
      if (text == "true" || text == "True") out = true;
      else if (text == "false" || text == "False") out = false;
      else return false;
      return true;
    case TypeKind::Int: {
      std::int64_t n = 0;
      auto [p, ec] = std::from_chars(first, last, n);
      // The whole text has to be a number: "3" gives 3, while "3x", an empty text or one too large
      // for 64 bits is refused.
      if (ec != std::errc() || p != last) return false;
      out = n;
      return true;
    }
    case TypeKind::Float: {
      double d = 0;
      if (!ParseDouble(std::string_view(first, static_cast<std::size_t>(last - first)), d)) return false;
      out = d;
      return true;
    }
    // These pass on as plain text, so a misspelt enum name is not noticed here.
    case TypeKind::String:
    case TypeKind::Enum:  // by name
    case TypeKind::Template:
    case TypeKind::Resource:
      out = text;
      return true;
    default:
      return false;
  }
}

// With no target, Find fills in only the method; component and instance stay null.
struct Resolved {
  Component* component = nullptr;
  const MethodInfo* method = nullptr;
  void* instance = nullptr;
};

std::string Find(const ClassRegistry& registry, const UiBinding& call, GameObject* target, Resolved& out) {
  const ClassInfo* cls = registry.Find(call.component);
  if (!cls) return "no component class named '" + call.component + "'";
  const MethodInfo* m = cls->FindMethod(call.method);
  if (!m) return call.component + " has no method '" + call.method + "'";
  out.method = m;
  // Without a target the names have still been checked against the registry, which is all that can
  // be done.
  if (!target) return {};
  out.component = target->GetComponent(*cls);
  if (!out.component) return "object '" + target->name() + "' has no " + call.component;
  const ClassInfo* owner = nullptr;
  // Looked up again from the component's own class, which may derive from the named one. The
  // instance pointer has to match the class that owns the method found.
  out.method = out.component->classInfo().FindMethod(call.method, &owner);
  out.instance = owner->instance(out.component);
  return {};
}

// The argument list of a call, by the rules in the header.
std::string Arguments(const UiBinding& call, const MethodInfo& m, const Value* value, std::vector<Value>& args) {
  std::string where = call.component + "." + call.method;
  // The event's own value is simply dropped for such a method; only a written argument is an
  // error.
  if (m.params.empty()) {
    if (!call.argument.empty()) return where + " takes no argument, given \"" + call.argument + "\"";
    return {};
  }
  if (m.params.size() > 1) return where + " takes " + std::to_string(m.params.size()) + " arguments; a control passes one";
  const TypeDesc& param = *m.params[0];
  if (IsReference(param.kind)) {
    // An unset objectArgument is passed as null and does not stop the call.
    args.emplace_back(call.objectArgument ? Value(call.objectArgument) : Value());
  } else if (!call.argument.empty()) {
    Value v;
    if (!ParseArgument(call.argument, param, v))
      return where + " takes " + std::string(param.name) + ", given \"" + call.argument + "\"";
    args.push_back(std::move(v));
  } else if (value) {
    // Passed unconverted: a slider's value arrives as a Float whatever the parameter's kind.
    args.push_back(*value);
  } else if (param.kind == TypeKind::String) {
    // An empty argument cannot be told from an unwritten one, so a click calling a method that
    // takes a string passes "".
    args.emplace_back(std::string());
  } else {
    return where + " takes " + std::string(param.name) + " and the call gives no argument";
  }
  return {};
}

}  // namespace

std::string InvokeBinding(const UiBinding& call, const Value* value) {
  GameObject* target = call.target.get();
  if (!target) return "the call to " + call.component + "." + call.method + " has no target";
  Resolved r;
  if (std::string err = Find(target->engine().registry(), call, target, r); !err.empty()) return err;
  std::vector<Value> args;
  if (std::string err = Arguments(call, *r.method, value, args); !err.empty()) return err;
  std::string err = r.method->invoke(r.instance, args, nullptr);
  if (!err.empty()) return call.component + "." + call.method + ": " + err;
  return {};
}

void InvokeBindings(Component& sender, std::string_view eventName, const std::vector<UiBinding>& calls,
                    const Value* value) {
  // The list belongs to the sender, so the loop tests this reference before it touches calls
  // again. The engine is fetched now because logging needs it even after the sender has gone.
  Ref<Component> self(&sender);
  Engine& engine = sender.engine();
  std::string name = sender.gameObject().name();  // the sender may be gone after a call
  // By index: a call may change the list (a script's set, a copy of the object ...).
  for (std::size_t i = 0; self && i < calls.size(); ++i) {
    std::string err = InvokeBinding(calls[i], value);
    if (!err.empty())
      engine.LogError("'" + name + "' " + std::string(eventName) + "[" + std::to_string(i) + "]: " + err);
  }
}

std::string CheckBinding(const ClassRegistry& registry, const UiBinding& call, bool eventHasValue) {
  Resolved r;
  // Runs before the target test, so a wrong class or method name is reported even when the target
  // is missing too.
  if (std::string err = Find(registry, call, call.target.get(), r); !err.empty()) return err;
  if (!call.target) return "the call to " + call.component + "." + call.method + " has no target";
  std::vector<Value> args;
  Value probe = 0;  // stands for the event's value; its conversion is checked when it runs
  return Arguments(call, *r.method, eventHasValue ? &probe : nullptr, args);
}

}  // namespace gh
